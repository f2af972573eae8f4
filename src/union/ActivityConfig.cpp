/*
 * Stores the activity list in the settings and reads single texts back, fetching the setting anew
 * on each call so that a fresh store shows at once.
 */
#include "ActivityConfig.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"

#include <nlohmann/json.hpp>

std::string ActivityConfig::text(size_t index, const char* key) {
    kit::Value config = kit::AppContext::current().settings().objectForKey(SettingKey);
    if (!config.is_array() || index >= config.size()) {
        return {};
    }
    const kit::Value* value = kit::member(config[index], key);
    // The type check is needed because get throws on a non-string.
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

void ActivityConfig::store(const kit::Value& data) {
    kit::Settings& settings = kit::AppContext::current().settings();
    settings.setObject(SettingKey, data);
    settings.synchronize();
}
