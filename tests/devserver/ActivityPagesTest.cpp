// The activities' web pages of the local server as the app opens them: the activity list shows the
// activities the list asks for ("flag", the seller "user_id", one "zu_id" with or without the list)
// with the viewer's joins marked, and the energy page shows the user the energy earned by inviting
// friends and sharing activities.
#include "ShopUser.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace activity_pages_test {

namespace {

using devserver_tests::ShopUser;

constexpr const char* Zhoumo = "7b52e0aa91cd3f48"; // uid 10002

// The group ids of the activities a list page shows, in its order.
std::vector<std::string> shownIds(const std::string& page) {
    std::vector<std::string> ids;
    const std::string mark = "data-id=\"";
    for (size_t at = page.find(mark); at != std::string::npos; at = page.find(mark, at + 1)) {
        size_t start = at + mark.size();
        ids.push_back(page.substr(start, page.find('"', start) - start));
    }
    return ids;
}

bool contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

class ActivityPagesTest : public ::testing::Test {
protected:
    std::string listPage(const std::string& query) {
        return shop.page("Weitpl/redEnlpActivityList?platform=iOS&my_list=1&inapp=2&" + query);
    }

    ShopUser shop{{}, Zhoumo};
};

TEST_F(ActivityPagesTest, TheListShowsWhatItsFlagSellerAndActivityAskFor) {
    nlohmann::json huodong =
        shop.post("WsApp/createActivity", "ws_nick_name=%E5%91%A8%E6%9C%AB&ws_no_type=1&ws_no=zhoumo_shop"
                                          "&ac_qun=778899&total_money=20&hongbao_num=5&ac_start_time=" +
                                              std::to_string(shop.now() + 7200))["huodong"];
    std::string published = huodong["ac_id"];
    struct Case {
        std::string query;
        std::set<std::string> shown; // among the fixtures' 9001 to 9004 and the published one
    };
    const std::string some[] = {"9001", "9002", "9003", "9004", published};
    const Case cases[] = {
        {"user_id=10002&identity_id=10002&flag=3", {published}},
        {"user_id=0&identity_id=10001&flag=3", {}},
        {"user_id=0&identity_id=10001&flag=1", {"9001", "9002"}}, // 9003 is over, 9004 not online
        {"user_id=0&identity_id=10001&flag=2", {"9001", "9002", "9003"}},
        {"no_list=1&zu_id=9002&flag=2", {"9002"}},
        {"no_list=1&zu_id=" + std::string(huodong["zu_id"]) + "&flag=3&user_id=10002", {published}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.query);
        std::vector<std::string> ids = shownIds(listPage(each.query));
        for (const std::string& id : some) {
            EXPECT_EQ(contains(ids, id), each.shown.count(id) > 0) << id;
        }
    }
    std::vector<std::string> first = shownIds(listPage("zu_id=9003&flag=1"));
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front(), "9003") << "the asked activity first, then the list";
    EXPECT_GT(first.size(), 1u);
    EXPECT_NE(listPage("user_id=0&flag=3").find("暂时没有红包活动"), std::string::npos);
}

// The web view sends none of the app's headers, so a page opened before any request of the app
// goes by the server's clock, which is not the app's: it must not fix the moment the fixtures'
// times count from.
TEST_F(ActivityPagesTest, APageOpenedFirstLeavesTheFixturesTimesToTheApp) {
    std::vector<std::string> onPage = shownIds(listPage("user_id=0&identity_id=10001&flag=1"));
    EXPECT_TRUE(contains(onPage, "9001") && contains(onPage, "9002") && !contains(onPage, "9004"));
    nlohmann::json listed = shop.get("Weijson/getZuListForWs/page/1/limit/40/is_hide_not_online/0/flag/1/user_id/0");
    std::vector<std::string> inApp;
    for (const nlohmann::json& entry : listed.value("data", nlohmann::json::array())) {
        inApp.push_back(entry.value("id", ""));
    }
    EXPECT_TRUE(contains(inApp, "9001") && contains(inApp, "9002") && !contains(inApp, "9004")) << listed.dump();
}

TEST_F(ActivityPagesTest, TheListMarksTheViewersJoins) {
    shop.post("Weijson/addQQNumber", "zu_id=9001&identity_id=A&qq_number=123456&app_type=2");
    shop.post("Weijson/addQQNumber", "zu_id=9101&identity_id=A&qq_number=123456&app_type=2");
    shop.get("Weijson/inputCode/ac_id/7001/identity_id/A/code/86");
    auto marksOf = [&](const std::string& viewer, const std::string& id) {
        std::string page = listPage("user_id=0&flag=2&identity_id=" + viewer);
        size_t at = page.find("data-id=\"" + id + "\"");
        return at == std::string::npos ? std::string() : page.substr(at, page.find("</div>", at) - at);
    };
    EXPECT_NE(marksOf("A", "9101").find("已参加"), std::string::npos);
    EXPECT_NE(marksOf("A", "9001").find("已完成任务"), std::string::npos);
    EXPECT_EQ(marksOf("B", "9001").find("已参加"), std::string::npos) << "another viewer's";
}

TEST_F(ActivityPagesTest, TheEnergyPageShowsWhatTheUsersInvitationsAndSharesEarned) {
    auto energyOf = [&](const std::string& uid) {
        std::string page = shop.page("Weitpl/getHP?userId=" + uid);
        size_t at = page.find("你的体力：");
        return at == std::string::npos ? std::string("none")
                                       : page.substr(at + std::string("你的体力：").size(),
                                                     page.find('<', at) - at - std::string("你的体力：").size());
    };
    EXPECT_EQ(energyOf("10001"), "0");
    std::string code =
        shop.postAs(devserver_tests::Xiaoman, "ScoreTask/getUserRequestCode", "device_id=p0")["data"].value(
            "request_code", "");
    ASSERT_EQ(shop.post("ScoreTask/useRequestCode", "device_id=p1&request_code=" + code)["errno"], 0);
    shop.getAs(devserver_tests::Xiaoman, "WsApp/shareActivity/ac_id/9001");
    shop.getAs(devserver_tests::Xiaoman, "WsApp/shareActivity/ac_id/9002");
    EXPECT_EQ(energyOf("10001"), "14") << "10 for the friend, 2 for each share";
    EXPECT_EQ(energyOf("10002"), "0") << "the friend earned none";
    EXPECT_EQ(energyOf("99"), "none");
}

} // namespace

} // namespace activity_pages_test
