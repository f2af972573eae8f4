// A local server whose fixture files someone has damaged: a value of the wrong type, a list nested
// far deeper than any reply, a file served as it is. Each route made from such a file answers a 500
// that names the file, and the server goes on answering the others.
#include "DevServer.h"

#include "TempFolder.h"

#include "kit/base/Digest.h"
#include "kit/base/Files.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <string>

namespace damaged_fixture_test {

namespace {

const devserver::SigningKeys Keys{"pre1", "suf2"};
constexpr const char* Timestamp = "1797037200";

std::string deepList(size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

class DamagedFixtureTest : public ::testing::Test {
protected:
    // The server's fixtures, copied, with `relative` holding `text`.
    void damage(const std::string& relative, const std::string& text) {
        ASSERT_TRUE(kit::writeFileAtomically(m_fixtures.path() / relative, text)) << relative;
    }
    void SetUp() override {
        std::filesystem::copy(DEVSERVER_FIXTURES, m_fixtures.path(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }
    void start() {
        devserver::Options options;
        options.keys = Keys;
        options.fixtures = m_fixtures.path();
        m_server = std::make_unique<devserver::DevServer>(options);
        ASSERT_TRUE(m_server->start());
        m_client = std::make_unique<httplib::Client>(m_server->baseUrl());
    }
    // A signed GET of an API route whose pairs' values, in key order, are `values`.
    httplib::Result getSigned(const std::string& routeAndPairs, const std::string& values) {
        std::string sign = kit::sha1Hex(Keys.prefix + values + Timestamp + Keys.suffix);
        return m_client->Get("/index.php/Mobile/" + routeAndPairs,
                             httplib::Headers{{"timestamp", Timestamp}, {"usersign", ""}, {"sign", sign}});
    }

    testing_support::TempFolder m_fixtures;
    std::unique_ptr<devserver::DevServer> m_server;
    std::unique_ptr<httplib::Client> m_client;
};

TEST_F(DamagedFixtureTest, ARouteMadeFromADamagedFileAnswers500NamingItAndTheServerGoesOn) {
    struct Case {
        const char* file;
        std::string text;
        const char* route;
        const char* values;
    };
    const Case cases[] = {
        // Read when the routes are set up.
        {"api/Goods/getTagGoodsList_v1.json", deepList(100000), "Goods/getTagGoodsList_v1/limit/40", "40"},
        // Read when the routes are set up: a value of the wrong type, which ends the setting up
        // before any of the file's routes was made.
        {"activities/activities.json", R"({"activities": [{"id": "七", "ac_id": 7}]})", "Weijson/getZuListForWs", ""},
        {"activities/activities.json", R"({"activities": [{"id": "七", "ac_id": 7}]})", "WsApp/getReportInfo", ""},
        // Read when a request comes: a menu id that is a number.
        {"union/ws_menu.json", R"({"menus": [{"id": 7, "title": "高效加群"}]})", "WsApp/getWsMenu/ids/7", "7"},
        // Served as it is.
        {"api/AppFunc/statisGoods.json", deepList(5000), "AppFunc/statisGoods", ""},
    };
    for (const Case& each : cases) {
        damage(each.file, each.text);
    }
    start();
    for (const Case& each : cases) {
        SCOPED_TRACE(each.file);
        auto result = getSigned(each.route, each.values);
        ASSERT_TRUE(result) << "the server is still there";
        EXPECT_EQ(result->status, 500);
        EXPECT_NE(result->body.find(each.file), std::string::npos) << result->body;
    }
    auto sound = getSigned("Basis/getPredictionList", "");
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->status, 200);
}

// One fixture file of each set of routes, with a value of the wrong type where the routes look for
// a list or an object, and a route made from it.
struct WrongType {
    const char* name;
    const char* file;
    const char* text;
    const char* route;
    const char* values;
};

// A channel of more articles than its ids can number.
std::string channelOfArticles(size_t count) {
    std::string articles;
    for (size_t number = 0; number < count; ++number) {
        articles += std::string(number ? "," : "") + R"({"title": "文章", "text": "正文"})";
    }
    return R"({"channels": [{"channel_id": "1", "articles": [)" + articles + "]}]}";
}
const std::string TooManyArticles = channelOfArticles(1000);

const WrongType WrongTypes[] = {
    {"channelGoods", "home/channel_goods.json", R"({"channels": [], "goods": []})", "Goods/getTagGoodsList_v1/limit/40",
     "40"},
    {"goodsCatalogue", "goods/catalogue.json", R"({"goods": {"1": {}}})", "Goods/getGoodsDetail", ""},
    {"goodsCatalogueOfSearch", "goods/catalogue.json", R"({"goods": [{"goods_id": "x"}]})",
     "Goods/getSearchKeywordsGoodsList_v2", ""},
    {"headerGoods", "home/header_goods.json", "[]", "Goods/getRecommendGoods", ""},
    {"hotAndReminderGoods", "home/hot_remind_goods.json", "[1]", "Goods/getTagGoodsList_v1/limit/40", "40"},
    {"recommendGoods", "home/recommend_goods.json", "[]", "Goods/getTjGoodsList", ""},
    {"accounts", "accounts.json", R"({"accounts": {"uid": 10001}})", "ScoreTask/getTaskList", ""},
    {"addresses", "addresses.json", R"({"a3f1c9d27e4b8f60": {"address": "上海"}})", "ScoreTask/getAddress", ""},
    {"feedGoods", "feeds/feed_goods.json", R"({"feeds": {}})", "Goods/getTagGoodsList_v1/limit/40", "40"},
    {"tabGoods", "feeds/tab_goods.json", R"({"default": []})", "Goods/getTagGoodsList_v1/limit/40", "40"},
    {"feedTags", "feeds/feed_tags.json", "[]", "Subscribe/getTagListByChannel/channel_id/12", "12"},
    {"searchKeywords", "feeds/search_keywords.json", "{}", "GoodsAbout/getHotSearchKeywords", ""},
    {"giftMall", "api/ScoreTask/getRewardGiftList.json", R"({"errno": 0, "data": {}})", "ScoreTask/getRewardGiftList",
     ""},
    {"attentionGoods", "watch/attention_goods.json", R"({"goods": {}})", "Goods/getUserAttentionGoods", ""},
    {"noticeSlots", "api/Basis/getPredictionList.json", R"({"errno": 0, "data": {}})", "Basis/getPredictionList", ""},
    {"sellers", "union/sellers.json", R"({"sellers": {}})", "WsApp/getWeixinList", ""},
    {"sellerMenus", "union/ws_menu.json", R"({"menus": {}})", "WsApp/getWsMenu/ids/7", "7"},
    {"articles", "articles/article_feed.json", R"({"channels": [{"channel_id": "1", "articles": "文章"}]})",
     "Fx/getArticleList", ""},
    {"articlesBeyondTheirIds", "articles/article_feed.json", TooManyArticles.c_str(), "Fx/getArticleList", ""},
    {"articleChannels", "articles/article_feed.json", R"({"channels": {}})", "WsApp/getArticleChannelList", ""},
    {"articleAboutWhatNoCommentIs", "articles/article_feed.json",
     R"({"channels": [{"channel_id": "1", "articles": [{"title": "文章", "text": "正文", "about": ["好价"]}]}]})",
     "Fx/getArticleList", ""},
    {"activities", "activities/activities.json", R"({"activities": {}})", "Weijson/getZuListForWs", ""},
};

class DamagedFixtureTable : public DamagedFixtureTest, public testing::WithParamInterface<WrongType> {};

TEST_P(DamagedFixtureTable, AValueOfTheWrongTypeAnswers500NamingTheFile) {
    const WrongType& damaged = GetParam();
    damage(damaged.file, damaged.text);
    start();
    auto result = getSigned(damaged.route, damaged.values);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 500) << result->body;
    EXPECT_NE(result->body.find(damaged.file), std::string::npos) << result->body;
}

INSTANTIATE_TEST_SUITE_P(RouteSets, DamagedFixtureTable, testing::ValuesIn(WrongTypes),
                         [](const testing::TestParamInfo<WrongType>& info) { return std::string(info.param.name); });

TEST_F(DamagedFixtureTest, TheActivityPagesAUserReachesAreServedWithoutASignature) {
    start();
    for (const char* page : {"Weitpl/getHP?userId=10001",
                             "Weitpl/redEnlpActivityList?user_id=10001&platform=iOS&my_list=1&inapp=2&flag=1"}) {
        auto result = m_client->Get(std::string("/index.php/Mobile/") + page);
        ASSERT_TRUE(result) << page;
        EXPECT_EQ(result->status, 200) << page;
        EXPECT_EQ(result->get_header_value("Content-Type"), "text/html; charset=utf-8") << page;
        EXPECT_EQ(result->body.find("签名错误"), std::string::npos) << page;
    }
    EXPECT_NE(m_client->Get("/index.php/Mobile/Weitpl/getHP?userId=10001")->body.find("赚体力"), std::string::npos);
}

} // namespace

} // namespace damaged_fixture_test
