// The local server for an app on the real clock: given a now other than the fixtures' moment, every
// time it serves stands around that now as the fixtures' times stand around their moment, and
// nothing else in its replies changes; its hot keywords each find goods.
#include "LocalServerTest.h"

#include "FixtureTimes.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace fixture_times_test {

namespace {

using devserver::FixtureMoment;

// Five days, three hours and seven minutes after the fixtures' moment.
constexpr int64_t Later = FixtureMoment + 5 * 86400 + 3 * 3600 + 7 * 60;
constexpr int64_t Shift = Later - FixtureMoment;
// Paging markers of the goods feeds count down from near the moment but are no times.
const std::set<std::string> Markers = {"last_create_time_gid"};

int64_t number(const nlohmann::json& value) {
    if (value.is_number_integer()) {
        return value.get<int64_t>();
    }
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos ? std::stoll(text) : 0;
    }
    return 0;
}

bool nearTheMoment(const nlohmann::json& value) {
    return std::abs(number(value) - FixtureMoment) < 30 * 86400;
}

// What differs between a reply of the server at the moment and the same reply of the server at
// Later, leaf by leaf: the times moved by Shift, and whatever else differs (named by its path).
struct Difference {
    int moved = 0;
    std::vector<std::string> otherwise;

    void compare(const nlohmann::json& atMoment, const nlohmann::json& later, const std::string& path) {
        if (atMoment.is_object() && later.is_object() && atMoment.size() == later.size()) {
            for (auto item = atMoment.begin(); item != atMoment.end(); ++item) {
                compare(*item, later.value(item.key(), nlohmann::json()), path + "/" + item.key());
            }
            return;
        }
        if (atMoment.is_array() && later.is_array() && atMoment.size() == later.size()) {
            for (size_t at = 0; at < atMoment.size(); ++at) {
                compare(atMoment[at], later[at], path + "/" + std::to_string(at));
            }
            return;
        }
        std::string key = path.substr(path.rfind('/') + 1);
        if (atMoment.type() == later.type() && number(atMoment) > 0 && number(later) == number(atMoment) + Shift) {
            ++moved;
        } else if (atMoment != later || (nearTheMoment(atMoment) && !Markers.count(key))) {
            otherwise.push_back(path + ": " + atMoment.dump() + " then " + later.dump());
        }
    }
};

class FixtureTimesTest : public ::testing::Test {
protected:
    void SetUp() override {
        devserver::Options options;
        options.verifySignatures = false;
        options.fixtures = DEVSERVER_FIXTURES;
        m_atMoment = std::make_unique<devserver::DevServer>(options);
        options.now = Later;
        m_later = std::make_unique<devserver::DevServer>(options);
        ASSERT_TRUE(m_atMoment->start());
        ASSERT_TRUE(m_later->start());
    }

    // The reply of an API path, asked as an app whose clock reads `now` asks.
    static nlohmann::json get(const devserver::DevServer& server, const std::string& path, int64_t now) {
        httplib::Client client(server.baseUrl());
        auto result =
            client.Get("/index.php/Mobile/" + path, {{"timestamp", std::to_string(now)}, {"usersign", "s501"}});
        if (!result) {
            return nullptr;
        }
        // The servers' own addresses differ; the replies are compared without them.
        std::string body = result->body;
        for (const std::string& address : {server.baseUrl(), server.shopsUrl()}) {
            for (size_t at = body.find(address); at != std::string::npos; at = body.find(address, at)) {
                body.replace(at, address.size(), "{{SERVER}}");
            }
        }
        return nlohmann::json::parse(body, nullptr, false);
    }
    nlohmann::json later(const std::string& path) const { return get(*m_later, path, Later); }

    std::unique_ptr<devserver::DevServer> m_atMoment;
    std::unique_ptr<devserver::DevServer> m_later;
};

