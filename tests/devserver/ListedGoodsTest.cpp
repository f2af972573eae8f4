// Every goods list of the local server holds what a real shop's would: the goods of what it was
// asked (every asked channel, every match of a search), each once across its pages and stages, only
// in the state the list asks for by the goods' own times (on sale, coming), until an empty page says
// there is no more; the counts the category tiles and the home header show equal the lists; the
// 24-hour best sellers carry their sales, the best sold first.
#include "ShopUser.h"

#include "FixtureTimes.h"

#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace listed_goods_test {

namespace {

// What a list asks of its goods and what stateOf finds in one item. Any has two readings: passed
// to expectDistinct it switches the state check off, and returned by stateOf it means the item is
// neither on sale nor coming, so such an item fails a check for either.
enum class State { OnSale, Coming, Any };

class ListedGoodsTest : public ::testing::Test {
protected:
    // An answer that is not a JSON object becomes an empty one, so callers can use value() and
    // ["data"] on the result without checking its type first.
    nlohmann::json api(const std::string& routeAndPairs) {
        nlohmann::json answer = shop.get(routeAndPairs);
        return answer.is_object() ? answer : nlohmann::json::object();
    }
    // Every page of a list of `limit` goods a page, up to the first empty one.
    std::vector<nlohmann::json> pages(const std::string& list, int limit = 40) { return shop.allPages(list, limit); }
    // Judges by the item's own times, held as decimal strings, against the fixed FixtureMoment and
    // not the clock, so the result does not depend on the day of the run. A start equal to the
    // moment counts as begun, and a stop equal to it as over. Missing times read as 0 and give
    // Any.
    static State stateOf(const nlohmann::json& goods) {
        int64_t start = std::stoll(goods.value("start_time", "0"));
        int64_t stop = std::stoll(goods.value("stop_time", "0"));
        if (start > devserver::FixtureMoment) {
            return State::Coming;
        }
        return stop > devserver::FixtureMoment ? State::OnSale : State::Any;
    }
    // GoogleTest builds a new fixture object for each test, so each test browses with its own
    // ShopUser.
    devserver_tests::ShopUser shop;

