/*
 * Reads one text of the stored activity configuration, fetching the setting anew on each call and
 * checking the entry's index against the list.
 */
#include "ActivityConfig.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/base/Value.h"

#include <nlohmann/json.hpp>

namespace activity_config {

std::string text(size_t entry, const char* key) {
    kit::Value config = kit::AppContext::current().settings().objectForKey("activityConfig");
    if (!config.is_array() || entry >= config.size()) {
        return {};
    }
    return kit::readText(config[entry], key);
}

} // namespace activity_config
