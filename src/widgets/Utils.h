#pragma once
// The helpers every part of the app calls: the device identifier, digests, reading reply bodies,
// form validators, text filters, text measuring and the date and countdown texts. Times are
// seconds since 1970 and "now" is the running app's clock, so tests decide what time it is.

#include "kit/base/Value.h"
#include "kit/ui/Font.h"
#include "kit/ui/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class Utils {
public:
    // The app's one instance (it will own the tip bar).
    static std::shared_ptr<Utils> shareUtils();

    // Device identifier and digests.
    static void initUUID();
    static std::optional<std::string> getUUID();
    static std::string sha1String(std::string_view text);

    // Reply bodies and JSON texts.
    static std::optional<kit::Value> jsonFromData(std::string_view data);
    static std::optional<kit::Value> dictionaryWithJsonString(std::string_view text);

    // Form checks.
    static bool validateMobile(std::string_view text);
    static bool validatePostCode(std::string_view text);
    static bool isValidateEmail(std::string_view text);
    // nullopt when acceptable, else the message the screen shows.
    static std::optional<std::string> isValidatePassword(std::string_view password);

    // Text filters.
    static std::string removeBothEndsSpacesAndEnter(std::string_view text);
    static std::string replaceBaseString(std::string_view base64);
    static bool stringContainsEmoji(std::string_view text);
    static std::string filterHTML(std::string_view html);
    static std::string filterAlertHTML(std::string_view html);
    static std::string stringFromInteger(int64_t value);
    static kit::ui::Size sizeWithString(std::string_view text, kit::ui::Size size, const kit::ui::Font& font);

    // Date, time and countdown texts.
    static std::string timeDownStringFronTimeInterval(double duration);
    static std::optional<std::string> cutDownStringWithEndTimeInterval(double endTime);
    static std::optional<std::string> timecutDownStringFronTimeInterval(double endTime);
    static std::string timeStringWithInterval(double time, std::string_view dateFormat);
    static int timeIndex(double time);
    static std::string getTimeIndex(double time);
    static int compareWithDate(double time);
    static bool compareWithDateNine(double time);
    static int compareWithOneDay(double time);
    static double timeStampOfHour(int hour, int gapDay);
    static std::string getNowTimeString();
    static std::string getDateString(int gapDay);
    static std::string changeTime(double time);
};
