// The local server's publishing of a seller's activity: the window of starts, what a publish
// answers and refuses, and that only the seller changes or deletes an activity before it is online.
#include "LocalServerTest.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

namespace activity_publish_routes_test {

namespace {

// Drives the publishing routes over HTTP, with the time and the user sent as request headers, and
// checks the JSON replies. The fixture starts a server before each test; publishBody() makes a
// valid form whose money and count a test can vary, post() sends it and info() reads an activity
// back. Because the timestamp header carries the time, a test reaches a later moment by passing
// another value, without waiting. The publish route reports its result as error, the other routes
// used here as errno.
constexpr const char* Xiaoman = "a3f1c9d27e4b8f60";
constexpr const char* Dayu = "7b52e0aa91cd3f48";
// In seconds, so the offsets added to it read directly: 600 is ten minutes, 3600 an hour and 86400
// a day.
constexpr int64_t Now = 1797037200;

class ActivityPublishRoutesTest : public devserver_tests::LocalServerTest {
protected:
    void SetUp() override {
        devserver::Options options;
        // The tests put a bare user id into usersign and compute no signature for their requests.
        options.verifySignatures = false;
        startServer(options);
    }
    nlohmann::json post(const std::string& route, const std::string& body, const std::string& user = Xiaoman,
                        int64_t time = Now) {
        httplib::Headers headers{{"timestamp", std::to_string(time)}};
        // An empty user leaves the header out altogether, which makes the request one without a
        // user.
        if (!user.empty()) {
            headers.emplace("usersign", user);
        }
        return json(m_client->Post("/index.php/Mobile/" + route, headers, body, "application/x-www-form-urlencoded"));
    }
    nlohmann::json info(const std::string& groupId) {
        return json(m_client->Get("/index.php/Mobile/WsApp/getActivityInfo/zu_id/" + groupId,
                                  httplib::Headers{{"timestamp", std::to_string(Now)}}));
    }
    // The start, two hours after Now, lies inside the window of one hour to seven days, so a
    // refusal comes from what the test varied. Money and count are text so that values such as
    // 12.345 or -5 arrive exactly as written.
    static std::string publishBody(const std::string& money = "12.3", const std::string& count = "10") {
        return "ws_nick_name=%E5%B0%8F%E6%BB%A1&ac_start_time=" + std::to_string(Now + 7200) +
               "&ws_no_type=2&ws_no=12345&ac_qun=778899&total_money=" + money + "&hongbao_num=" + count;
    }
};

TEST_F(ActivityPublishRoutesTest, APublishAnswersTheActivityWithItsTwoIdsAndTheAskedValues) {
    nlohmann::json window =
        json(m_client->Get("/index.php/Mobile/WsApp/getAcTime", httplib::Headers{{"timestamp", std::to_string(Now)}}));
    EXPECT_EQ(window["data"]["between_time1"], Now + 3600);
    EXPECT_EQ(window["data"]["between_time2"], Now + 7 * 86400);

    nlohmann::json reply = post("WsApp/createActivity", publishBody());
    ASSERT_EQ(reply["error"], 0) << reply.dump();
    const nlohmann::json& huodong = reply["huodong"];
    EXPECT_EQ(huodong["ws_nick_name"], "小满");
    EXPECT_EQ(huodong["activity_money"], "12.3");
    EXPECT_EQ(huodong["hongbao_num"], 10);
    EXPECT_EQ(huodong["ws_no_type"], 2);
    // Ten minutes after the publish, well before the start asked for at Now + 7200.
    EXPECT_EQ(huodong["ac_online_time"], Now + 600);
    EXPECT_FALSE(huodong["your_lumi_code"].get<std::string>().empty());
    EXPECT_NE(huodong["zu_id"], huodong["ac_id"]);
    // The reply's ac_id goes into the route's zu_id segment; the two ids differ, so they can't be
    // swapped here.
    EXPECT_EQ(info(huodong["ac_id"])["huodong"], huodong) << "the detail asks by the group id";
}

TEST_F(ActivityPublishRoutesTest, ATimeThatIsNoTimeGetsNoWindowAndPublishesNothing) {
    // The first two are the ends of int64_t, and adding the window's 3600 to the greatest would
    // overflow. 1e300 is a number far outside that range, and the last two hold no number.
    for (const char* stamp : {"9223372036854775807", "-9223372036854775808", "1e300", "soon", ""}) {
        SCOPED_TRACE(stamp);
        nlohmann::json window =
            json(m_client->Get("/index.php/Mobile/WsApp/getAcTime", httplib::Headers{{"timestamp", stamp}}));
        EXPECT_EQ(window["errno"], 1) << window.dump();
        EXPECT_EQ(window["errmsg"], "请求时间不正确");

        // post() takes the time as an integer and can't send these stamps, so the request is built
        // by hand. It names a user, which rules out a missing user as the reason for the refusal.
        httplib::Headers headers{{"timestamp", stamp}, {"usersign", Xiaoman}};
        nlohmann::json reply = json(m_client->Post("/index.php/Mobile/WsApp/createActivity", headers, publishBody(),
                                                   "application/x-www-form-urlencoded"));
        EXPECT_EQ(reply["error"], 1) << reply.dump();
        EXPECT_FALSE(reply.contains("huodong"));
    }
}

TEST_F(ActivityPublishRoutesTest, WrongValuesAreRefusedWithErrorOne) {
    // The money and count cases sit at or just past the limits: 100.01 against 100, 201 against
    // 200, a third decimal, zero. The last case spells out its body because publishBody() fixes
    // the start at Now + 7200.
    struct Case {
        std::string body;
        std::string user;
    } cases[] = {
        {publishBody(), ""},
        {publishBody("0"), Xiaoman},
        {publishBody("100.01"), Xiaoman},
        {publishBody("12.345"), Xiaoman},
        {publishBody("-5"), Xiaoman},
        {publishBody("5", "0"), Xiaoman},
        {publishBody("5", "201"), Xiaoman},
        {"ws_nick_name=a&ac_start_time=" + std::to_string(Now - 1) +
             "&ws_no_type=1&ws_no=w&ac_qun=1&total_money=5&hongbao_num=5",
         Xiaoman},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        nlohmann::json reply = post("WsApp/createActivity", c.body, c.user);
        EXPECT_EQ(reply["error"], 1);
        EXPECT_FALSE(reply.contains("huodong"));
    }
    EXPECT_EQ(post("WsApp/createActivity", publishBody("100", "200"))["error"], 0) << "the bounds themselves pass";
}

TEST_F(ActivityPublishRoutesTest, OnlyTheSellerChangesOrDeletesAndOnlyBeforeItIsOnline) {
    nlohmann::json huodong = post("WsApp/createActivity", publishBody())["huodong"];
    // With both ids in front of the form, createActivity changes the existing activity instead of
    // publishing another.
    std::string ids = "zu_id=" + huodong["zu_id"].get<std::string>() + "&ac_id=" + huodong["ac_id"].get<std::string>();

    EXPECT_EQ(post("WsApp/createActivity", ids + "&" + publishBody("20"), Dayu)["error"], 1);
    EXPECT_EQ(post("WsApp/deleteActivity", ids, Dayu)["errno"], 4004);
    // The online moment itself is already too late: the activity goes online at Now + 600.
    EXPECT_EQ(post("WsApp/createActivity", ids + "&" + publishBody("20"), Xiaoman, Now + 600)["error"], 1);

    nlohmann::json changed = post("WsApp/createActivity", ids + "&" + publishBody("20"));
    ASSERT_EQ(changed["error"], 0);
    EXPECT_EQ(changed["huodong"]["activity_money"], "20");
    EXPECT_EQ(changed["huodong"]["ac_online_time"], Now + 600) << "a change keeps the online time";

    // Must precede the delete that succeeds, since after that the activity is gone and its detail
    // answers 4004.
    EXPECT_EQ(post("WsApp/deleteActivity", ids, Xiaoman, Now + 600)["errno"], 4001);
    EXPECT_EQ(post("WsApp/deleteActivity", ids)["errno"], 0);
    EXPECT_EQ(info(huodong["ac_id"])["errno"], 4004);
}

} // namespace

} // namespace activity_publish_routes_test
