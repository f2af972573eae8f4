#pragma once
// Dates and calendar arithmetic in the system time zone (the TZ of the process, read again on every
// call so a test or host may change it). Times are seconds since 1970 as double, as the app keeps
// them; the fraction of a second is ignored when a time is split into fields.

#include <optional>
#include <string>
#include <string_view>

namespace kit {

// Formats with a date pattern: yyyy (calendar year), yy (its last two digits), YYYY (week-based
// year: the year of the Thursday of the Monday-to-Sunday week, so 2024-12-30 is in 2025), MM/M,
// dd/d, HH/H (0-23), hh/h (1-12), mm/m, ss/s, a ("AM"/"PM"), EEEE ("星期日".."星期六"), EEE
// ("周日".."周六"). A doubled letter pads to two digits, a single one does not. Text in single
// quotes is copied without its quotes ("''" is one quote); every other character is copied as is.
std::string formatDate(double seconds, std::string_view pattern);

// Reads a text written with a numeric pattern (yyyy, MM, dd, HH, mm, ss and literal characters,
// such as "yyyy-MM-dd HH:mm:ss", "yyyy.MM.dd", "HH:mm" or "MM-dd HH:mm"). Fields the pattern lacks
// are taken from 1970-01-01 00:00:00. nullopt when the text does not fit the pattern as a whole or
// names a day or time that does not exist (month 13, 02-30, 24:00).
std::optional<double> parseDate(std::string_view text, std::string_view pattern);

struct DateComponents {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 5; // 1 = Sunday .. 7 = Saturday; ignored by dateFrom
};

DateComponents componentsOf(double seconds);
// Fields past their range carry over as in calendar arithmetic: day 0 is the last day of the
// month before, hour 25 is 1 o'clock of the next day.
double dateFrom(const DateComponents& components);
// Midnight at the start of the day that holds the time.
double startOfDay(double seconds);
bool isSameDay(double first, double second);
// "星期日" for 1 .. "星期六" for 7; empty for any other number.
std::string chineseWeekdayName(int weekday);

} // namespace kit
