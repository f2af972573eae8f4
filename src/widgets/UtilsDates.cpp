/*
 * Turns times into countdowns, day names and "how long ago" texts, all measured against the app's
 * clock. The countdowns split a span with differenceBetween, which steps by calendar days; the day
 * tests compare formatted dates, so the time of day plays no part in them. timeStampOfHour gives
 * the fixed hours that the nine o'clock test and the date texts rest on.
 */
#include "Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Dates.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double Day = 86400;

double now() {
    return kit::AppContext::current().now();
}

struct Difference {
    int64_t days = 0;
    int64_t hours = 0;
    int64_t minutes = 0;
    int64_t seconds = 0;
};

// The calendar difference from `from` to `to` (to >= from): whole calendar days first, so that a
// day across a daylight-saving change still counts as one, then hours, minutes and seconds.
Difference differenceBetween(double from, double to) {
    Difference difference;
    if (to < from) {
        // Only reached by callers passing a past time: plain negative fields, as the calendar gives.
        int64_t rest = static_cast<int64_t>(to - from);
        return {rest / 86400, rest % 86400 / 3600, rest % 3600 / 60, rest % 60};
    }
    kit::DateComponents start = kit::componentsOf(from);
    double startWall = kit::dateFrom(start);
    // Moves the day field and adds only the resulting shift to `from`, so anything lost in the
    // trip through the components cancels out. The day may run past the month's end, which
    // dateFrom has to carry over.
    auto dayLater = [&](int64_t days) {
        kit::DateComponents later = start;
        later.day += static_cast<int>(days);
        return from + (kit::dateFrom(later) - startWall);
    };
    // A first guess in days of 86400 s, corrected by the two loops. Across a 25-hour day, 48 hours
    // guess 2 days, but the second day ends only at 49 hours, so the result is 1 day and 23 hours.
    // Across a 23-hour day the guess of 0 after 23 hours rises to 1.
    int64_t days = static_cast<int64_t>(std::floor((to - from) / Day));
    while (days > 0 && dayLater(days) > to) {
        --days;
    }
    while (dayLater(days + 1) <= to) {
        ++days;
    }
    difference.days = days;
    int64_t rest = static_cast<int64_t>(to - dayLater(days));
    difference.hours = rest / 3600;
    difference.minutes = rest % 3600 / 60;
    difference.seconds = rest % 60;
    return difference;
}

// The values pass through C variable arguments, so each must match its pattern; callers cast the
// 64-bit fields to int for %d. Text beyond 127 bytes is cut.
std::string format(const char* pattern, auto... values) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, values...);
    return buffer;
}

// Day texts compare calendar days; the calendar year is meant, so "yyyy" (the week-based "YYYY"
// would call a date of the previous year "today" around New Year).
std::string dayText(double time) {
    return kit::formatDate(time, "yyyy-MM-dd");
}

} // namespace

// Counted from now because the length of a day depends on where the span lies. Only the two or
// three largest units show: 90061 s, with no clock change on the way, reads "1天01时01分" and drops
// the last second.
std::string Utils::timeDownStringFronTimeInterval(double duration) {
    double start = now();
    Difference d = differenceBetween(start, start + duration);
    if (d.days >= 1) {
        return format("%d天%02d时%02d分", int(d.days), int(d.hours), int(d.minutes));
    }
    if (d.hours >= 1) {
        return format("%d时%02d分", int(d.hours), int(d.minutes));
    }
    return format("%d分%02d秒", int(d.minutes), int(d.seconds));
}

std::optional<std::string> Utils::cutDownStringWithEndTimeInterval(double endTime) {
    double remaining = endTime - now();
    // The end moment itself already counts as over here, while timecutDownStringFronTimeInterval
    // still gives a text for it.
    if (remaining <= 0) {
        return std::nullopt;
    }
    return timeDownStringFronTimeInterval(remaining);
}

