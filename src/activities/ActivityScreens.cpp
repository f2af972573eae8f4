#include "ActivityScreens.h"

#include "WSActivityModel.h"

namespace activityScreens {

// The preview and the seller's detail are screens of their own that this build does not have yet:
// until they are in, a row opens nothing.
void pushActivityPreview(const std::shared_ptr<WSActivityModel>&) {}

void pushActivityInfo(const std::string&, int64_t) {}

} // namespace activityScreens
