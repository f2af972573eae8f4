// Every parameter the app sends to a goods list of the local server changes the list as a shop's
// would, route by route, as the server's README says: the tag, channels and keywords (by name or by
// a followed keyword's id) name the goods, "status" and "is_yugao" their state, "sex" whom they are
// for, "shops" the malls they sell in, "is_hot" and "is_new" the hot and the new ones,
// "is_recommend" one list or both, "sort_type" and "sort_rule" the order, and a slot's start and stop
// the goods whose sale starts in it.
#include "ShopUser.h"

#include "kit/base/Digest.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace route_parameters_test {

namespace {

using devserver_tests::ShopUser;
using Goods = std::vector<nlohmann::json>;

// These are the ids the "shops" parameter takes and the catalogue gives as a shop's mall. They
// stay text, since both sides of each comparison are text.
constexpr const char* TaobaoMall = "441981";
constexpr const char* TmallMall = "337590";

// The mall each shop of the catalogue sells in.
std::map<std::string, std::string> mallsOfShops() {
    std::ifstream file(std::string(DEVSERVER_FIXTURES) + "/goods/catalogue.json");
    nlohmann::json catalogue = nlohmann::json::parse(file, nullptr, false);
    std::map<std::string, std::string> malls;
    nlohmann::json shops = catalogue.value("shops", nlohmann::json::object());
    for (const auto& [shop, entry] : shops.items()) {
        // A shop with no mall gets an empty one, so a goods of it fails the mall comparison by
        // name. A shop not in the catalogue at all makes malls.at() throw instead.
        malls[shop] = entry.is_object() ? entry.value("mall", "") : std::string();
    }
    return malls;
}

// A goods without a name gives an empty one, which carries no word: it fails a check that asks for
// a word and passes one that forbids it.
std::string nameOf(const nlohmann::json& goods) {
    return goods.value("goods_name", "");
}
// The search goes by bytes. In UTF-8 a whole character cannot match from the middle of another, so
// it is exact for Chinese words too. A longer word counts as its parts: 连衣裙 also carries 裙.
bool carries(const nlohmann::json& goods, const std::string& word) {
    return nameOf(goods).find(word) != std::string::npos;
}
// The replies give times as text, in seconds. A missing key reads as 0, that is, long begun, so it
// fails the checks for coming goods.
int64_t timeOf(const nlohmann::json& goods, const char* key) {
    return std::stoll(goods.value(key, std::string("0")));
}
double priceOf(const nlohmann::json& goods) {
    return std::stod(goods.value("price", std::string("0")));
}
// As sets, two lists are equal when they hold the same ids, whatever their order and however often
// one repeats. The checks below rest on this to tell a filter from a sort.
std::set<std::string> idsOf(const Goods& goods) {
    std::set<std::string> ids;
    for (const auto& item : goods) {
        ids.insert(item.value("goods_id", ""));
    }
    return ids;
}

// A parameter's effect: the list without it, the list with it, and what must hold between them.
struct Case {
    // A label for the failure message; the requests are made from the two routes alone.
    const char* parameter;
    // This is the list to compare with, not always one free of the parameter: a "shops" case names
    // both malls here and one of them in the other route.
    std::string without;
    std::string with;
    // Called with both lists fetched in full and the shop's time read after them.
    std::function<void(const Goods& without, const Goods& with, int64_t now)> check;
};

// The list with the parameter is another than the one without, and each goods of it passes.
std::function<void(const Goods&, const Goods&, int64_t)> narrows(std::function<bool(const nlohmann::json&)> passes) {
    // The test is captured by copy, since the returned function is kept in a Case and runs after
    // this call has ended. An empty list fails first, as the loop would pass it without looking at
    // a goods.
    return [passes](const Goods& without, const Goods& with, int64_t) {
        EXPECT_FALSE(with.empty());
        // The new list need not lie within the old one. That lets a case compare two tags or two
        // keywords, where neither list holds the other.
        EXPECT_NE(idsOf(with), idsOf(without)) << "the parameter changes the list";
        for (const auto& goods : with) {
            EXPECT_TRUE(passes(goods)) << nameOf(goods);
        }
    };
}

// Checks a sort by its key, neighbour by neighbour. The comparisons passed in allow equal keys:
// 30, 30, 45 passes with less_equal and fails with greater_equal at the last pair. Keys travel as
// double, which holds times in seconds exactly.
std::function<void(const Goods&, const Goods&, int64_t)> ordered(std::function<bool(double, double)> inOrder,
                                                                 std::function<double(const nlohmann::json&)> key) {
    return [inOrder, key](const Goods& without, const Goods& with, int64_t) {
        // A sort may neither drop nor add goods, so the ids must agree before the order is looked
        // at.
        EXPECT_EQ(idsOf(with), idsOf(without)) << "the same goods in another order";
        for (size_t at = 1; at < with.size(); ++at) {
            EXPECT_TRUE(inOrder(key(with[at - 1]), key(with[at]))) << nameOf(with[at - 1]) << ", " << nameOf(with[at]);
        }
    };
}

// GoogleTest builds this anew for each test, so every test gets a shop user and a mall map of its
// own.
class RouteParametersTest : public ::testing::Test {
protected:
    // Runs the cases in turn, asking for the list without the parameter first. The trace names the
    // parameter and its route, and the checks do not stop at a failure, so one run reports every
    // case that fails.
    void check(const std::vector<Case>& cases) {
        for (const Case& each : cases) {
            SCOPED_TRACE(std::string(each.parameter) + ": " + each.with);
            Goods without = shop.allPages(each.without);
            Goods with = shop.allPages(each.with);
            each.check(without, with, shop.now());
        }
    }
    // A list of goods made for women alone, or for men alone, by the words of their names.
    static bool forWomenAlone(const nlohmann::json& goods) { return carries(goods, "女") && !carries(goods, "男"); }
    // Goods naming both or neither of the two words are for everyone and belong in either list. So
    // "sex/1" is checked by the absence of goods for women alone, and "sex/2" by the absence of
    // goods for men alone.
    static bool forMenAlone(const nlohmann::json& goods) { return carries(goods, "男") && !carries(goods, "女"); }