std::optional<std::string> Utils::timecutDownStringFronTimeInterval(double endTime) {
    double start = now();
    if (endTime < start) {
        return std::nullopt;
    }
    Difference d = differenceBetween(start, endTime);
    if (d.days >= 1) {
        // Days are folded into the hours: 1 day, 2 hours, 3 minutes and 4 seconds read "26:03:04".
        return format("%02d:%02d:%02d", int(d.days * 24 + d.hours), int(d.minutes), int(d.seconds));
    }
    if (d.hours >= 1) {
        return format("%02d:%02d:%02d", int(d.hours), int(d.minutes), int(d.seconds));
    }
    return format("00:%d:%02d", int(d.minutes), int(d.seconds));
}

std::string Utils::timeStringWithInterval(double time, std::string_view dateFormat) {
    return kit::formatDate(time, dateFormat);
}

// Compares dates, not elapsed hours: at 00:01, a time two minutes earlier is already -1. Days more
// than two away give 99.
int Utils::timeIndex(double time) {
    const double current = now();
    const std::string text = dayText(time);
    const std::pair<double, int> references[] = {
        {current, 0}, {current - Day, -1}, {current - 2 * Day, -2}, {current + Day, 1}, {current + 2 * Day, 2},
    };
    for (const auto& [reference, index] : references) {
        if (dayText(reference) == text) {
            return index;
        }
    }
    return 99;
}

std::string Utils::getTimeIndex(double time) {
    std::string text = kit::formatDate(time, "MM-dd HH:mm");
    // The clock starts at index 6 of "MM-dd HH:mm": "03-05 14:30" gives "14:30". The day before
    // yesterday has no word here and keeps its date.
    std::string clock = text.substr(6);
    switch (timeIndex(time)) {
    case -1:
        return "昨天 " + clock;
    case 0:
        return "今天 " + clock;
    case 1:
        return "明天 " + clock;
    case 2:
        return "后天 " + clock;
    default:
        return text;
    }
}

int Utils::compareWithDate(double time) {
    const double current = now();
    std::string text = dayText(time);
    if (text == dayText(current)) {
        return 0;
    }
    if (text == dayText(current - Day)) {
        return -1;
    }
    // Every other day gives 1, earlier ones included.
    return 1;
}

// True once today's nine o'clock has come, for a time that lies before it.
bool Utils::compareWithDateNine(double time) {
    double nine = timeStampOfHour(9, 0);
    return time < nine && now() >= nine;
}

int Utils::compareWithOneDay(double time) {
    // Exactly 86400 s ago still gives 1, as does a time to come.
    return now() - time > Day ? -1 : 1;
}

// The hour is set as a calendar field, not added in seconds to midnight, so it stays the
// wall-clock hour on a day when the clocks change.
double Utils::timeStampOfHour(int hour, int gapDay) {
    kit::DateComponents day = kit::componentsOf(now() + gapDay * Day);
    day.hour = hour;
    day.minute = 0;
    day.second = 0;
    return kit::dateFrom(day);
}

std::string Utils::getNowTimeString() {
    return kit::formatDate(now(), "yyyy-MM-dd HH:mm:ss");
}

std::string Utils::getDateString(int gapDay) {
    double day = timeStampOfHour(10, gapDay);
    return kit::formatDate(day, "yyyy.MM.dd  ") + kit::chineseWeekdayName(kit::componentsOf(day).weekday);
}

// The units are cut, not rounded: 90 minutes read "1小时前" and 50 hours "2天前". From 96 hours on the
// date shows, so 100 hours go back 4 days. A time to come gives a remainder of 0 or less, or "刚刚".
std::string Utils::changeTime(double time) {
    double delta = now() - time;
    int64_t hours = static_cast<int64_t>(delta / 3600);
    int64_t minutes = static_cast<int64_t>(delta / 60);
    if (hours < 1) {
        int64_t rest = minutes % 60;
        return rest <= 0 ? "刚刚" : format("%d分钟前", int(rest));
    }
    if (hours < 24) {
        return format("%d小时前", int(hours));
    }
    if (hours < 96) {
        return format("%d天前", int(hours / 24));
    }
    // The first 10 characters are the date; the two spaces and the weekday behind it are left off.
    return getDateString(static_cast<int>(-(hours / 24))).substr(0, 10);
}
