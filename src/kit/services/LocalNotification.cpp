/*
 * Turns a notification into a keyed value and back, field by field, so a key changed in one
 * direction has to change in the other.
 */
#include "kit/services/LocalNotification.h"

namespace kit {

Value LocalNotification::toValue() const {
    // A userInfo that is not an object is written as {}, the only kind fromValue takes over.
    return Value{{"identifier", identifier},
                 {"fireDate", fireDate},
                 {"timeZone", timeZone},
                 {"repeatInterval", int(repeatInterval)},
                 {"alertBody", alertBody},
                 {"alertAction", alertAction},
                 {"soundName", soundName},
                 {"applicationIconBadgeNumber", applicationIconBadgeNumber},
                 {"userInfo", userInfo.is_object() ? userInfo : Value::object()}};
}

LocalNotification LocalNotification::fromValue(const Value& value) {
    LocalNotification made;
    made.identifier = readText(value, "identifier");
    made.fireDate = readDouble(value, "fireDate");
    made.timeZone = readText(value, "timeZone");
    // Only 1 gives Day; 0, 2 or any other number falls back to None, so a new interval needs its
    // own case here.
    made.repeatInterval = readInteger(value, "repeatInterval") == 1 ? RepeatInterval::Day : RepeatInterval::None;
    made.alertBody = readText(value, "alertBody");
    made.alertAction = readText(value, "alertAction");
    made.soundName = readText(value, "soundName");
    made.applicationIconBadgeNumber = readInteger(value, "applicationIconBadgeNumber");
    if (const Value* info = member(value, "userInfo"); info && info->is_object()) {
        made.userInfo = *info;
    }
    return made;
}

} // namespace kit