    ShopUser shop;
    // Shop id to mall id, for the cases that check "shops": a goods names its shop, not its mall.
    std::map<std::string, std::string> malls = mallsOfShops();
};

TEST_F(RouteParametersTest, TheFilteredFeedsHonourEveryParameter) {
    // A route is a run of name and value pairs, so most cases append theirs. The feed already
    // holds "is_yugao" and "tag_id", so the cases for those two spell the route out instead.
    const std::string feed = "Goods/getTagGoodsList_v1/is_yugao/0/tag_id/0";
    // Holds status and list fixed on both sides of a case, so that the parameter between them is
    // the one difference.
    const std::string onSale = "/status/1/is_recommend/1";
    // The sort cases pin down what the rule means: by price, rule 2 is cheapest first and rule 1
    // dearest first; type 6 with rule 1 puts the latest start first. They ask for "is_recommend/0"
    // to sort both lists as one.
    check({
        {"tag_id", feed + onSale, "Goods/getTagGoodsList_v1/is_yugao/0/tag_id/1201" + onSale,
         narrows([](const auto& goods) { return carries(goods, "连衣裙"); })},
        {"channels", feed + onSale, feed + "/channels/601" + onSale,
         narrows([](const auto& goods) { return !carries(goods, "裙"); })},
        {"keyword_name", feed + onSale, feed + "/keyword_name/羽绒服" + onSale,
         narrows([](const auto& goods) { return carries(goods, "羽绒服"); })},
        {"is_hot", feed + onSale, feed + "/is_hot/1" + onSale,
         narrows([](const auto& goods) { return goods.value("is_hot", "") == "1"; })},
        {"is_new", feed + onSale, feed + "/is_new/1" + onSale,
         // The fixtures' moment is 09:00 in Beijing: new today, since its midnight.
         narrows([this](const auto& goods) { return timeOf(goods, "start_time") >= shop.now() - 9 * 3600; })},
        {"sex 1", feed + onSale, feed + "/sex/1" + onSale,
         narrows([](const auto& goods) { return !forWomenAlone(goods); })},
        {"sex 2", feed + onSale, feed + "/sex/2" + onSale,
         narrows([](const auto& goods) { return !forMenAlone(goods); })},
        {"shops Tmall", feed + "/shops/441981,337590" + onSale, feed + "/shops/337590" + onSale,
         narrows([this](const auto& goods) { return malls.at(goods.value("shop_id", "")) == TmallMall; })},
        {"shops Taobao", feed + "/shops/441981,337590" + onSale, feed + "/shops/441981" + onSale,
         narrows([this](const auto& goods) { return malls.at(goods.value("shop_id", "")) == TaobaoMall; })},
        {"status", feed + "/status/1", feed + "/status/2",
         [](const Goods&, const Goods& with, int64_t now) {
             EXPECT_FALSE(with.empty());
             for (const auto& goods : with) {
                 // Strictly later: a goods whose sale starts at this very second is no longer
                 // coming.
                 EXPECT_GT(timeOf(goods, "start_time"), now) << nameOf(goods) << " is coming";
             }
         }},
        {"is_yugao", feed + "/status/2", "Goods/getTagGoodsList_v1/is_yugao/1/tag_id/0/status/1",
         [](const Goods&, const Goods& with, int64_t) {
             // An empty list is the right answer here, so narrows() cannot serve: it demands at
             // least one goods.
             EXPECT_TRUE(with.empty()) << "advance notices only";
         }},
        {"is_recommend", feed + "/status/1/is_recommend/1", feed + "/status/1/is_recommend/0",
         [this, feed](const Goods& first, const Goods& both, int64_t) {
             // A case holds two lists and this rule needs three, so the second is fetched here.
             // With 12 goods in the first list and 7 in the second, "is_recommend/0" must give 19.
             Goods second = shop.allPages(feed + "/status/1/is_recommend/2");
             EXPECT_EQ(both.size(), first.size() + second.size()) << "0 asks for both lists";
         }},
        {"sort_type 2, sort_rule 2", feed + "/status/1/is_recommend/0",
         feed + "/status/1/is_recommend/0/sort_type/2/sort_rule/2", ordered(std::less_equal<double>(), priceOf)},
        {"sort_type 2, sort_rule 1", feed + "/status/1/is_recommend/0",
         feed + "/status/1/is_recommend/0/sort_type/2/sort_rule/1", ordered(std::greater_equal<double>(), priceOf)},
        {"sort_type 6", feed + "/status/1/is_recommend/0", feed + "/status/1/is_recommend/0/sort_type/6/sort_rule/1",
         ordered(std::greater_equal<double>(), [](const auto& goods) { return double(timeOf(goods, "start_time")); })},
    });
}

// A keyword followed by name gets an id of its own; its list, asked by that id, holds its goods
// alone, and the follow list counts them.
TEST_F(RouteParametersTest, AFollowedKeywordListsItsGoodsByItsIdAndIsCounted) {
    // Changes travel as a JSON array in base64 within the route. Type 4 names the keyword by its
    // text, and status 1 follows it.
    std::string change = R"([{"type": "4", "content": "羽绒服", "status": "1"}])";
    shop.get("Subscribe/batchDealSubscribe/data/" + kit::base64Encode(change));
    // The list is copied out of the reply, so the iterator found in it below stays valid through
    // the later requests.
    nlohmann::json follows = shop.get("Subscribe/getAllUserFollowList_v1")["data"]["keywords"];
    auto keyword = std::find_if(follows.begin(), follows.end(),
                                [](const auto& one) { return one.value("keyword_name", "") == "羽绒服"; });
    // Stops the test here, as the lines below read through the iterator.
    ASSERT_NE(keyword, follows.end());
    std::string id = keyword->value("keyword_id", "");
    Goods listed;
    // The goods are spread over two states and two lists. All four are gathered, in this order,
    // because the keyword's count takes in the coming goods too and its first name is that of the
    // first goods met this way.
    for (const char* stage : {"1/is_recommend/1", "1/is_recommend/2", "2/is_recommend/1", "2/is_recommend/2"}) {
        Goods page =
            shop.allPages("Goods/getTagGoodsList_v1/is_yugao/0/tag_id/0/keyword_id/" + id + "/status/" + stage);
        listed.insert(listed.end(), page.begin(), page.end());
    }
    ASSERT_FALSE(listed.empty());
    for (const auto& goods : listed) {
        EXPECT_TRUE(carries(goods, "羽绒服")) << nameOf(goods);
    }
    // The count comes as text. It is compared with the sum of the four lists, not with the number
    // of different goods.
    EXPECT_EQ(keyword->value("valid_num", ""), std::to_string(listed.size()));
    EXPECT_EQ(keyword->value("first_name", ""), nameOf(listed.front()));
    // The route still says "tag_id/0", which without a keyword lists the whole feed. An unknown id
    // must not fall back to that.
    EXPECT_TRUE(shop.allPages("Goods/getTagGoodsList_v1/is_yugao/0/tag_id/0/keyword_id/999999/status/1").empty())
        << "an id no followed keyword has lists nothing";
}

TEST_F(RouteParametersTest, TheSearchHonoursEveryParameter) {
    // A search needs a keyword, so there is no list without one: the keyword case compares with a
    // search for another word, 款.
    const std::string search = "Goods/getSearchKeywordsGoodsList_v2/keyword_name/羽绒服";
    check({
        {"keyword_name", "Goods/getSearchKeywordsGoodsList_v2/keyword_name/款/status/1", search + "/status/1",
         narrows([](const auto& goods) { return carries(goods, "羽绒服"); })},
        {"sex 1", search + "/status/1", search + "/status/1/sex/1",
         narrows([](const auto& goods) { return !forWomenAlone(goods); })},
        {"sex 2", search + "/status/1", search + "/status/1/sex/2",
         narrows([](const auto& goods) { return !forMenAlone(goods); })},
        {"shops", "Goods/getSearchKeywordsGoodsList_v2/keyword_name/套装/status/1/shops/441981,337590",
         "Goods/getSearchKeywordsGoodsList_v2/keyword_name/套装/status/1/shops/441981",
         narrows([this](const auto& goods) { return malls.at(goods.value("shop_id", "")) == TaobaoMall; })},
        {"is_yugao", search + "/status/1", search + "/status/1/is_yugao/1",
         [](const Goods& without, const Goods& with, int64_t) {
             // The same search must find goods without the parameter, or the empty list below
             // would show nothing about it.
             EXPECT_FALSE(without.empty());
             EXPECT_TRUE(with.empty()) << "advance notices only: none on sale";
         }},
        {"status", search + "/status/1", search + "/status/2/is_yugao/1",
         [](const Goods&, const Goods& with, int64_t now) {
             // Both routes differ in two parameters here, since the case above shows that advance
             // notices have nothing on sale: coming goods are asked for by the two together.
             EXPECT_FALSE(with.empty());
             for (const auto& goods : with) {
                 EXPECT_GT(timeOf(goods, "start_time"), now) << nameOf(goods);
             }
         }},
        {"sort_type 5", search + "/status/1", search + "/status/1/sort_type/5/sort_rule/1",
         ordered(std::greater_equal<double>(),
                 [](const auto& goods) { return std::stod(goods.value("collection_num", std::string("0"))); })},
    });
}

TEST_F(RouteParametersTest, AHomeChannelHonoursItsTagStatusGenderAndMalls) {
    const std::string channel = "Goods/getTagGoodsList_v1/tag_id/15";
    // The tag case sets one channel against another, as each list has a tag. The malls case
    // compares within tag 48, whose route without "shops" takes in every mall.
    check({
        {"tag_id", "Goods/getTagGoodsList_v1/tag_id/48/status/1", channel + "/status/1",
         narrows([](const auto& goods) { return goods["goods_tag"][0].value("tag_name", "") == "鞋包"; })},
        {"sex", channel + "/status/1", channel + "/status/1/sex/2",
         narrows([](const auto& goods) { return !forMenAlone(goods); })},
        {"shops", "Goods/getTagGoodsList_v1/tag_id/48/status/1",
         "Goods/getTagGoodsList_v1/tag_id/48/status/1/shops/441981",
         narrows([this](const auto& goods) { return malls.at(goods.value("shop_id", "")) == TaobaoMall; })},
    });
}

TEST_F(RouteParametersTest, TheHotAndReminderTabsHonourTheStoredGender) {
    // The gender is sent in the route here as well. The reminder case stays within the second list
    // on both sides.
    check({
        {"hot sex", "Goods/getTagGoodsList_v1/tag_id/76/status/1", "Goods/getTagGoodsList_v1/tag_id/76/status/1/sex/1",
         narrows([](const auto& goods) { return !forWomenAlone(goods); })},
        {"reminder sex", "Goods/getTagGoodsList_v1/tag_id/55/status/1/is_recommend/2",
         "Goods/getTagGoodsList_v1/tag_id/55/status/1/is_recommend/2/sex/2",
         narrows([](const auto& goods) { return !forMenAlone(goods); })},
    });
}

// The hot words come a page at a time, as many as asked.
TEST_F(RouteParametersTest, TheHotWordsComeAsManyAsAskedPageByPage) {
    for (const char* asked : {"0", "1"}) {
        SCOPED_TRACE(std::string("is_hot_only ") + asked);
        std::string words = std::string("GoodsAbout/getHotSearchKeywords/is_hot_only/") + asked;
        nlohmann::json all = shop.get(words)["data"];
        // The second page is compared with the fourth word, so there must be at least four; with
        // three to a page, page 2 starts at index (2 - 1) * 3 = 3.
        ASSERT_GT(all.size(), 4u);
        nlohmann::json first = shop.get(words + "/page/1/limit/3")["data"];
        nlohmann::json second = shop.get(words + "/page/2/limit/3")["data"];
        // The size is settled before the first word is read.
        ASSERT_EQ(first.size(), 3u);
        EXPECT_EQ(first[0], all[0]);
        EXPECT_EQ(second[0], all[3]) << "the page after";
    }
}

// The articles tab's mark counts the articles published after the phone last opened the tab.
TEST_F(RouteParametersTest, TheArticlesMarkCountsTheArticlesPublishedSinceThePhoneLastLooked) {
    nlohmann::json newest = shop.get("Fx/getArticleList/channel_id/0/page/1/limit/3")["data"];
    // Three are needed, as the third article's time is used below.
    ASSERT_EQ(newest.size(), 3u);
    // Asks for the count as a phone that last looked at the given time. A reply without the count
    // gives -1, which no expectation takes for "none new".
    auto unseen = [&](const std::string& since) {
        return shop.get("Device/getDeviceInfo/deviceId/d1/articleLastCTime/" + since)["data"].value("article_new_count",
                                                                                                    -1);
    };
    // An article published at the very time given counts as seen, so the newest one's own time
    // leaves nothing new.
    EXPECT_EQ(unseen(newest[0].value("create_time", "")), 0) << "seen since the newest";
    EXPECT_EQ(unseen(newest[2].value("create_time", "")), 2) << "the two newer than the third";
    EXPECT_GT(unseen("0"), 3) << "never looked: every article";
}

// A channel, shop or keyword counts its followers, every user's follow among them.
TEST_F(RouteParametersTest, AFollowCountsAmongTheFollowersForEveryone) {
    // Reads one channel's and one keyword's count by their places in the follow list, so the test
    // depends on the order of the fixtures' channels and keywords.
    auto followers = [&](const std::string& sign) {
        nlohmann::json list = shop.getAs(sign, "Subscribe/getAllUserFollowList_v1")["data"];
        return std::make_pair(list["channel"][1]["sub"][1].value("followed_num", ""),
                              list["keywords"][0].value("followed_num", ""));
    };
    auto before = followers("");
    std::string changes =
        R"([{"type": "1", "content": "602", "status": "1"}, {"type": "3", "content": "5021", "status": "2"}])";
    // One request carries both changes, a follow (status 1) and an unfollow (status 2). It is sent
    // under a sign of its own, so the counts read afterwards must include a follow made by someone
    // else.
    shop.getAs("another-user-sign", "Subscribe/batchDealSubscribe/data/" + kit::base64Encode(changes));
    auto after = followers(devserver_tests::Xiaoman);
    // The counts are compared with those before, so the test does not depend on how many followers
    // the fixtures start with.
    EXPECT_EQ(std::stoll(after.first), std::stoll(before.first) + 1) << "零食茶饮 gained a follower";
    EXPECT_EQ(std::stoll(after.second), std::stoll(before.second) - 1) << "雪地靴 lost the one it had from the start";
}

TEST_F(RouteParametersTest, ATabPageListsItsTagsGoodsWithinItsFootprint) {
    const std::string tab = "Goods/getTagGoodsList_v1/tag_id/2101/status/1/is_recommend/1";
    // The keyword case checks the shop again as well as the word: the keyword must narrow the
    // tab's goods, not replace them with a search of all goods.
    check({
        {"tag_id", "Goods/getTagGoodsList_v1/tag_id/99999/status/1/is_recommend/1", tab,
         narrows([](const auto& goods) { return goods.value("shop_id", "") == "10086"; })},
        {"keyword_name", tab, tab + "/keyword_name/羽绒服",
         narrows([](const auto& goods) { return carries(goods, "羽绒服") && goods.value("shop_id", "") == "10086"; })},
    });
}

TEST_F(RouteParametersTest, ANoticeSlotListsTheGoodsOfItsTimesAndMallsByTheirState) {
    nlohmann::json slots = shop.get("Basis/getPredictionList")["data"];
    // The fullest slot is taken to give the filters goods to work on. Counts are text and are
    // compared as numbers, since as text "9" would come after "12".
    nlohmann::json slot = *std::max_element(slots.begin(), slots.end(), [](const auto& left, const auto& right) {
        return std::stoll(left.value("count", "0")) < std::stoll(right.value("count", "0"));
    });
    std::string start = slot.value("start_time", "");
    std::string stop = slot.value("stop_time", "");
    std::string list = "Goods/getPridictionGoodsList/start_time/" + start + "/stop_time/" + stop;
    // The same start with a stop 86400 seconds, one day, later: a wider span that must take in
    // goods the slot leaves out.
    std::string wholeDay =
        "Goods/getPridictionGoodsList/start_time/" + start + "/stop_time/" + std::to_string(std::stoll(start) + 86400);
    // A slot's stop is not part of it: a goods starting at exactly that second fails the first
    // case. Capturing by reference is enough, as the checks run before this call returns.
    check({
        {"stop_time", wholeDay + "/status/1", list + "/status/1",
         narrows([&](const auto& goods) { return timeOf(goods, "start_time") < std::stoll(stop); })},
        {"shops", list + "/status/1/shops/441981,337590", list + "/status/1/shops/337590",
         narrows([this](const auto& goods) { return malls.at(goods.value("shop_id", "")) == TmallMall; })},
    });
}

} // namespace

} // namespace route_parameters_test
