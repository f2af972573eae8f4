#include "ActivityScreens.h"

#include "ActivityInfoController.h"
#include "AppDelegate.h"
#include "WSActivityModel.h"

#include "kit/ui/NavigationController.h"

namespace activityScreens {

// The preview is a screen of its own that this build does not have yet: until it is in, a row
// opens nothing.
void pushActivityPreview(const std::shared_ptr<WSActivityModel>&) {}

void pushActivityInfo(const std::string& activityID, int64_t fromType) {
    auto delegate = AppDelegate::current();
    if (!delegate || !delegate->nav()) {
        return;
    }
    auto detail = std::make_shared<ActivityInfoController>();
    detail->setActivity_id(activityID);
    detail->setFromType(fromType);
    delegate->nav()->pushViewController(detail, true);
}

} // namespace activityScreens
