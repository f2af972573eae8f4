/*
 * Checks formatting, parsing and calendar arithmetic on times held as seconds since 1970, all read
 * in the local zone of the process. The fixture sets that zone to UTC+8 for each test and puts the
 * old one back afterwards. The sample times sit on edges where a day, a week or a year changes, so
 * an error of one second or one zone shows up as a different date.
 */
#include "kit/base/Dates.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace dates_test {

namespace {

// Times below are written for UTC+8; the fixture pins the zone so the suite also runs outside ctest.
class Dates : public ::testing::Test {
protected:
    // The old value is copied into a string because setenv may invalidate the pointer from getenv.
    // m_hadZone keeps an unset variable apart from an empty one, so that TearDown can restore
    // either exactly.
    void SetUp() override {
        const char* zone = std::getenv("TZ");
        m_hadZone = zone != nullptr;
        m_zone = zone != nullptr ? zone : "";
        setenv("TZ", "Asia/Shanghai", 1);
    }
    void TearDown() override {
        if (m_hadZone) {
            setenv("TZ", m_zone.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
    }

private:
    bool m_hadZone = false;
    std::string m_zone;
};

// This and the next constant are one second apart, across a midnight that also starts a new week.
constexpr double LastSecondOf2024_12_29 = 1735487999; // Sunday 23:59:59
constexpr double Midnight2024_12_30 = 1735488000;     // Monday 00:00:00
constexpr double LastSecondOf2026 = 1798732799;       // Thursday 23:59:59
constexpr double Noon2027_01_01 = 1798776000;         // Friday 12:00:00
constexpr double Morning2021_01_03 = 1609632309;      // Sunday 08:05:09
constexpr double Afternoon2026_02_28 = 1772255220;    // Saturday 13:07:00

} // namespace

TEST_F(Dates, FormatsPatternsAtDayAndYearBoundaries) {
    struct Case {
        double time;
        const char* pattern;
        const char* expected;
    };
    // Capital YYYY is the year of the ISO week, which starts on Monday and belongs to the year
    // holding its Thursday. Monday 2024-12-30 has its Thursday on 2025-01-02 and so prints
    // 2025-12-30, while Friday 2027-01-01 still counts to 2026. Fractions of a second are cut off,
    // not rounded: 59.999 prints as 59. A doubled quote gives one apostrophe, inside quoted text
    // or outside it.
    const Case cases[] = {
        {LastSecondOf2024_12_29, "yyyy-MM-dd HH:mm:ss", "2024-12-29 23:59:59"},
        {Midnight2024_12_30, "yyyy-MM-dd HH:mm:ss", "2024-12-30 00:00:00"},
        {LastSecondOf2024_12_29 + 0.999, "HH:mm:ss", "23:59:59"},
        {LastSecondOf2024_12_29, "YYYY-MM-dd", "2024-12-29"},
        {Midnight2024_12_30, "YYYY-MM-dd", "2025-12-30"},
        {LastSecondOf2026, "YYYY yyyy", "2026 2026"},
        {Noon2027_01_01, "YYYY yyyy", "2026 2027"},
        {Morning2021_01_03, "YYYY yyyy", "2020 2021"},
        {Morning2021_01_03, "yy/M/d H:m:s", "21/1/3 8:5:9"},
        {Morning2021_01_03, "hh:mm a", "08:05 AM"},
        {Midnight2024_12_30, "h a", "12 AM"},
        {Afternoon2026_02_28, "hh:mm a", "01:07 PM"},
        {Afternoon2026_02_28, "MM月dd日  HH:mm", "02月28日  13:07"},
        {Afternoon2026_02_28, "yyyy.MM.dd  EEEE", "2026.02.28  星期六"},
        {Morning2021_01_03, "EEE EEEE", "周日 星期日"},
        {Midnight2024_12_30, "EEEE", "星期一"},
        {Afternoon2026_02_28, "'at' HH 'o''clock' ''", "at 13 o'clock '"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kit::formatDate(c.time, c.pattern), c.expected) << c.pattern << " @" << c.time;
    }
}

TEST_F(Dates, FollowsTheZoneOfTheProcess) {
    // Changed after SetUp, so the zone has to be looked up at the time of the call. Midnight in
    // UTC+8 is 16:00 of the day before in UTC.
    setenv("TZ", "UTC", 1);
    EXPECT_EQ(kit::formatDate(Midnight2024_12_30, "yyyy-MM-dd HH:mm"), "2024-12-29 16:00");
}

TEST_F(Dates, ParsesNumericPatternsAndRoundTrips) {
    struct Case {
        const char* text;
        const char* pattern;
        // Optional, because 0 is a valid result and must differ from a failure.
        std::optional<double> expected;
    };
    // Fields the pattern lacks are taken from 1970-01-01 00:00 local time, so "01-01 09:00" is one
    // hour after the epoch's 08:00, or 3600. Values out of range fail instead of rolling over, and
    // the text must fit the pattern to its end: one trailing space is enough to reject it.
    const Case cases[] = {
        {"2024-12-30 00:00:00", "yyyy-MM-dd HH:mm:ss", Midnight2024_12_30},
        {"2024-12-29 23:59:59", "yyyy-MM-dd HH:mm:ss", LastSecondOf2024_12_29},
        {"2024-12-30", "yyyy-MM-dd", Midnight2024_12_30},
        {"2024.12.30", "yyyy.MM.dd", Midnight2024_12_30},
        {"08:00", "HH:mm", 0}, // 1970-01-01 08:00 in UTC+8 is the epoch
        {"01-01 09:00", "MM-dd HH:mm", 3600},
        {"2024-02-29", "yyyy-MM-dd", 1709136000},
        {"2023-02-29", "yyyy-MM-dd", std::nullopt},
        {"2024-13-01", "yyyy-MM-dd", std::nullopt},
        {"2024-12-30 24:00:00", "yyyy-MM-dd HH:mm:ss", std::nullopt},
        {"2024-12-30 12:60:00", "yyyy-MM-dd HH:mm:ss", std::nullopt},
        {"2024-12-30", "yyyy-MM-dd HH:mm:ss", std::nullopt},
        {"2024-12-30 ", "yyyy-MM-dd", std::nullopt},
        {"2024/12/30", "yyyy-MM-dd", std::nullopt},
        {"", "yyyy-MM-dd", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kit::parseDate(c.text, c.pattern), c.expected) << c.text;
    }
    // Whole seconds only, since the pattern would drop a fraction and the comparison is exact.
    for (double time : {LastSecondOf2024_12_29, Noon2027_01_01, Afternoon2026_02_28}) {
        EXPECT_EQ(kit::parseDate(kit::formatDate(time, "yyyy-MM-dd HH:mm:ss"), "yyyy-MM-dd HH:mm:ss"), time);
    }
}

TEST_F(Dates, ComponentsAndNormalisation) {
    kit::DateComponents parts = kit::componentsOf(Afternoon2026_02_28);
    EXPECT_EQ(parts.year, 2026);
    EXPECT_EQ(parts.month, 2);
    EXPECT_EQ(parts.day, 28);
    EXPECT_EQ(parts.hour, 13);
    EXPECT_EQ(parts.minute, 7);
    EXPECT_EQ(parts.second, 0);
    // Weekdays count from Sunday as 1, which makes Saturday 7.
    EXPECT_EQ(parts.weekday, 7);
    EXPECT_EQ(kit::dateFrom(parts), Afternoon2026_02_28);

    // Unlike parseDate, dateFrom carries surplus fields over: hour 24 becomes the next midnight
    // and day 0 the last day of the month before. The weekday field, still 7 here although
    // 2026-03-01 is a Sunday, has no effect.
    parts.day += 1; // 2026-02-29 does not exist: it is 03-01
    EXPECT_EQ(kit::formatDate(kit::dateFrom(parts), "yyyy-MM-dd"), "2026-03-01");
    kit::DateComponents overflow{2024, 12, 29, 24, 0, 0, 1};
    EXPECT_EQ(kit::dateFrom(overflow), Midnight2024_12_30);
    kit::DateComponents dayZero{2025, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(kit::formatDate(kit::dateFrom(dayZero), "yyyy-MM-dd"), "2024-12-31");
}

TEST_F(Dates, DaysChangeAtLocalMidnight) {
    EXPECT_EQ(kit::startOfDay(LastSecondOf2024_12_29), Midnight2024_12_30 - 86400);
    EXPECT_EQ(kit::startOfDay(Midnight2024_12_30), Midnight2024_12_30);
    EXPECT_EQ(kit::startOfDay(Midnight2024_12_30 + 86399.5), Midnight2024_12_30);
    // One second apart yet different days, while 86399 seconds apart can be the same day. Both
    // times of this line fall on one UTC day, so comparing UTC days would fail here.
    EXPECT_FALSE(kit::isSameDay(LastSecondOf2024_12_29, Midnight2024_12_30));
    EXPECT_TRUE(kit::isSameDay(Midnight2024_12_30, Midnight2024_12_30 + 86399));
    EXPECT_FALSE(kit::isSameDay(Midnight2024_12_30, Midnight2024_12_30 + 86400));
    EXPECT_TRUE(kit::isSameDay(Midnight2024_12_30 - 86400, LastSecondOf2024_12_29));
}

// Needs no zone and has a suite name of its own, because GoogleTest doesn't allow TEST and TEST_F
// to share one.
TEST(DatesNames, ChineseWeekdayNames) {
    const char* names[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    for (int weekday = 1; weekday <= 7; ++weekday) {
        EXPECT_EQ(kit::chineseWeekdayName(weekday), names[weekday - 1]);
    }
    // Numbers outside 1 to 7 give an empty name.
    EXPECT_EQ(kit::chineseWeekdayName(0), "");
    EXPECT_EQ(kit::chineseWeekdayName(8), "");
}

} // namespace dates_test
