// The watched goods of the local server hold every goods item the user watches, wherever the user
// watched it: through the id a home channel, 限时, a search, a category, a detail, the reminders or
// an advance-notice slot gave it, the list shows it once, as the catalogue's goods, with the price
// it had when it was watched, until an unwatch through any of its ids; also after the server
// restarts on its kept state.
#include "ShopUser.h"
#include "TempFolder.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace watch_list_test {

namespace {

// How many goods every user watches from the start ("watch/attention_goods.json").
constexpr size_t FixtureWatches = 7;

using Server = devserver_tests::ShopUser;

// Where a goods item is watched: the list that gives its id.
struct Place {
    const char* name;
    std::string list;
};

const Place Places[] = {
    {"home channel", "Goods/getTagGoodsList_v1/tag_id/39/status/1/page/1/limit/40"},
    {"限时", "Goods/getTagGoodsList_v1/tag_id/48/status/1/page/1/limit/40"},
    {"search", "Goods/getSearchKeywordsGoodsList_v2/keyword_name/口红/status/1/page/1/limit/40"},
    {"category",
     "Goods/getTagGoodsList_v1/tag_id/0/is_yugao/0/channels/901,902/status/1/is_recommend/1/page/1/limit/40"},
    {"reminders", "Goods/getTagGoodsList_v1/tag_id/55/status/1/is_recommend/2/page/1/limit/40"},
    {"advance notice", ""},
    {"detail", "Goods/getGoodsDetail/goods_id/5149"},
};

// The names of the goods every user watches from the start.
std::set<std::string> watchedFromTheStart(Server& server) {
    std::set<std::string> names;
    nlohmann::json list = server.watched();
    for (const auto& entry : list["data"]) {
        names.insert(entry["goodsInfo"].value("goods_name", ""));
    }
    return names;
}

// The id and name of the first goods item a place lists that nobody watches from the start.
std::pair<std::string, std::string> goodsOf(Server& server, const Place& place) {
    std::string list = place.list;
    if (list.empty()) {
        nlohmann::json slot = server.get("Basis/getPredictionList")["data"][0];
        list = "Goods/getPridictionGoodsList/start_time/" + slot.value("start_time", "") + "/stop_time/" +
               slot.value("stop_time", "") + "/status/1/page/1/limit/40";
    }
    std::set<std::string> fixture = watchedFromTheStart(server);
    nlohmann::json data = server.get(list)["data"];
    for (const auto& goods : data.is_array() ? data : nlohmann::json::array({data})) {
        std::string name = goods.value("goods_name", "");
        if (!name.empty() && !fixture.contains(name)) {
            return {goods.value("goods_id", ""), name};
        }
    }
    return {};
}

// How often the watch list shows goods of this name, and under which ids.
std::vector<std::string> listedIds(Server& server, const std::string& name) {
    std::vector<std::string> ids;
    nlohmann::json list = server.watched();
    for (const auto& entry : list["data"]) {
        if (entry["goodsInfo"].value("goods_name", "") == name) {
            ids.push_back(entry["goodsInfo"].value("goods_id", ""));
        }
    }
    return ids;
}

struct Action {
    const char* name;
    // Done with the id the place gave; `shown` is the id the watch list shows the goods under.
    std::function<void(Server&, const std::string& id)> before;
    std::function<void(Server&, const std::string& id, const std::string& shown)> after;
    size_t listed;
};

const Action Actions[] = {
    {"watched", [](Server& server, const std::string& id) { server.watch(id); }, nullptr, 1},
    {"watched and unwatched from the watch list", [](Server& server, const std::string& id) { server.watch(id); },
     [](Server& server, const std::string&, const std::string& shown) { server.unwatch(shown); }, 0},
    {"watched and unwatched where it was watched", [](Server& server, const std::string& id) { server.watch(id); },
     [](Server& server, const std::string& id, const std::string&) { server.unwatch(id); }, 0},
    {"watched twice",
     [](Server& server, const std::string& id) {
         server.watch(id);
         server.watch(id);
     },
     nullptr, 1},
};

TEST(WatchListTest, AGoodsWatchedAnywhereIsListedOnceUntilUnwatchedAlsoAfterARestart) {
    for (const Place& place : Places) {
        for (const Action& action : Actions) {
            SCOPED_TRACE(std::string(place.name) + ", " + action.name);
            testing_support::TempFolder folder;
            std::string id;
            std::string name;
            {
                Server server(folder.path());
                std::tie(id, name) = goodsOf(server, place);
                ASSERT_FALSE(id.empty());
                action.before(server, id);
                std::vector<std::string> shown = listedIds(server, name);
                if (action.after) {
                    ASSERT_EQ(shown.size(), 1u);
                    action.after(server, id, shown[0]);
                }
                shown = listedIds(server, name);
                EXPECT_EQ(shown.size(), action.listed) << name << " (" << id << ")\n" << server.watched().dump();
                nlohmann::json list = server.watched();
                EXPECT_EQ(list["number"].value("total_count", 0), list["data"].size()) << "the figures count the list";
                EXPECT_EQ(list["data"].size(), FixtureWatches + action.listed);
                if (!shown.empty()) {
                    EXPECT_LT(std::stoll(shown[0]), 1000000000) << "shown as the catalogue's goods, by its own id";
                }
            }
            Server restarted(folder.path());
            EXPECT_EQ(listedIds(restarted, name).size(), action.listed) << "after a restart";
        }
    }
}

TEST(WatchListTest, AWatchKeepsItsPriceAndCountsTheDaysSinceIt) {
    testing_support::TempFolder folder;
    Server server(folder.path());
    nlohmann::json goods = server.get("Goods/getGoodsDetail/goods_id/5149")["data"];
    server.watch("5149");
    nlohmann::json entry = server.watched()["data"][0];
    EXPECT_EQ(entry["goodsInfo"].value("goods_name", ""), "降噪蓝牙耳机 入耳式") << "the latest watch first";
    EXPECT_EQ(entry["goodsInfo"].value("collection_status", ""), "1");
    EXPECT_EQ(entry["up_or_down"].value("flag", 0), 5) << "price unchanged";
    EXPECT_EQ(std::stod(entry["up_or_down"].value("ding_price", "")), std::stod(goods.value("price", "")));
    EXPECT_EQ(entry.value("ding", ""), "小助手从今天开始帮你盯");

    server.passDays(3);
    server.watch("5149");
    entry = server.watched()["data"][0];
    EXPECT_EQ(entry.value("ding", ""), "小助手已经帮你盯了3天") << "watching again keeps the watch";
    EXPECT_EQ(entry["curve"].size(), 4u) << "a price for each day since";
    for (const auto& point : entry["curve"]) {
        EXPECT_EQ(std::stod(point.get<std::string>()), std::stod(goods.value("price", "")));
    }
    nlohmann::json figures = server.watched()["number"];
    EXPECT_EQ(figures.value("total_count", 0), 8);
    EXPECT_EQ(figures.value("down_price_count", 0), 2) << "the fixture's two price drops";
    EXPECT_EQ(figures.value("up_price_count", 0), 2);
    EXPECT_EQ(server.watched(1)["data"].size(), 2u);
}

TEST(WatchListTest, AGoodsWatchedFromTheStartKeepsItsWatchAndAnUnwatchedOneComesBackAsANewWatch) {
    testing_support::TempFolder folder;
    Server server(folder.path());
    server.watch("5101");
    nlohmann::json list = server.watched()["data"];
    ASSERT_EQ(list.size(), FixtureWatches);
    EXPECT_EQ(list[0]["up_or_down"].value("flag", 0), 4) << "its price drop since it was watched stays";

    server.unwatch("5101");
    EXPECT_EQ(server.watched()["data"].size(), FixtureWatches - 1);
    server.watch("5101");
    list = server.watched()["data"];
    ASSERT_EQ(list.size(), FixtureWatches);
    EXPECT_EQ(list[0]["goodsInfo"].value("goods_id", ""), "5101");
    EXPECT_EQ(list[0]["up_or_down"].value("flag", 0), 5) << "watched anew at today's price";
}

// The helper checks each watched goods item once an hour: the count of checks grows with the hours
// since the fixtures' moment, and with those of each goods item since it was watched.
TEST(WatchListTest, TheChecksCountTheHoursEachGoodsItemHasBeenWatched) {
    Server server;
    auto checks = [&] {
        return server.watched()["number"].value("check_goods_count", int64_t{0});
    };
    int64_t atStart = checks();
    server.passSeconds(3600);
    server.watch("5149");
    EXPECT_EQ(checks(), atStart + 7) << "an hour of the seven goods watched from the start";
    server.passSeconds(2 * 3600);
    EXPECT_EQ(checks(), atStart + 7 * 3 + 2);
}

} // namespace

} // namespace watch_list_test
