/*
 * Checks the countdowns, day words, hour stamps and relative ages that Utils makes from times in
 * epoch seconds. The functions compare the given time with the test app's clock, so each test
 * first settles what "now" is, through setNow or by keeping the starting time, and then calls
 * them. Expected values are built from Midnight plus hours and days, which makes the distance to
 * "now" readable in each case.
 */
#include "Utils.h"

#include "TestApp.h"

#include <gtest/gtest.h>

namespace utils_dates_test {

namespace {

// The tests run in Beijing time (TZ=Asia/Shanghai): 2026-12-12 is a Saturday.
constexpr double Midnight = 1797004800; // 2026-12-12 00:00:00
constexpr double Hour = 3600;
constexpr double Day = 86400;

class UtilsDatesTest : public ::testing::Test {
protected:
    void setNow(double time) { m_app.clock().set(time); }
    // Tests that do not call setNow work from 09:00 on that Saturday.
    testing_support::TestApp m_app{Midnight + 9 * Hour};
};

// The largest unit present decides the form. From an hour upwards the seconds are dropped, so a
// day, an hour and 61 seconds ends at "01分"; below an hour they show. Fractions are cut, not
// rounded: 59.9 still reads 59.
TEST_F(UtilsDatesTest, CountdownOfADuration) {
    const std::pair<double, const char*> cases[] = {
        {Day + Hour + 61, "1天01时01分"}, {Hour + 61, "1时01分"}, {61, "1分01秒"}, {59, "0分59秒"}, {59.9, "0分59秒"},
        {3 * Day, "3天00时00分"},
    };
    for (const auto& [duration, text] : cases) {
        EXPECT_EQ(Utils::timeDownStringFronTimeInterval(duration), text) << duration;
    }
    // This one takes an end time instead of a duration. At the end itself there is already no
    // text.
    EXPECT_EQ(Utils::cutDownStringWithEndTimeInterval(m_app.clock().now() + 61), "1分01秒");
    EXPECT_EQ(Utils::cutDownStringWithEndTimeInterval(m_app.clock().now()), std::nullopt);
    EXPECT_EQ(Utils::cutDownStringWithEndTimeInterval(m_app.clock().now() - 5), std::nullopt);
}

// Hours are not folded into days: a day and two hours read 26. Below one hour the minutes lose
// their leading zero, as in "00:5:07". Unlike the countdown above, the end itself still gives a
// text and only a passed end gives none.
TEST_F(UtilsDatesTest, ClockStyleCountdown) {
    const double now = m_app.clock().now();
    EXPECT_EQ(Utils::timecutDownStringFronTimeInterval(now + Day + 2 * Hour + 3 * 60 + 4), "26:03:04");
    EXPECT_EQ(Utils::timecutDownStringFronTimeInterval(now + 2 * Hour), "02:00:00");
    EXPECT_EQ(Utils::timecutDownStringFronTimeInterval(now + 5 * 60 + 7), "00:5:07");
    EXPECT_EQ(Utils::timecutDownStringFronTimeInterval(now), "00:0:00");
    EXPECT_EQ(Utils::timecutDownStringFronTimeInterval(now - 60), std::nullopt);
}

// Offsets count calendar days, not spans of 24 hours: at 14:00, one second before midnight is
// already yesterday. Two days back has an offset but no word, so its date is printed, and three
// days ahead gives 99.
TEST_F(UtilsDatesTest, DayOffsetsAndDayWords) {
    setNow(Midnight + 14 * Hour);
    const std::tuple<double, int, const char*> cases[] = {
        {Midnight + 14 * Hour + 5 * 60, 0, "今天 14:05"},
        {Midnight, 0, "今天 00:00"},
        {Midnight - 1, -1, "昨天 23:59"},
        {Midnight - Day, -1, "昨天 00:00"},
        {Midnight - Day - 60, -2, "12-10 23:59"},
        {Midnight + Day + 8 * Hour, 1, "明天 08:00"},
        {Midnight + 2 * Day + 23 * Hour, 2, "后天 23:00"},
        {Midnight + 3 * Day, 99, "12-15 00:00"},
    };
    for (const auto& [time, index, label] : cases) {
        EXPECT_EQ(Utils::timeIndex(time), index) << label;
        EXPECT_EQ(Utils::getTimeIndex(time), label);
    }
    // A different scale from timeIndex: 0 is today and -1 yesterday, while 1 stands for both an
    // older day and tomorrow.
    EXPECT_EQ(Utils::compareWithDate(Midnight + 1), 0);
    EXPECT_EQ(Utils::compareWithDate(Midnight - 1), -1);
    EXPECT_EQ(Utils::compareWithDate(Midnight - Day - 1), 1);
    EXPECT_EQ(Utils::compareWithDate(Midnight + Day), 1);
}

TEST_F(UtilsDatesTest, DayTextsUseTheCalendarYearAroundNewYear) {
    // In week-based years both 2026-01-01 and 2027-01-01 read "2026-01-01": a date a year old would
    // count as today.
    const double newYear2027 = 1798732800;
    const double newYear2026 = 1767196800;
    // The older date lies exactly 365 days back, at the same hour, so only the year tells the two
    // days apart.
    setNow(newYear2027 + 12 * Hour);
    EXPECT_EQ(Utils::compareWithDate(newYear2026 + 12 * Hour), 1);
    EXPECT_EQ(Utils::timeIndex(newYear2026 + 12 * Hour), 99);
    EXPECT_EQ(Utils::getTimeIndex(newYear2027 - Hour), "昨天 23:00");
}

// True needs two things: now has reached 9:00, and the given time lies before today's 9:00. The
// time used first is 21:00 the evening before; 9:00 sharp no longer counts as before.
TEST_F(UtilsDatesTest, NineOClockTest) {
    setNow(Midnight + 8 * Hour + 59 * 60);
    EXPECT_FALSE(Utils::compareWithDateNine(Midnight - 3 * Hour));
    setNow(Midnight + 9 * Hour);
    EXPECT_TRUE(Utils::compareWithDateNine(Midnight - 3 * Hour));
    EXPECT_FALSE(Utils::compareWithDateNine(Midnight + 9 * Hour + 30 * 60));
    EXPECT_FALSE(Utils::compareWithDateNine(Midnight + 9 * Hour));
}

// Exactly 86400 seconds ago is still within the day, and one second more is not. The hour stamps
// take a clock hour and a day offset from today, so (10, -3) is 10:00 on December 9.
TEST_F(UtilsDatesTest, OneDayTestAndHourStamps) {
    const double now = m_app.clock().now();
    EXPECT_EQ(Utils::compareWithOneDay(now - Day), 1);
    EXPECT_EQ(Utils::compareWithOneDay(now - Day - 1), -1);
    EXPECT_EQ(Utils::timeStampOfHour(9, 0), Midnight + 9 * Hour);
    EXPECT_EQ(Utils::timeStampOfHour(10, -3), Midnight - 3 * Day + 10 * Hour);
    EXPECT_EQ(Utils::timeStampOfHour(0, 1), Midnight + Day);
}

TEST_F(UtilsDatesTest, NowAndDateLines) {
    setNow(Midnight + 9 * Hour + 5 * 60 + 7);
    EXPECT_EQ(Utils::getNowTimeString(), "2026-12-12 09:05:07");
    EXPECT_EQ(Utils::getDateString(0), "2026.12.12  星期六");
    EXPECT_EQ(Utils::getDateString(1), "2026.12.13  星期日");
    // Twenty days back from December 12 crosses into November.
    EXPECT_EQ(Utils::getDateString(-20), "2026.11.22  星期日");
    EXPECT_EQ(Utils::timeStringWithInterval(Midnight + 13 * Hour, "yyyy年M月d日 HH:mm"), "2026年12月12日 13:00");
}

// A time in the future, here 600 seconds ahead, reads like one just past. Whole units are cut
// down, so 95 hours are 3 days; from 96 hours on the date appears instead.
TEST_F(UtilsDatesTest, RelativeAgeAtItsBoundaries) {
    const double now = m_app.clock().now();
    const std::pair<double, const char*> cases[] = {
        {30, "刚刚"},          {-600, "刚刚"},       {5 * 60, "5分钟前"},
        {59 * 60, "59分钟前"}, {60 * 60, "1小时前"}, {23 * Hour + 59 * 60, "23小时前"},
        {24 * Hour, "1天前"},  {95 * Hour, "3天前"}, {96 * Hour, "2026.12.08"},
    };
    for (const auto& [age, text] : cases) {
        EXPECT_EQ(Utils::changeTime(now - age), text) << age;
    }
}

} // namespace

} // namespace utils_dates_test
