#pragma once
// The helpers every part of the app calls: the device identifier, digests, reading reply bodies,
// form validators, text filters, text measuring and the date and countdown texts. Times are
// seconds since 1970 and "now" is the running app's clock, so tests decide what time it is.

#include "kit/base/Value.h"
#include "kit/ui/Font.h"
#include "kit/ui/Geometry.h"

namespace kit::ui {
class ImageView;
}
class HasNotNewGoodsView;

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class Utils : public std::enable_shared_from_this<Utils> {
public:
    // The app's one instance: it owns the tip bar, made on the key window of the moment.
    static std::shared_ptr<Utils> shareUtils();
    Utils();
    ~Utils();
    Utils(const Utils&) = delete;
    Utils& operator=(const Utils&) = delete;

    // The tip bar: slides in to `orginY` over 0.5 s and hides after 1.5 s, ticked by the shared
    // timer as a subscriber of its own (the visible list's countdown goes on meanwhile). Neither
    // the bar nor the toast shows while the owner of a dropped request hears its end.
    void showTipBarViewWithTip(const std::string& tip, double orginY);
    void showRandomTipWithOrginY(double orginY);
    void hideTipeAnimated(bool animated);
    const std::shared_ptr<HasNotNewGoodsView>& tipBarView() const { return m_tipBarView; }
    bool isShowingTip() const { return m_isShowingTip; }
    // A dark label in the middle of the window that fades in, stays a second and fades out.
    static void showCusRe(const std::string& text);

    // Credit award pop-ups; the sign-in one shows nothing for a score of 0.
    static void showTaskTitle(const std::string& title, int64_t score, int64_t singlescore);
    static void showTaskAttTitle(const std::string& title, int64_t score, int64_t singlescore, int64_t tommrowScore);
    static void copyToPasteboard(const std::string& text, bool isShow);
    static std::string DocumentPath();
    // The home folder + "Library".
    static std::string LibraryPath();
    // The shops sent with goods requests.
    static std::string configParameter();
    // The setting "nightMode".
    static bool getNightModeStatus();
    // Black at alpha 0.5: views built at night lay it over themselves.
    static std::shared_ptr<kit::ui::ImageView> nightModeImageViewWithFrame(const kit::ui::Rect& frame);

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

private:
    std::shared_ptr<HasNotNewGoodsView> m_tipBarView;
    bool m_isShowingTip = false;
};
