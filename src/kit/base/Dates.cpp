/*
 * Converts between seconds since 1970 and calendar fields through the C library's local time, and
 * writes and reads dates by letter patterns. The way from seconds to fields goes through
 * localFields and the way back through timeOf, and both load the time zone anew. formatDate and
 * parseDate walk a pattern with the same helpers for letter runs and quoted literals, but
 * parseDate takes fewer letters and refuses the rest.
 */
#include "kit/base/Dates.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <ctime>

namespace kit {

namespace {

// Both tables start at Sunday because tm_wday counts from 0 for Sunday.
constexpr std::array<const char*, 7> LongWeekdayNames = {"星期日", "星期一", "星期二", "星期三",
                                                         "星期四", "星期五", "星期六"};
constexpr std::array<const char*, 7> ShortWeekdayNames = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};

std::tm localFields(double seconds) {
    // localtime_r need not look at TZ again by itself, so without this call a changed zone could
    // go unnoticed.
    tzset();
    // Rounds down, not toward zero: -0.5 belongs to second -1, the last one of 1969, while a plain
    // cast would give 0.
    auto time = static_cast<std::time_t>(std::floor(seconds));
    std::tm fields{};
    localtime_r(&time, &fields);
    return fields;
}

double timeOf(std::tm fields) {
    tzset();
    // Lets mktime find out whether daylight saving applies. The 0 of a cleared struct would claim
    // standard time and shift summer times by an hour.
    fields.tm_isdst = -1;
    return static_cast<double>(std::mktime(&fields));
}

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table; parseDate checks it before calling.
int daysInMonth(int year, int month) {
    constexpr std::array<int, 12> Days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : Days[static_cast<size_t>(month - 1)];
}

// The year of the Thursday of the ISO week (Monday to Sunday) that holds the day.
int weekBasedYear(const std::tm& fields) {
    int year = fields.tm_year + 1900;
    int isoWeekday = fields.tm_wday == 0 ? 7 : fields.tm_wday;
    // The day of the year, from 0, of this week's Thursday; it may fall outside the year. Monday
    // 2024-12-30 has tm_yday 364, so 364 + 4 - 1 = 367, past the 366 days of 2024: the year is
    // 2025. Sunday 2023-01-01 gives 0 + 4 - 7 = -3: the year is 2022.
    int thursday = fields.tm_yday + 4 - isoWeekday;
    if (thursday < 0) {
        return year - 1;
    }
    if (thursday >= (isLeapYear(year) ? 366 : 365)) {
        return year + 1;
    }
    return year;
}

// The width counts digits without the sign, so -5 at width 2 is "-05"; longer numbers are never
// cut.
std::string padded(int value, size_t width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (digits.size() < width) {
        digits.insert(0, width - digits.size(), '0');
    }
    return value < 0 ? "-" + digits : digits;
}

std::string yearText(int year, size_t count) {
    return count == 2 ? padded(year % 100, 2) : padded(year, count);
}

// Numeric fields other than years are padded to two digits at most, so "MMM" gives the same as
// "MM". A run of an unknown letter is copied unchanged.
std::string fieldText(char letter, size_t count, const std::tm& fields) {
    size_t width = count >= 2 ? 2 : 1;
    switch (letter) {
    case 'y':
        return yearText(fields.tm_year + 1900, count);
    case 'Y':
        return yearText(weekBasedYear(fields), count);
    case 'M':
        return padded(fields.tm_mon + 1, width);
    case 'd':
        return padded(fields.tm_mday, width);
    case 'H':
        return padded(fields.tm_hour, width);
    case 'h':
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        return padded(fields.tm_hour % 12 == 0 ? 12 : fields.tm_hour % 12, width);
    case 'm':
        return padded(fields.tm_min, width);
    case 's':
        return padded(fields.tm_sec, width);
    case 'a':
        return fields.tm_hour < 12 ? "AM" : "PM";
    case 'E':
        return (count >= 4 ? LongWeekdayNames : ShortWeekdayNames)[static_cast<size_t>(fields.tm_wday)];
    default:
        return std::string(count, letter);
    }
}

// For an index inside the pattern the result is at least 1, which keeps the loops of both callers
// moving forward.
size_t runLength(std::string_view pattern, size_t at) {
    size_t end = at;
    while (end < pattern.size() && pattern[end] == pattern[at]) {
        ++end;
    }
    return end - at;
}

// Reads the quoted literal that starts at `at` (on the opening quote); moves `at` past it.
std::string quotedLiteral(std::string_view pattern, size_t& at) {
    if (at + 1 < pattern.size() && pattern[at + 1] == '\'') {
        at += 2;
        return "'";
    }
    std::string literal;
    ++at;
    // A doubled quote inside stands for one quote, so 'o''clock' reads as o'clock. A literal that
    // is never closed runs to the end of the pattern.
    while (at < pattern.size()) {
        if (pattern[at] == '\'') {
            if (at + 1 < pattern.size() && pattern[at + 1] == '\'') {
                literal += '\'';
                at += 2;
                continue;
            }
            ++at;
            break;
        }
        literal += pattern[at++];
    }
    return literal;
}

// Stops after maxDigits, so "20240315" splits into 2024, 03 and 15 under "yyyyMMdd". Fewer digits
// are enough: "3" fits "MM". Signs are not accepted, so values are never negative.
bool readNumber(std::string_view text, size_t& at, size_t maxDigits, int& value) {
    size_t start = at;
    value = 0;
    while (at < text.size() && at - start < maxDigits && std::isdigit(static_cast<unsigned char>(text[at])) != 0) {
        value = value * 10 + (text[at] - '0');
        ++at;
    }
    return at > start;
}

} // namespace

