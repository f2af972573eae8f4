// Every route of the local server that pages a list answers a page or limit out of range (huge,
// zero, negative, not a number) with an empty page, or the "no more" refusal the route gives past
// its end, and goes on answering.
#include "LocalServerTest.h"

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

} // namespace

} // namespace paging_test
