// A goods item of the local server has one state and one set of sale times wherever it shows: every
// list gives it the times its detail gives, lists it only in the state the list asks for at the
// moment asked (the app's time, however far the server's clock has moved since it started), each
// advance-notice slot lists the goods whose sale starts in it, and the watch list flags the goods
// every user starts watching by their state then.
#include "EveryGoodsList.h"
#include "GoodsCatalogue.h"
#include "ShopUser.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sale_times_test {

namespace {

using devserver_tests::ShopUser;

constexpr int64_t Hour = 3600;

enum class State { OnSale, Coming, Any };

int64_t timeOf(const nlohmann::json& goods, const char* key) {
    return std::stoll(goods.value(key, std::string("0")));
}

State stateAt(const nlohmann::json& goods, int64_t moment) {
    if (timeOf(goods, "start_time") > moment) {
        return State::Coming;
    }
    int64_t stop = timeOf(goods, "stop_time");
    return stop > 0 && stop <= moment ? State::Any : State::OnSale;
}

// The state a list asks its goods to be in.
State askedState(const std::string& list) {
    bool reminders = list.find("tag_id/55/") != std::string::npos;
    bool statusTwo = list.find("status/2") != std::string::npos;
    if (list.find("getTagGoodsList_v1") == std::string::npos && list.find("getSearchKeywords") == std::string::npos) {
        return State::Any;
    }
    if (list.find("status/") == std::string::npos) {
        return State::Any;
    }
    return statusTwo != reminders ? State::Coming : State::OnSale;
}

TEST(SaleTimesTest, EveryListShowsAGoodsWithItsOwnTimesAndOnlyInTheStateItAsksForAtTheMomentAsked) {
    ShopUser shop;
    // Before the first sales begin, after some have begun, and a day on, when some have ended.
    for (int64_t later : {int64_t{0}, 2 * Hour + 30 * 60, 26 * Hour}) {
        SCOPED_TRACE("after " + std::to_string(later / 60) + " minutes");
        shop.setNow(devserver::FixtureMoment + later);
        std::map<std::string, std::pair<int64_t, int64_t>> times;
        size_t coming = 0;
        for (const auto& [list, goods] : devserver_tests::everyListedGoods(shop.api())) {
            std::string name = goods.value("goods_name", "");
            auto own = std::make_pair(timeOf(goods, "start_time"), timeOf(goods, "stop_time"));
            auto [known, added] = times.emplace(name, own);
            EXPECT_EQ(known->second, own) << list << ": " << name << " shows other sale times";
            State asked = askedState(list);
            if (asked != State::Any) {
                EXPECT_EQ(stateAt(goods, shop.now()), asked) << list << ": " << name;
            }
            coming += asked == State::Coming ? 1 : 0;
        }
        EXPECT_GT(coming, 0u) << "coming goods are listed";
        nlohmann::json detail = shop.get("Goods/getGoodsDetail/goods_id/5104")["data"];
        EXPECT_EQ(times.at(detail.value("goods_name", "")),
                  std::make_pair(timeOf(detail, "start_time"), timeOf(detail, "stop_time")));
    }
}

TEST(SaleTimesTest, EachAdvanceNoticeSlotListsTheGoodsWhoseSaleStartsInItAndCountsThem) {
    ShopUser shop;
    nlohmann::json slots = shop.get("Basis/getPredictionList")["data"];
    ASSERT_FALSE(slots.empty());
    std::set<std::string> listed;
    size_t slotsWithGoods = 0;
    for (const auto& slot : slots) {
        int64_t start = timeOf(slot, "start_time");
        int64_t stop = timeOf(slot, "stop_time");
        std::string list = "Goods/getPridictionGoodsList/start_time/" + std::to_string(start) + "/stop_time/" +
                           std::to_string(stop) + "/shops/441981,337590";
        SCOPED_TRACE(list);
        std::vector<nlohmann::json> notBegunOrOnSale = shop.allPages(list + "/status/1");
        std::vector<nlohmann::json> ended = shop.allPages(list + "/status/2");
        for (const auto& goods : notBegunOrOnSale) {
            EXPECT_NE(stateAt(goods, shop.now()), State::Any) << goods.value("goods_name", "");
        }
        for (const auto& goods : ended) {
            EXPECT_EQ(stateAt(goods, shop.now()), State::Any) << goods.value("goods_name", "");
        }
        notBegunOrOnSale.insert(notBegunOrOnSale.end(), ended.begin(), ended.end());
        for (const auto& goods : notBegunOrOnSale) {
            EXPECT_GE(timeOf(goods, "start_time"), start);
            EXPECT_LT(timeOf(goods, "start_time"), stop);
            EXPECT_TRUE(listed.insert(goods.value("goods_id", "")).second) << "in one slot alone";
        }
        EXPECT_EQ(slot.value("count", ""), std::to_string(notBegunOrOnSale.size())) << "the slot counts its goods";
        slotsWithGoods += notBegunOrOnSale.empty() ? 0 : 1;
    }
    EXPECT_GT(slotsWithGoods, 1u);
}

// The goods of a slot as the app pages them: status 1 (not ended), then status 2 (ended).
std::vector<nlohmann::json> slotGoods(ShopUser& shop, const nlohmann::json& slot) {
    std::string list = "Goods/getPridictionGoodsList/sort_type/1/sort_rule/1/start_time/" +
                       slot.value("start_time", "") + "/stop_time/" + slot.value("stop_time", "") +
                       "/shops/441981,337590";
    std::vector<nlohmann::json> goods = shop.allPages(list + "/status/1");
    std::vector<nlohmann::json> ended = shop.allPages(list + "/status/2");
    goods.insert(goods.end(), ended.begin(), ended.end());
    return goods;
}

// A slot shows, as the app counts it, the sum of its lines' goods (Basis/getPredictionList's
// "activitys"): the lines cover what the slot lists, each goods once, by the line of its shop, else
// that of its mall, each line counting the goods it covers and showing its shop's or mall's name and
// logo, at any moment of the day, with the server started at it (as `make run` starts it) or earlier.
TEST(SaleTimesTest, ASlotsLinesCoverEveryGoodsItListsEachCountingWhatItCovers) {
    devserver::GoodsCatalogue catalogue;
    catalogue.load(DEVSERVER_FIXTURES);
    constexpr int64_t Minute = 60;
    // From the fixtures' moment (09:00 in Beijing): 08:00, 09:00, 10:10, 12:10, 14:20, 17:30, 20:30
    // and 23:50.
    const int64_t moments[] = {-Hour,
                               0,
                               Hour + 10 * Minute,
                               3 * Hour + 10 * Minute,
                               5 * Hour + 20 * Minute,
                               8 * Hour + 30 * Minute,
                               11 * Hour + 30 * Minute,
                               14 * Hour + 50 * Minute};
    size_t linesChecked = 0;
    for (int64_t moment : moments) {
        for (bool serverStartedThen : {true, false}) {
            SCOPED_TRACE(std::to_string(moment / Minute) + " minutes from the fixtures' moment, the server started " +
                         (serverStartedThen ? "then" : "at the fixtures' moment"));
            std::optional<int64_t> serverNow;
            if (serverStartedThen) {
                serverNow = devserver::FixtureMoment + moment;
            }
            ShopUser shop({}, devserver_tests::Xiaoman, serverNow);
            shop.setNow(devserver::FixtureMoment + moment);
            nlohmann::json slots = shop.get("Basis/getPredictionList")["data"];
            for (const auto& slot : slots) {
                SCOPED_TRACE(slot.value("title", ""));
                std::map<std::string, int64_t> covered;
                for (const auto& goods : slotGoods(shop, slot)) {
                    std::optional<size_t> item = catalogue.goodsItemOf(std::stoll(goods.value("goods_id", "0")));
                    ASSERT_TRUE(item);
                    covered[catalogue.shopOf(*item) + "/" + catalogue.mallOf(*item)] += 1;
                }
                std::map<std::string, int64_t> counted;
                int64_t shown = 0;
                for (const auto& line : slot["activitys"]) {
                    std::string seller = line.value("shop_id", "");
                    EXPECT_TRUE(counted.emplace(seller, std::stoll(line.value("goods_num", "0"))).second)
                        << "one line of " << seller;
                    shown += counted[seller];
                    EXPECT_FALSE(line.value("shop_name", "").empty()) << seller;
                    EXPECT_EQ(shop.picture(line["avatar"].value("big", "")), 200) << seller;
                    ++linesChecked;
                }
                // Each goods goes to the line of its shop, else to that of its mall.
                std::map<std::string, int64_t> lineCovers;
                for (const auto& [shopAndMall, count] : covered) {
                    std::string ownShop = shopAndMall.substr(0, shopAndMall.find('/'));
                    std::string mall = shopAndMall.substr(shopAndMall.find('/') + 1);
                    std::string seller = counted.contains(ownShop) ? ownShop : mall;
                    EXPECT_TRUE(counted.contains(seller)) << "no line covers the goods of " << ownShop;
                    lineCovers[seller] += count;
                }
                for (const auto& [seller, count] : counted) {
                    EXPECT_EQ(count, lineCovers[seller]) << "the line of " << seller;
                }
                int64_t listed = 0;
                for (const auto& [shopAndMall, count] : covered) {
                    listed += count;
                }
                EXPECT_EQ(shown, listed) << "the slot's count is what it lists";
            }
        }
    }
    EXPECT_GT(linesChecked, 50u);
}

// Watched, a goods item of a slot is flagged by its own state: none on sale shows as taken off.
TEST(SaleTimesTest, AWatchedNoticeGoodsIsFlaggedByItsOwnState) {
    ShopUser shop;
    // The slot with the most goods.
    nlohmann::json slots = shop.get("Basis/getPredictionList")["data"];
    nlohmann::json slot = *std::max_element(slots.begin(), slots.end(), [](const auto& left, const auto& right) {
        return std::stoll(left.value("count", "0")) < std::stoll(right.value("count", "0"));
    });
    std::string list = "Goods/getPridictionGoodsList/start_time/" + slot.value("start_time", "") + "/stop_time/" +
                       slot.value("stop_time", "") + "/status/1";
    std::map<std::string, State> states;
    for (const auto& goods : shop.allPages(list)) {
        states[goods.value("goods_id", "")] = stateAt(goods, shop.now());
        shop.watch(goods.value("goods_id", ""));
    }
    ASSERT_FALSE(states.empty());
    nlohmann::json watchList = shop.watched();
    for (const auto& entry : watchList["data"]) {
        auto state = states.find(entry["goodsInfo"].value("goods_id", ""));
        if (state != states.end()) {
            EXPECT_EQ(entry["up_or_down"].value("flag", 0) == 1, state->second == State::Any)
                << entry["goodsInfo"].value("goods_name", "");
        }
    }
}

// The goods every user starts watching take their flag from their state at the moment asked: the
// one that has ended is taken off and no list sells it; one whose sale ends later is taken off from
// then, with words that say so; a coming one is a preview until its sale begins.
TEST(SaleTimesTest, TheGoodsWatchedFromTheStartAreFlaggedByTheirStateThen) {
    ShopUser shop;
    auto flags = [&] {
        std::map<std::string, nlohmann::json> byId;
        nlohmann::json list = shop.watched();
        for (const auto& entry : list["data"]) {
            byId[entry["goodsInfo"].value("goods_id", "")] = entry;
        }
        return byId;
    };
    std::map<std::string, nlohmann::json> now = flags();
    EXPECT_EQ(now["5103"]["up_or_down"].value("flag", 0), 1) << "牛轧糖 has ended";
    EXPECT_EQ(now["5101"]["up_or_down"].value("flag", 0), 4) << "the fixture's price drop";
    EXPECT_EQ(now["5104"]["up_or_down"].value("flag", 0), 2) << "a preview";
    for (const auto& [list, goods] : devserver_tests::everyListedGoods(shop.api())) {
        if (askedState(list) == State::OnSale) {
            EXPECT_NE(goods.value("goods_id", ""), "5103") << list << " sells an ended goods";
        }
    }

    shop.passSeconds(25 * Hour);
    nlohmann::json taken = flags()["5101"];
    EXPECT_EQ(taken["up_or_down"].value("flag", 0), 1) << "its sale ended a day after the start";
    EXPECT_EQ(taken.value("curve_word", nlohmann::json::array()),
              nlohmann::json::array({"商品已下架，上架后会告诉你", "最近7天降价4次"}));
    EXPECT_EQ(shop.watched(3)["data"].size(), 2u) << "the tab of goods no longer sold lists both";

    shop.passSeconds(24 * Hour);
    nlohmann::json begun = flags()["5104"];
    EXPECT_EQ(begun["up_or_down"].value("flag", 0), 4) << "on sale at 128 since it was watched at 138";
}

} // namespace

} // namespace sale_times_test
