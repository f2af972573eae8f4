#pragma once
// The red-envelope activity configuration: the "data" list of "WsApp/getActivityConfig", kept in
// the setting "activityConfig" and read by number (entry 4's "desc" is the strategy page, entry 6
// the share text and picture ...). Reading never trusts the list's shape: a missing setting, a
// short list, an entry that is no object or a value that is no text all read as "".

#include "kit/base/Value.h"

#include <cstddef>
#include <string>

class ActivityConfig {
public:
    static constexpr const char* SettingKey = "activityConfig";

    // The text under `key` of entry `index` (counted from 0).
    static std::string text(size_t index, const char* key);
    // Keeps `data` as the configuration and writes the settings at once.
    static void store(const kit::Value& data);
};
