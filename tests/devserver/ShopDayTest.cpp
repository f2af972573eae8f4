// The local server's days and hours are the shop's, Beijing's, whatever the time zone of the machine
// it runs on (ctest runs the server's tests under Asia/Shanghai, UTC and America/Los_Angeles): the
// advance notices' slots are the Beijing hours of the day asked for, and the goods new today are
// those whose sale began since Beijing's midnight. Every expectation is written on Beijing's clock.
#include "BeijingClock.h"
#include "ShopUser.h"

#include <cstdint>
#include <string>

namespace shop_day_test {

namespace {

using devserver_tests::BeijingDay;
using devserver_tests::BeijingHour;
using devserver_tests::onBeijingDay;
using devserver_tests::ShopUser;

// 2026-12-12, the fixtures' day: their moment is its 09:00.
constexpr int64_t FixtureDay = 20799;
static_assert(onBeijingDay(FixtureDay, 9 * BeijingHour) == devserver::FixtureMoment);

int64_t timeOf(const nlohmann::json& item, const char* key) {
    return std::stoll(item.value(key, std::string("0")));
}

struct Slot {
    int64_t hour;
    const char* status;
    // The goods whose sale starts in its two hours on the fixtures' day.
    const char* count;
};
// At the fixtures' moment the early slot has been open since 08:10, the others are to come.
const Slot FixtureDaySlots[] = {{8, "1", "115"}, {10, "0", "36"}, {12, "0", "17"},
                                {14, "0", "0"},  {16, "0", "0"},  {20, "0", "15"}};

TEST(ShopDayTest, TheNoticeSlotsAreTheShopsHoursOfTheDayAsked) {
    ShopUser shop;
    struct Ask {
        const char* what;
        int64_t dayTime; // 0: none
        int64_t day;
    };
    const Ask asks[] = {
        {"no day: the day of the moment asked", 0, FixtureDay},
        {"Beijing's noon", onBeijingDay(FixtureDay, 12 * BeijingHour), FixtureDay},
        {"the noon of an app on UTC, 20:00 in Beijing", onBeijingDay(FixtureDay, 20 * BeijingHour), FixtureDay},
        {"the day's first second", onBeijingDay(FixtureDay, 0), FixtureDay},
        {"the day's last second", onBeijingDay(FixtureDay, BeijingDay - 1), FixtureDay},
        {"the next day's noon", onBeijingDay(FixtureDay + 1, 12 * BeijingHour), FixtureDay + 1},
    };
    for (const Ask& ask : asks) {
        SCOPED_TRACE(ask.what);
        std::string route = "Basis/getPredictionList";
        if (ask.dayTime > 0) {
            route += "/more/eq/day_time/" + std::to_string(ask.dayTime);
        }
        nlohmann::json slots = shop.get(route)["data"];
        ASSERT_EQ(slots.size(), std::size(FixtureDaySlots));
        for (size_t at = 0; at < slots.size(); ++at) {
            const Slot& expected = FixtureDaySlots[at];
            const nlohmann::json& slot = slots[at];
            SCOPED_TRACE(slot.value("title", ""));
            int64_t start = onBeijingDay(ask.day, expected.hour * BeijingHour);
            EXPECT_EQ(timeOf(slot, "daytime"), onBeijingDay(ask.day, 0));
            EXPECT_EQ(timeOf(slot, "start_time"), start);
            EXPECT_EQ(timeOf(slot, "stop_time"), start + 2 * BeijingHour);
            if (ask.day == FixtureDay) {
                EXPECT_EQ(slot.value("status", ""), expected.status);
                EXPECT_EQ(slot.value("count", ""), expected.count);
            } else {
                EXPECT_EQ(slot.value("status", ""), "0") << "none open before its day";
            }
        }
    }
}

TEST(ShopDayTest, TheGoodsNewTodayBeganSinceMidnightInBeijing) {
    ShopUser shop;
    const std::string list = "Goods/getTagGoodsList_v1/is_yugao/0/tag_id/0/status/1/is_new/1";
    struct Moment {
        const char* what;
        int64_t day;
        int64_t secondOfDay;
        bool some;
    };
    const Moment moments[] = {
        {"05:30, after the sales of 04:00 and 05:00", FixtureDay, 5 * BeijingHour + 30 * 60, true},
        {"the fixtures' moment", FixtureDay, 9 * BeijingHour, true},
        {"a minute before midnight", FixtureDay, BeijingDay - 60, true},
        {"just after midnight, before the new day's first sale", FixtureDay + 1, 30 * 60, false},
    };
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.what);
        shop.setNow(onBeijingDay(moment.day, moment.secondOfDay));
        std::vector<nlohmann::json> goods = shop.allPages(list);
        EXPECT_EQ(!goods.empty(), moment.some);
        for (const auto& item : goods) {
            EXPECT_GE(timeOf(item, "start_time"), onBeijingDay(moment.day, 0)) << item.value("goods_name", "");
            EXPECT_LE(timeOf(item, "start_time"), shop.now()) << item.value("goods_name", "");
        }
    }
}

} // namespace

} // namespace shop_day_test