    // Only the first tag decides the kind. An item with no tags gives an empty string, which fails
    // against any kind a list asks for.
    static std::string kindOf(const nlohmann::json& goods) {
        const auto& tags = goods.value("goods_tag", nlohmann::json::array());
        return tags.empty() ? std::string() : tags[0].value("tag_name", std::string());
    }
    // Checks that the goods are distinct goods items (by id and by name), of the state and kind.
    static void expectDistinct(const std::vector<nlohmann::json>& goods, State state, const std::string& kind = {}) {
        // insert().second is false when the value is already in the set, which is how a repeat
        // shows. Names are held apart from ids, so one item listed under two ids is caught too. A
        // missing id or name reads as empty, so two such items count as a repeat.
        std::set<std::string> ids;
        std::set<std::string> names;
        for (const auto& item : goods) {
            std::string name = item.value("goods_name", "");
            EXPECT_TRUE(ids.insert(item.value("goods_id", "")).second) << "listed twice: " << name;
            EXPECT_TRUE(names.insert(name).second) << "listed twice: " << name;
            if (state != State::Any) {
                EXPECT_EQ(stateOf(item), state) << name;
            }
            if (!kind.empty()) {
                EXPECT_EQ(kindOf(item), kind) << name;
            }
        }
    }
    // The four stages of a goods feed query, one after the other.
    std::vector<nlohmann::json> feedStages(const std::string& query) {
        // The stages are joined without removing repeats, so that a caller's expectDistinct on the
        // result finds an item that turns up in two stages. The order is also the one in which
        // callers take front() as the first goods of the list.
        std::vector<nlohmann::json> goods;
        for (const char* stage : {"1/is_recommend/1", "1/is_recommend/2", "2/is_recommend/1", "2/is_recommend/2"}) {
            std::vector<nlohmann::json> page =
                pages("Goods/getTagGoodsList_v1/" + query + "/is_yugao/0/status/" + stage);
            for (const auto& item : page) {
                // The first character of the stage is the status: "1/is_recommend/2" must hold
                // goods on sale, "2/is_recommend/1" coming ones.
                EXPECT_EQ(stateOf(item), stage[0] == '1' ? State::OnSale : State::Coming)
                    << item.value("goods_name", "");
            }
            goods.insert(goods.end(), page.begin(), page.end());
        }
        return goods;
    }
};

TEST_F(ListedGoodsTest, AHomeChannelListsItsKindsGoodsOnSaleThenComingEachOnce) {
    // Tag id to the tag name its goods must carry first. An empty name turns the kind check off
    // for that channel.
    const std::map<std::string, std::string> channels = {{"12", "女装"}, {"15", "鞋包"}, {"21", "美食"}, {"27", "美妆"},
                                                         {"33", "母婴"}, {"39", "数码"}, {"48", ""},     {"52", "家居"},
                                                         {"76", ""},     {"999", ""}};
    for (const auto& [tag, kind] : channels) {
        SCOPED_TRACE("tag " + tag);
        std::vector<nlohmann::json> onSale = pages("Goods/getTagGoodsList_v1/tag_id/" + tag + "/status/1");
        expectDistinct(onSale, State::OnSale, kind);
        std::vector<nlohmann::json> coming = pages("Goods/getTagGoodsList_v1/tag_id/" + tag + "/status/2");
        expectDistinct(coming, State::Coming, kind);
        // Each list was checked alone above. Joining them finds an item listed both as on sale and
        // as coming, and the state must be Any since the two are now mixed.
        onSale.insert(onSale.end(), coming.begin(), coming.end());
        expectDistinct(onSale, State::Any);
        EXPECT_FALSE(onSale.empty()) << "every home channel lists goods";
    }
    // 80 goods at the default 40 a page fill two pages, so the walk has to cross a page boundary
    // and then meet an empty third page.
    EXPECT_EQ(pages("Goods/getTagGoodsList_v1/tag_id/15/status/1").size(), 80u) << "a channel long enough to page";
}

TEST_F(ListedGoodsTest, TheRemindersAndEachAdvanceNoticeSlotListEachGoodsItemOnce) {
    std::vector<nlohmann::json> reminders;
    for (const char* feed : {"1/is_recommend/1", "1/is_recommend/2", "2/is_recommend/1", "2/is_recommend/2"}) {
        std::vector<nlohmann::json> page = pages(std::string("Goods/getTagGoodsList_v1/tag_id/55/status/") + feed);
        reminders.insert(reminders.end(), page.begin(), page.end());
    }
    // More than one page's worth of 40, summed over the four feeds.
    EXPECT_GT(reminders.size(), 40u);
    expectDistinct(reminders, State::Any);

    // The start and stop times of each slot go back into the path of its list unchanged. Both
    // statuses are joined before the check, so an item may not appear under the two of them.
    nlohmann::json slots = api("Basis/getPredictionList");
    for (const auto& slot : slots["data"]) {
        std::string list = "Goods/getPridictionGoodsList/start_time/" + slot.value("start_time", "") + "/stop_time/" +
                           slot.value("stop_time", "");
        std::vector<nlohmann::json> goods = pages(list + "/status/1");
        std::vector<nlohmann::json> second = pages(list + "/status/2");
        goods.insert(goods.end(), second.begin(), second.end());
        SCOPED_TRACE(list);
        expectDistinct(goods, State::Any);
    }
}

// A followed thing's row shows the first goods its list holds: its picture and name.
void expectNamesItsFirstGoods(const nlohmann::json& entry, const nlohmann::json& first) {
    // The row and the goods item keep the same values under different keys: first_image matches
    // goods_image, and first_name matches goods_name.
    EXPECT_EQ(entry.value("goods_id", ""), first.value("goods_id", "")) << entry.value("channel_name", "");
    EXPECT_EQ(entry.value("first_image", ""), first.value("goods_image", ""));
    EXPECT_EQ(entry.value("first_name", ""), first.value("goods_name", ""));
}

TEST_F(ListedGoodsTest, EveryCategoryListsTheGoodsOfAllItsChannelsEachOnceAndItsTileCountsThem) {
    nlohmann::json follow = api("Subscribe/getAllUserFollowList_v1")["data"]["channel"];
    // The count matches the kinds below. A category id outside that map would make kinds.at(id)
    // throw, so a new category needs an entry there.
    ASSERT_EQ(follow.size(), 3u);
    const std::map<std::string, std::string> kinds = {{"3", "女装"}, {"6", "美食"}, {"9", "美妆"}};
    for (const auto& channel : follow) {
        std::string id = channel.value("channel_id", "");
        SCOPED_TRACE(channel.value("channel_name", ""));
        ASSERT_GE(channel["sub"].size(), 2u) << "every category has its channels";
        std::string joined;
        size_t total = 0;
        // Names gathered over all channels of the category, each kept once, while total adds up
        // the list sizes. The two differ as soon as channels share an item.
        std::set<std::string> names;
        for (const auto& sub : channel["sub"]) {
            std::string subId = sub.value("channel_id", "");
            std::vector<nlohmann::json> goods = feedStages("tag_id/0/channels/" + subId);
            expectDistinct(goods, State::Any, kinds.at(id));
            // The server sends counts as strings, so the size is turned into text for the
            // comparison.
            EXPECT_EQ(sub.value("valid_num", ""), std::to_string(goods.size())) << "the channel counts its list";
            // Has to stop the test here, because front() on an empty vector is undefined.
            ASSERT_FALSE(goods.empty()) << subId;
            expectNamesItsFirstGoods(sub, goods.front());
            for (const auto& item : goods) {
                names.insert(item.value("goods_name", ""));
            }
            total += goods.size();
            // Builds the comma-separated list the tile's query takes: channels 7 and 8 would give
            // "7,8", with no leading comma.
            joined += (joined.empty() ? "" : ",") + subId;
        }
        std::vector<nlohmann::json> tile = feedStages("tag_id/0/channels/" + joined);
        expectDistinct(tile, State::Any, kinds.at(id));
        // Together with the next check this means no two channels of a category share goods. With
        // lists of 5 and 6 that had one item in common, names would hold 10 and total 11, and the
        // tile could not equal both.
        EXPECT_EQ(tile.size(), names.size()) << "the tile lists the goods of every channel";
        EXPECT_EQ(tile.size(), total) << "the tile's count, its channels' sum, is its list";
        EXPECT_EQ(channel.value("valid_num", ""), std::to_string(total));
        ASSERT_FALSE(tile.empty());
        expectNamesItsFirstGoods(channel, tile.front());
    }
}

TEST_F(ListedGoodsTest, EverySearchWordListsEachMatchOnceOnSaleThenComing) {
    // Fixed words, joined below by the server's own keywords from both lists. Being a set, it
    // searches a word found in several places only once.
    std::set<std::string> words = {"羽绒服", "连衣裙", "围巾", "T恤+短裤", "毛衣", "保温", "坚果"};
    for (const char* list : {"0", "1"}) {
        nlohmann::json keywords = api(std::string("GoodsAbout/getHotSearchKeywords/is_hot_only/") + list);
        for (const auto& keyword : keywords["data"]) {
            // A keyword that is a search opens its operation page instead.
            if (!keyword.value("is_search", false)) {
                words.insert(keyword.value("name", ""));
            }
        }
    }
    for (const std::string& word : words) {
        SCOPED_TRACE(word);
        std::vector<nlohmann::json> found;
        for (const char* status : {"1", "2"}) {
            std::vector<nlohmann::json> page =
                pages("Goods/getSearchKeywordsGoodsList_v2/keyword_name/" + word + "/status/" + status);
            for (const auto& item : page) {
                EXPECT_EQ(stateOf(item), status[0] == '1' ? State::OnSale : State::Coming);
            }
            found.insert(found.end(), page.begin(), page.end());
        }
        EXPECT_FALSE(found.empty());
        // Checked over both statuses together, so a match may not be listed as on sale and again
        // as coming.
        expectDistinct(found, State::Any);
    }
    // The same kind of search through the goods feed, where each name must also contain the word
    // itself.
    std::vector<nlohmann::json> feed = feedStages("tag_id/0/keyword_name/羽绒服");
    expectDistinct(feed, State::Any);
    for (const auto& item : feed) {
        EXPECT_NE(item.value("goods_name", "").find("羽绒服"), std::string::npos);
    }
}

TEST_F(ListedGoodsTest, TheOtherGoodsListsHoldEachGoodsItemOnce) {
    std::vector<nlohmann::json> recommended = pages("Goods/getTjGoodsList/x/1");
    expectDistinct(recommended, State::OnSale);
    // recommend_count is read from the top level of the answer, not from its "data".
    EXPECT_EQ(api("Fx/getArticleList_v1").value("recommend_count", ""), std::to_string(recommended.size()))
        << "the header counts the recommend feed";

    std::vector<nlohmann::json> offers = pages("Fx/getArticleList/channel_id/33", 30);
    // At 30 a page this is one full page and a second of 15, so the list has to continue past its
    // first page.
    EXPECT_EQ(offers.size(), 45u);
    std::set<std::string> offered;
    for (const auto& offer : offers) {
        // Offers are told apart by name alone.
        EXPECT_TRUE(offered.insert(offer.value("goods_name", "")).second) << "offered twice: " << offer.dump();
    }

    for (const char* goods : {"5101", "5149", "5111", "424242"}) {
        std::vector<nlohmann::json> related = api(std::string("Goods/getRecommendGoods/goods_id/") + goods)["data"];
        SCOPED_TRACE(goods);
        EXPECT_FALSE(related.empty());
        expectDistinct(related, State::OnSale);
        for (const auto& item : related) {
            // The left side is a std::string, so this compares the text of the ids and not
            // pointers.
            EXPECT_NE(item.value("goods_id", ""), goods) << "no goods item is related to itself";
        }
    }
    for (const char* query :
         {"tag_id/901", "tag_id/902", "tag_id/903", "tag_id/904", "tag_id/0", "channels/12,15", "tag_id/3411"}) {
        SCOPED_TRACE(query);
        // The state is Any because the stages are mixed here; feedStages has already checked each
        // item against its own stage.
        expectDistinct(feedStages(query), State::Any);
    }
}

TEST_F(ListedGoodsTest, TheBestSellersCarryTheirSalesOfTheLastDayTheBestSoldFirst) {
    std::vector<nlohmann::json> best = pages("Goods/getTaokeHotGoodsList/x/1");
    // 50 goods run past the first page of 40, so the order below is also checked across the page
    // boundary. Stopping on a wrong size also keeps best.front() valid at the end.
    ASSERT_EQ(best.size(), 50u);
    expectDistinct(best, State::OnSale);
    // Starts at the largest value so that the first item passes whatever it sold.
    int64_t before = std::numeric_limits<int64_t>::max();
    for (const auto& item : best) {
        int64_t sold = std::stoll(item.value("24_hour_hot_count", "0"));
        EXPECT_GT(sold, 0) << item.value("goods_name", "");
        // Equal sales may follow each other: 90, 90, 70 passes, while 70, 71 fails.
        EXPECT_LE(sold, before) << "the best sold first";
        before = sold;
        nlohmann::json detail = api("Goods/getGoodsDetail/goods_id/" + item.value("goods_id", ""))["data"];
        // The list and the item's detail must give the same count, compared as text.
        EXPECT_EQ(detail.value("24_hour_hot_count", ""), item.value("24_hour_hot_count", ""));
    }
    // Compares the goods on sale in one home channel with the top of the ranking, so a higher
    // seller that the best-seller list left out would show up here. A tie with the first is
    // allowed.
    for (const auto& item : pages("Goods/getTagGoodsList_v1/tag_id/76/status/1")) {
        EXPECT_LE(std::stoll(item.value("24_hour_hot_count", "0")),
                  std::stoll(best.front().value("24_hour_hot_count", "0")))
            << "none on sale sold more than the first best seller";
    }
}

} // namespace

} // namespace listed_goods_test