TEST_F(FixtureTimesTest, EveryTimeServedMovesWithTheServersNowAndNothingElseChanges) {
    // Routes answered from the goods pool, from fixture files as they are, from times written in
    // the routes, and from the app's own clock (the activities), which must not move twice.
    const std::vector<std::string> paths = {
        "Goods/getTagGoodsList_v1/tag_id/12/status/1/page/1/limit/40",
        "Goods/getTagGoodsList_v1/tag_id/12/status/2/page/1/limit/40",
        "Goods/getTagGoodsList_v1/tag_id/12",
        "Goods/getTagGoodsList_v1/tag_id/55/status/1/is_recommend/1/page/1/limit/40",
        "Goods/getTagGoodsList_v1/tag_id/55/status/2/is_recommend/2/page/1/limit/40",
        "Goods/getGoodsDetail/goods_id/5101",
        "Goods/getUserAttentionGoods/type/1/page/1/limit/40",
        "Goods/getSearchKeywordsGoodsList_v2/keyword_name/羽绒服/status/1/is_yugao/0/page/1/limit/40",
        "Fx/getUserAttention/device_id/d1/page/1/limit/40",
        "Fx/getArticleList/channel_id/0/page/1/limit/30",
        "Fx/getArticleList/channel_id/33/page/1/limit/30",
        "Fx/getArticleList_v1",
        "Weijson/getZuListForWs/flag/2/page/1/limit/40/user_id/8",
    };
    for (const auto& path : paths) {
        nlohmann::json atMoment = get(*m_atMoment, path, FixtureMoment);
        ASSERT_EQ(atMoment.value("errno", -1), 0) << path;
        Difference difference;
        difference.compare(atMoment, later(path), "");
        EXPECT_GT(difference.moved, 0) << path << ": no times";
        EXPECT_TRUE(difference.otherwise.empty()) << path << ": " << testing::PrintToString(difference.otherwise);
    }
}

TEST_F(FixtureTimesTest, TheHomeListsHoldGoodsOnSaleThenComingAndNoneEndedAtTheServersNow) {
    std::map<std::string, std::map<std::string, int>> seen;
    for (const char* status : {"1", "2"}) {
        auto goods = later(std::string("Goods/getTagGoodsList_v1/tag_id/12/status/") + status + "/page/1/limit/40");
        for (const auto& item : goods["data"]) {
            int64_t start = number(item["start_time"]);
            int64_t stop = number(item["stop_time"]);
            ++seen[status][start > Later ? "coming" : stop <= Later ? "ended" : "on sale"];
        }
    }
    EXPECT_GT(seen["1"]["on sale"], 0);
    EXPECT_GT(seen["2"]["coming"], 0);
    EXPECT_EQ(seen["1"].size(), 1u) << "status 1 holds the goods on sale alone";
    EXPECT_EQ(seen["2"].size(), 1u) << "status 2 holds the coming goods alone";
}

TEST_F(FixtureTimesTest, EachHotKeywordOfferedFindsGoods) {
    std::vector<std::string> words;
    for (const char* hotOnly : {"1", "0"}) {
        auto keywords = later(std::string("GoodsAbout/getHotSearchKeywords/is_hot_only/") + hotOnly);
        for (const auto& keyword : keywords["data"]) {
            // An operation's tag opens the tag's page, not a search.
            if (!keyword.value("is_search", false)) {
                words.push_back(keyword.value("name", ""));
            }
        }
    }
    ASSERT_GT(words.size(), 40u);
    // Goods on sale or advance notices: the search's two stages.
    for (const auto& word : words) {
        size_t found = 0;
        for (const char* status : {"1", "2"}) {
            found += later("Goods/getSearchKeywordsGoodsList_v2/keyword_name/" + word + "/status/" + status +
                           "/is_yugao/0/page/1/limit/40/sort_type/1/sort_rule/1")["data"]
                         .size();
        }
        EXPECT_GT(found, 0u) << word;
    }
}

} // namespace

} // namespace fixture_times_test
