// Every route of the local server that pages a list answers a page or limit out of range (huge,
// zero, negative, not a number) with an empty page, or the "no more" refusal the route gives past
// its end, and goes on answering. A list the app pages with the paging key of the last goods it was
// sent starts its next page right after that goods, whatever left the list meanwhile.
#include "LocalServerTest.h"
#include "ShopUser.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace paging_test {

namespace {

class PagingTest : public devserver_tests::LocalServerTest {
protected:
    void SetUp() override { startServerTakingEveryRequest(); }
    nlohmann::json get(const std::string& routeAndPairs) {
        return json(
            m_client->Get("/index.php/Mobile/" + routeAndPairs, httplib::Headers{{"usersign", "a3f1c9d27e4b8f60"}}));
    }
};

TEST_F(PagingTest, APageOrLimitOutOfRangeGetsAnEmptyPageAndTheServerGoesOn) {
    struct List {
        std::string route;
        // The recommend feed and the best sellers set their own page size.
        bool readsLimit = true;
    };
    const std::vector<List> lists = {
        {"Goods/getTagGoodsList_v1/tag_id/12/status/1"},
        {"Goods/getTagGoodsList_v1/tag_id/76/status/1"},
        {"Goods/getTagGoodsList_v1/tag_id/55/status/1/is_recommend/2"},
        {"Goods/getTagGoodsList_v1/tag_id/0/is_yugao/0/status/1/is_recommend/1"},
        {"Goods/getTagGoodsList_v1/tag_id/3411/status/1/is_recommend/1"},
        {"Goods/getSearchKeywordsGoodsList_v2/keyword_name/保温/status/1"},
        {"Goods/getSearchKeywordsGoodsList_v2/keyword_name/连衣裙/status/1"},
        {"Goods/getUserAttentionGoods/type/0"},
        {"Goods/getTjGoodsList/x/1", false},
        {"Goods/getTaokeHotGoodsList/x/1", false},
        {"Fx/getUserAttention/device_id/d1"},
        {"Fx/getArticleList/channel_id/0"},
        {"Fx/getArticleList/channel_id/33"},
        {"Weijson/getZuListForWs/flag/2/user_id/8"},
        {"WsApp/getWeixinList/x/1"},
        {"ScoreTask/getUserScoreNotesList/type/1"},
    };
    const std::vector<std::string> outOfRange = {"page/9223372036854775807/limit/2",
                                                 "page/9223372036854775807",
                                                 "page/4611686018427387904/limit/4",
                                                 "page/0/limit/40",
                                                 "page/-1/limit/40",
                                                 "page/-9223372036854775807/limit/40",
                                                 "page/1/limit/0",
                                                 "page/1/limit/-40",
                                                 "page/1/limit/9223372036854775807",
                                                 "page/二/limit/40",
                                                 "page/1/limit/4x",
                                                 "page/99999999999999999999/limit/40"};
    for (const auto& list : lists) {
        ASSERT_GT(get(list.route + "/page/1/limit/40")["data"].size(), 0u) << list.route << " lists something";
        for (const auto& pairs : outOfRange) {
            if (!list.readsLimit && pairs.rfind("page/1/", 0) == 0) {
                continue;
            }
            SCOPED_TRACE(list.route + "/" + pairs);
            nlohmann::json reply = get(list.route + "/" + pairs);
            ASSERT_TRUE(reply.is_object()) << "an answer in the envelope";
            if (reply.value("errno", -1) == 0) {
                EXPECT_TRUE(reply["data"].empty()) << reply.dump();
            } else {
                EXPECT_EQ(reply.value("errno", -1), 9001) << reply.dump();
            }
        }
    }
}

// The goods ids of a list's page as `sign` asks for it with the paging key `key` ("0": none).
std::vector<std::string> idsOnPage(devserver_tests::ShopUser& shop, const std::string& sign, const std::string& list,
                                   int page, const std::string& key) {
    std::vector<std::string> ids;
    nlohmann::json reply =
        shop.getAs(sign, list + "/page/" + std::to_string(page) + "/limit/40/last_create_time_gid/" + key);
    for (const auto& goods : reply.value("data", nlohmann::json::array())) {
        ids.push_back(goods.value("goods_id", ""));
    }
    return ids;
}

// The goods ids of the whole list as it stands at the moment, page by page.
std::vector<std::string> wholeList(devserver_tests::ShopUser& shop, const std::string& sign, const std::string& list) {
    std::vector<std::string> ids;
    for (int page = 1; page < 50; ++page) {
        std::vector<std::string> more = idsOnPage(shop, sign, list, page, "0");
        if (more.empty()) {
            break;
        }
        ids.insert(ids.end(), more.begin(), more.end());
    }
    return ids;
}

// What happens to a person's list between its first and second page.
enum class Meanwhile { DislikesOneOfPageOne, DislikesTheLastOfPageOne, OneOfPageOneLeavesTheState };

// A dislike on page 1, or a goods of page 1 leaving the state asked (its sale ended, or, in the
// reminder list of coming sales, begun), moves no goods past the next page: the page asked with page
// 1's key starts right after page 1's last goods as the list now stands, or, when that goods has
// left, with the goods that followed it. A key no goods carries, and none, page by "page".
TEST(PagingByKeyTest, TheNextPageStartsRightAfterTheGoodsCarryingTheKeyWhateverLeftTheList) {
    struct KeyedList {
        const char* name;
        std::string list;
        // Hours after the fixtures' moment when a goods of page 1 has left the state asked, and page
        // 1's last goods not.
        int64_t hoursTillOneLeaves;
    };
    const std::vector<KeyedList> lists = {
        {"home channel", "Goods/getTagGoodsList_v1/tag_id/15/status/1/sort_type/1/sort_rule/1", 24},
        {"another home channel", "Goods/getTagGoodsList_v1/tag_id/12/status/1/sort_type/1/sort_rule/1", 48},
        {"reminder tab", "Goods/getTagGoodsList_v1/tag_id/55/status/1/sort_type/1/sort_rule/1/is_recommend/2", 1},
        {"filtered feed's other list",
         "Goods/getTagGoodsList_v1/channels/3/is_yugao/0/status/1/sort_type/1/sort_rule/1/is_recommend/2", 24},
        {"filtered feed by price", "Goods/getTagGoodsList_v1/tag_id/0/is_yugao/0/status/1/sort_type/2/sort_rule/2", 24},
        {"filtered feed by attention",
         "Goods/getTagGoodsList_v1/tag_id/902/is_yugao/0/status/1/sort_type/5/sort_rule/1", 48},
        {"tab page", "Goods/getTagGoodsList_v1/tag_id/2101/status/1/is_recommend/1", 24},
    };
    for (const KeyedList& keyed : lists) {
        devserver_tests::ShopUser shop;
        for (Meanwhile meanwhile : {Meanwhile::DislikesOneOfPageOne, Meanwhile::DislikesTheLastOfPageOne,
                                    Meanwhile::OneOfPageOneLeavesTheState}) {
            std::string sign = "pager-" + std::to_string(static_cast<int>(meanwhile));
            SCOPED_TRACE(std::string(keyed.name) + ", meanwhile " + std::to_string(static_cast<int>(meanwhile)));
            shop.setNow(devserver::FixtureMoment);
            nlohmann::json first = shop.getAs(sign, keyed.list + "/page/1/limit/40/last_create_time_gid/0")["data"];
            ASSERT_EQ(first.size(), 40u);
            std::string last = first.back().value("goods_id", "");
            std::string key = first.back().value("last_create_time_gid", "");
            std::vector<std::string> byPage = idsOnPage(shop, sign, keyed.list, 2, "0");
            ASSERT_FALSE(byPage.empty());
            EXPECT_EQ(idsOnPage(shop, sign, keyed.list, 2, key), byPage) << "nothing left: the key and page agree";
            EXPECT_EQ(idsOnPage(shop, sign, keyed.list, 2, "12345"), byPage) << "a key no goods carries";

            std::string followed = byPage.front();
            switch (meanwhile) {
            case Meanwhile::DislikesOneOfPageOne:
                shop.getAs(sign, "Goods/addDislike/goods_id/" + first[0].value("goods_id", "") + "/dis_id/2");
                break;
            case Meanwhile::DislikesTheLastOfPageOne:
                shop.getAs(sign, "Goods/addDislike/goods_id/" + last + "/dis_id/2");
                break;
            case Meanwhile::OneOfPageOneLeavesTheState:
                shop.passSeconds(keyed.hoursTillOneLeaves * 3600);
                break;
            }
            std::vector<std::string> now = wholeList(shop, sign, keyed.list);
            auto lastNow = std::find(now.begin(), now.end(), last);
            auto start = lastNow != now.end() ? lastNow + 1 : std::find(now.begin(), now.end(), followed);
            ASSERT_NE(start, now.end());
            std::vector<std::string> expected(start, start + std::min<std::ptrdiff_t>(40, now.end() - start));
            if (meanwhile == Meanwhile::OneOfPageOneLeavesTheState) {
                ASSERT_NE(lastNow, now.end()) << "page 1's last goods is still listed";
                ASSERT_TRUE(std::any_of(first.begin(), first.end(), [&](const nlohmann::json& goods) {
                    return std::find(now.begin(), now.end(), goods.value("goods_id", "")) == now.end();
                })) << "a goods of page 1 has left";
            }
            EXPECT_EQ(idsOnPage(shop, sign, keyed.list, 2, key), expected);
        }
    }
}

} // namespace

} // namespace paging_test
