#pragma once
// One local notification of the app (a sale-start or sign-in reminder), as the notification
// service schedules, stores and delivers it.

#include "kit/base/Value.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace kit {

enum class RepeatInterval { None = 0, Day = 1 };

struct LocalNotification {
    // Given by the service when scheduled; cancelling goes by it.
    std::string identifier;
    double fireDate = 0;  // seconds since 1970
    std::string timeZone; // empty: an absolute moment; a zone name: wall-clock time in that zone
    RepeatInterval repeatInterval = RepeatInterval::None;
    std::string alertBody;
    std::string alertAction;
    std::string soundName; // empty: silent
    int64_t applicationIconBadgeNumber = 0;
    Value userInfo = Value::object();

    // The form the application delegate receives: {"identifier", "fireDate", "timeZone",
    // "repeatInterval", "alertBody", "alertAction", "soundName", "applicationIconBadgeNumber",
    // "userInfo"}.
    Value toValue() const;
    static LocalNotification fromValue(const Value& value);
};

} // namespace kit