std::string formatDate(double seconds, std::string_view pattern) {
    std::tm fields = localFields(seconds);
    std::string text;
    for (size_t at = 0; at < pattern.size();) {
        char letter = pattern[at];
        if (letter == '\'') {
            text += quotedLiteral(pattern, at);
            continue;
        }
        // In the C locale the bytes of Chinese characters are not letters, so they are copied one
        // by one and come out whole.
        if (std::isalpha(static_cast<unsigned char>(letter)) == 0) {
            text += letter;
            ++at;
            continue;
        }
        size_t count = runLength(pattern, at);
        text += fieldText(letter, count, fields);
        at += count;
    }
    return text;
}

std::optional<double> parseDate(std::string_view text, std::string_view pattern) {
    DateComponents parsed;
    size_t position = 0;
    for (size_t at = 0; at < pattern.size();) {
        char letter = pattern[at];
        if (letter == '\'' || std::isalpha(static_cast<unsigned char>(letter)) == 0) {
            std::string literal = letter == '\'' ? quotedLiteral(pattern, at) : std::string(1, pattern[at++]);
            // The position never passes the end of the text, so substr cannot throw; a text that
            // ends too early gives a shorter piece and fails the comparison.
            if (text.substr(position, literal.size()) != literal) {
                return std::nullopt;
            }
            position += literal.size();
            continue;
        }
        size_t count = runLength(pattern, at);
        at += count;
        int* field = nullptr;
        switch (letter) {
        case 'y':
            field = &parsed.year;
            break;
        case 'M':
            field = &parsed.month;
            break;
        case 'd':
            field = &parsed.day;
            break;
        case 'H':
            field = &parsed.hour;
            break;
        case 'm':
            field = &parsed.minute;
            break;
        case 's':
            field = &parsed.second;
            break;
        default:
            return std::nullopt;
        }
        // A year may take four digits even under "y" or "yy". No century is added: "24" is read as
        // the year 24.
        size_t maxDigits = letter == 'y' ? std::max<size_t>(count, 4) : 2;
        if (!readNumber(text, position, maxDigits, *field)) {
            return std::nullopt;
        }
    }
    // The order matters: the month is checked before daysInMonth uses it as an index. Hours,
    // minutes and seconds need no lower bound, as readNumber gives no negative values.
    bool valid = position == text.size() && parsed.month >= 1 && parsed.month <= 12 && parsed.day >= 1 &&
                 parsed.day <= daysInMonth(parsed.year, parsed.month) && parsed.hour <= 23 && parsed.minute <= 59 &&
                 parsed.second <= 59;
    if (!valid) {
        return std::nullopt;
    }
    return dateFrom(parsed);
}

DateComponents componentsOf(double seconds) {
    std::tm fields = localFields(seconds);
    return {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,    fields.tm_hour,
            fields.tm_min,         fields.tm_sec,     fields.tm_wday + 1};
}

// Passes the fields on unchecked and leaves it to mktime to carry them over: month 13 of 2024
// becomes January 2025.
double dateFrom(const DateComponents& components) {
    std::tm fields{};
    fields.tm_year = components.year - 1900;
    fields.tm_mon = components.month - 1;
    fields.tm_mday = components.day;
    fields.tm_hour = components.hour;
    fields.tm_min = components.minute;
    fields.tm_sec = components.second;
    return timeOf(fields);
}

// Clears the clock fields instead of subtracting a remainder of 86400 seconds, because a local day
// has 23 or 25 hours when the clocks change.
double startOfDay(double seconds) {
    DateComponents components = componentsOf(seconds);
    components.hour = 0;
    components.minute = 0;
    components.second = 0;
    return dateFrom(components);
}

bool isSameDay(double first, double second) {
    DateComponents a = componentsOf(first);
    DateComponents b = componentsOf(second);
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

std::string chineseWeekdayName(int weekday) {
    // Checked before the subtraction, as 0 would turn into a huge index.
    if (weekday < 1 || weekday > 7) {
        return {};
    }
    return LongWeekdayNames[static_cast<size_t>(weekday - 1)];
}

} // namespace kit
