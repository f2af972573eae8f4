// The local server's activities: times counted from its first request, each identity's joins,
// copied ids and codes kept apart from everyone else's, full once its envelopes are taken and over
// an hour after its start, and the organiser's uploaded screenshots in the activity's screenshot list.
#include "LocalServerTest.h"

namespace activity_routes_test {

namespace {

// Plays the app's requests for joining, copying, entering codes, rating, reporting and uploading
// screenshots against a local server, then reads the effects back, mostly through the activity
// list. The fixture starts a server before each test; get() can move the time through its
// timestamp header, while post() and the uploads stay at Start. Tests build on their own earlier
// requests, so the order of calls matters. An activity goes by two ids: the list and the joins use
// one such as 9001, while copying, codes, ratings and uploads use another, and 7001 and 7003
// belong to 9001 and 9003.
class ActivityRoutesTest : public devserver_tests::LocalServerTest {
protected:
    static constexpr int64_t Start = 1797037200;

    void SetUp() override {
        devserver::Options options;
        // The users sent in usersign are plain names such as s8, with no signature computed.
        options.verifySignatures = false;
        startServer(options);
    }
    nlohmann::json get(const std::string& path, int64_t time = Start, const std::string& sign = "") {
        httplib::Headers headers = {{"timestamp", std::to_string(time)}};
        if (!sign.empty()) {
            headers.emplace("usersign", sign);
        }
        return json(m_client->Get("/index.php/Mobile/" + path, headers));
    }
    nlohmann::json post(const std::string& path, const std::string& body, const std::string& sign = "") {
        // Unlike get(), this sends usersign even when it is empty, so a request without a user
        // carries an empty header. The fixed time also means that a join is made at Start,
        // whatever time the list is later asked for.
        httplib::Headers headers = {{"timestamp", std::to_string(Start)}, {"usersign", sign}};
        return json(m_client->Post("/index.php/Mobile/" + path, headers, body, "application/x-www-form-urlencoded"));
    }
    // The organiser's screenshot upload for the activity known to uploads as `acId`: its reply.
    nlohmann::json uploadScreenshots(const std::string& acId, int pictures, const std::string& isDelete = "0") {
        httplib::MultipartFormDataItems parts{{"ac_id", acId, "", ""}, {"is_delete", isDelete, "", ""}};
        for (int at = 1; at <= pictures; ++at) {
            // The number at the end of each picture's bytes lets a test tell which upload it gets
            // back. The escape \xd8 ends at the s, which is no hex digit.
            parts.push_back({"img" + std::to_string(at), "\xff\xd8shot" + std::to_string(at), "img.jpg", "image/jpeg"});
        }
        httplib::Headers headers = {{"timestamp", std::to_string(Start)}, {"usersign", "s501"}};
        return json(m_client->Post("/index.php/Mobile/WsApp/uploadActivityScreenshot", headers, parts));
    }
    // The list reply of the one activity `zuId`, as the preview asks for it.
    nlohmann::json previewList(const std::string& zuId, const std::string& seller, const std::string& identity) {
        // flag/2 also lists activities that are over, which the tests on 9003 need; flag/1 would
        // leave them out.
        return get("Weijson/getZuListForWs/flag/2/page/1/limit/40/user_id/" + seller + "/zu_id/" + zuId + "/ac_uid/" +
                   identity);
    }
    // The activity 9001 as `identity` sees it in the list of all activities.
    nlohmann::json seenBy(const std::string& identity, int64_t time = Start) {
        auto reply = get("Weijson/getZuListForWs/flag/2/page/1/limit/40/user_id/8/zu_id/9001/ac_uid/" + identity, time);
        // An activity missing from the list gives a null value, whose fields are null too, so a
        // comparison with an expected value fails instead of the test reading past an empty array.
        return reply["data"].empty() ? nlohmann::json() : reply["data"][0];
    }
};

TEST_F(ActivityRoutesTest, TimesCountFromTheFirstRequest) {
    // The first request sets the base: with it at Start, 9001 starts half an hour later. If each
    // request set its own base, the second check would see Start + 2400.
    EXPECT_EQ(seenBy("A")["start_time"], Start + 1800);
    EXPECT_EQ(seenBy("A", Start + 600)["start_time"], Start + 1800) << "a later request sees the same start";
}

TEST_F(ActivityRoutesTest, EachIdentityKeepsItsOwnJoinCopyAndCode) {
    EXPECT_EQ(post("Weijson/addQQNumber", "zu_id=9001&identity_id=A&qq_number=123456&app_type=2")["errno"], 0);
    // The refusal must also leave B without a join, which the checks on B below depend on.
    EXPECT_EQ(post("Weijson/addQQNumber", "zu_id=9001&identity_id=B&qq_number=123456&app_type=2")["errno"], 4001)
        << "one QQ number joins an activity once";
    EXPECT_EQ(seenBy("A")["is_for_me"], 1);
    EXPECT_EQ(seenBy("B")["is_for_me"], 0);

    EXPECT_EQ(get("Weijson/copyWxId/ac_id/7001/identity_id/B/qqhao/1")["errno"], 4005) << "B has not joined";
    // Sent with the activity's other id, 7001, yet the copy shows on 9001 in the list.
    EXPECT_EQ(get("Weijson/copyWxId/ac_id/7001/identity_id/A/qqhao/123456")["errno"], 0);
    EXPECT_EQ(seenBy("A")["is_copy"], 1);

    // Joining and copying alone don't reveal the group number; it stays empty until the right code
    // is entered, and the wrong code 11 is refused first.
    EXPECT_EQ(get("Weijson/getUserZuInfo/zu_id/9001/identity_id/A")["ac_data"]["qun_number"], "");
    EXPECT_EQ(get("Weijson/inputCode/ac_id/7001/identity_id/A/code/11")["errno"], 4006);
    auto code = get("Weijson/inputCode/ac_id/7001/identity_id/A/code/86");
    EXPECT_EQ(code["data"]["qun_number"], "553201");
    // is_for_me rises by steps: 0 before a join, 1 after it and 2 once the code is accepted.
    EXPECT_EQ(seenBy("A")["is_for_me"], 2);
    EXPECT_EQ(get("Weijson/getUserZuInfo/zu_id/9001/identity_id/A")["ac_data"]["qun_number"], "553201");
    EXPECT_EQ(get("Weijson/getUserZuInfo/zu_id/9001/identity_id/B")["ac_data"]["qun_number"], "");
}

TEST_F(ActivityRoutesTest, EachSignedUserRatesAndReportsOnce) {
    EXPECT_EQ(post("WsApp/userScoreWs", "ac_id=9003&score=3", "s8")["errno"], 0);
    EXPECT_EQ(post("WsApp/userScoreWs", "ac_id=9003&score=5", "s8")["errmsg"], "你已经评过分了");
    EXPECT_EQ(post("WsApp/userScoreWs", "ac_id=9003&score=5")["errno"], 2001) << "no user, no rating";
    auto ended = get("Weijson/getZuListForWs/flag/2/page/1/limit/40/user_id/501/zu_id/9003/ac_uid/8", Start, "s8");
    // (4 + 5 + 3) / 3 is 4.0. Had the refused second rating of 5 been added, the average would be
    // 17 / 4 = 4.25; had it replaced the 3, it would be 14 / 3.
    EXPECT_DOUBLE_EQ(ended["data"][0]["avg_score"].get<double>(), 4.0) << "4, 5 and 3";
    EXPECT_EQ(ended["info"]["my_score"], 3);
    EXPECT_EQ(ended["info"]["screen_list"].size(), 2u);

    EXPECT_EQ(post("WsApp/userReportWs", "ac_id=9003&content=虚假活动", "s8")["errno"], 0);
    EXPECT_EQ(post("WsApp/userReportWs", "ac_id=9003&content=虚假活动", "s8")["errno"], 4012);
    // The same report from another user passes, so the limit is per user and not per activity.
    EXPECT_EQ(post("WsApp/userReportWs", "ac_id=9003&content=虚假活动", "s9")["errno"], 0);
}

TEST_F(ActivityRoutesTest, AnActivityFillsWithTheJoinThatTakesItsLastEnvelopeAndIsOverAnHourAfterItsStart) {
    // One of the fixture's open activities: five envelopes, its grabbing two hours on.
    auto seen = [&](int64_t time) {
        nlohmann::json list = get("Weijson/getZuListForWs/flag/2/page/1/limit/40/user_id/8/zu_id/9101/ac_uid/A", time);
        return list["data"].empty() ? nlohmann::json() : list["data"][0];
    };
    ASSERT_EQ(seen(Start)["hongbao_num"], 5);
    for (int viewer = 1; viewer <= 5; ++viewer) {
        // Checked before each join, so the fifth round still sees the activity open with four
        // envelopes taken.
        EXPECT_EQ(seen(Start)["full_time"], 0) << viewer - 1 << " envelopes taken";
        std::string id = std::to_string(viewer);
        // Each viewer needs a QQ number of its own, 10001 to 10005, as a repeated one would be
        // refused and take no envelope.
        EXPECT_EQ(post("Weijson/addQQNumber", "zu_id=9101&identity_id=V" + id + "&qq_number=1000" + id)["errno"], 0);
    }
    EXPECT_EQ(seen(Start)["full_time"], Start) << "the fifth join took the last envelope";
    // 10006 is a new number on purpose: a repeated one is refused with the same 4001, which would
    // hide whether the activity is full.
    EXPECT_EQ(post("Weijson/addQQNumber", "zu_id=9101&identity_id=V6&qq_number=10006")["errno"], 4001);

    // The start is Start + 7200, and the hour after it ends at exactly 3600 seconds: one second
    // earlier the activity still runs.
    EXPECT_EQ(seen(Start + 7200 + 3599)["is_over"], 0);
    EXPECT_EQ(seen(Start + 7200 + 3600)["is_over"], 1) << "its envelopes have gone";
    nlohmann::json going = get("Weijson/getZuListForWs/flag/1/page/1/limit/40/user_id/8/ac_uid/A", Start + 7200 + 3600);
    for (const auto& activity : going["data"]) {
        EXPECT_NE(activity["id"], "9101") << "the list of those not over leaves it out";
    }
}

TEST_F(ActivityRoutesTest, UploadedScreenshotsJoinTheActivitysScreenListForEveryViewer) {
    nlohmann::json uploaded = uploadScreenshots("7003", 2);
    ASSERT_EQ(uploaded["errno"], 0);
    ASSERT_EQ(uploaded["data"].size(), 4u) << "after the two it had";
    // The organiser's identity and another viewer's must get the same list, in the same order as
    // the upload's reply.
    for (const char* identity : {"501", "8"}) {
        SCOPED_TRACE(identity);
        nlohmann::json ended = previewList("9003", "501", identity);
        EXPECT_EQ(ended["info"]["screen_list"], uploaded["data"]);
        EXPECT_EQ(ended["data"][0]["screen_count"], 4);
    }
    // The two earlier screenshots hold places 0 and 1, so place 3 is the second upload, whose
    // bytes end in shot2. The list holds full addresses, while the client wants a path, hence the
    // base is cut off.
    std::string shot = uploaded["data"][3];
    auto served = m_client->Get(shot.substr(m_server->baseUrl().size()));
    ASSERT_TRUE(served);
    EXPECT_EQ(served->body, "\xff\xd8shot2");

    ASSERT_EQ(uploadScreenshots("7001", 1)["errno"], 0);
    EXPECT_EQ(previewList("9001", "501", "8")["info"]["screen_list"].size(), 1u);
    EXPECT_EQ(previewList("9003", "501", "8")["info"]["screen_list"].size(), 4u) << "each activity keeps its own";

    // No pictures are sent along with is_delete set to 1. It comes last because the counts of 4
    // above need the list intact.
    EXPECT_EQ(uploadScreenshots("7003", 0, "1")["data"], nlohmann::json::array()) << "a delete empties the list";
    nlohmann::json cleared = previewList("9003", "501", "8");
    EXPECT_EQ(cleared["info"]["screen_list"], nlohmann::json::array());
    EXPECT_EQ(cleared["data"][0]["screen_count"], 0);
}

} // namespace

} // namespace activity_routes_test
