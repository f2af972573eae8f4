// The activity request manager against the local server: what each of the six requests sends,
// whose callback hears which reply, the alerts of each outcome and the notifications after a join
// or a correct code.
#include "ActivityNetManager.h"

#include "MMCustomAlertView.h"
#include "MMUserInfoManager.h"

#include "ScreenTest.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Settings.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/ViewController.h"

#include <nlohmann/json.hpp>

namespace activity_net_manager_test {

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

class ActivityNetManagerTest : public testing_support::ScreenTest {
protected:
    void SetUp() override {
        showScreen([] { return std::make_shared<kit::ui::ViewController>(); });
    }
    static void logIn() {
        MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "8"}, {"user_sign", "s8"}, {"isActived", 1}});
    }
    static std::shared_ptr<ActivityNetManager> manager() { return ActivityNetManager::sharedManager(); }
    // A callback that keeps every reply it hears.
    static ActivityNetManager::Result keepIn(std::vector<kit::Value>& heard) {
        // The callback refers to the caller's vector, so the vector must outlive the request.
        // Several callbacks may share one vector and then add to it in the order of their replies.
        return [&heard](const kit::Value& reply) {
            heard.push_back(reply);
        };
    }
    // Title and message are joined by "|", so one comparison checks both. Without a custom alert
    // the result is "", which differs from any alert's text because the bar is missing.
    std::string alertText() const {
        auto alert = host().find<MMCustomAlertView>();
        return alert ? alert->titleLabel()->text() + "|" + alert->messageLabel()->text() : "";
    }
    // Looks only for the system kind of alert. Some outcomes use that class and others
    // MMCustomAlertView, so a test has to know which one to read.
    std::string systemAlertText() const {
        auto alert = host().find<kit::ui::AlertView>();
        return alert ? alert->title() + "|" + alert->message() : "";
    }
    // Both kinds of alert are closed by a button with this text, so one helper serves them.
    void closeAlert() { ASSERT_TRUE(tapText("确定")); }
};

TEST_F(ActivityNetManagerTest, EachRequestSendsItsPairsUnderItsOwnRoute) {
    logIn();
    struct Case {
        std::function<void()> send;
        const char* route;
        const char* method;
        Pairs pairs;
    };
    // The report's text holds "&score=5/x". Sent without escaping it would break into a shortened
    // content and an extra score field, and "12/34" does the same job for a slash in a GET
    // request.
    const std::vector<Case> cases = {
        {[] { manager()->userScoreWsWithAcId("9003", 4); },
         "WsApp/userScoreWs",
         "POST",
         {{"ac_id", "9003"}, {"score", "4"}}},
        {[] { manager()->userReportWsWithAcId("9003", "诱导分享&score=5/x"); },
         "WsApp/userReportWs",
         "POST",
         {{"ac_id", "9003"}, {"content", "诱导分享&score=5/x"}}},
        {[] { manager()->getReportInfo(); }, "WsApp/getReportInfo", "GET", {}},
        {[] { manager()->userJoinEventWithAcId("9001", "123456"); },
         "Weijson/addQQNumber",
         "POST",
         {{"zu_id", "9001"}, {"identity_id", "8"}, {"qq_number", "123456"}, {"app_type", "2"}}},
        {[] { manager()->inputCodeWithAcid("7001", "86"); },
         "Weijson/inputCode",
         "GET",
         {{"ac_id", "7001"}, {"identity_id", "8"}, {"code", "86"}}},
        {[] { manager()->usercopyWxIdWithAcId("7001", "12/34"); },
         "Weijson/copyWxId",
         "GET",
         {{"ac_id", "7001"}, {"identity_id", "8"}, {"qqhao", "12/34"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        // Taken before sending, so the wait below ends with this case's own request.
        size_t before = received(c.route).size();
        c.send();
        ASSERT_TRUE(waitForRequests(c.route, before + 1));
        const devserver::ReceivedRequest sent = received(c.route).back();
        EXPECT_EQ(sent.method, c.method);
        // The equal count together with the loop below makes the match exact: each expected pair
        // is there and nothing else was sent. For getReportInfo that means no pairs.
        EXPECT_EQ(sent.pairs.size(), c.pairs.size()) << "a reason text adds no field";
        EXPECT_TRUE(sent.signatureValid);
        for (const auto& [key, value] : c.pairs) {
            EXPECT_EQ(sent.pair(key), value) << key << ": a value with \"&\", \"=\" or \"/\" arrives whole";
        }
    }
}

TEST_F(ActivityNetManagerTest, WithoutAUserTheDeviceSpeaksForTheJoin) {
    // No user is logged in here, so uid() has to fall back to the id stored under this key, and
    // the join carries it as identity_id.
    kit::AppContext::current().settings().setString("MMUDID", "DEV-42");
    manager()->userJoinEventWithAcId("9001", "123456");
    ASSERT_TRUE(waitForRequests("Weijson/addQQNumber"));
    EXPECT_EQ(received("Weijson/addQQNumber").back().pair("identity_id"), "DEV-42");
    EXPECT_EQ(manager()->uid(), "DEV-42");
}

TEST_F(ActivityNetManagerTest, OverlappingRequestsEachAnswerTheirOwnCaller) {
    logIn();
    setApiReply("WsApp/getReportInfo", devserver::envelope(0, "", R"(["虚假活动", "诱导分享"])"));
    // The first request's reply is held back so that the second overtakes it. Were there a single
    // shared callback, the rating's reply would land with the wrong caller.
    holdReply("WsApp/getReportInfo");
    std::vector<kit::Value> reasonsHeard;
    std::vector<kit::Value> ratingHeard;
    manager()->getReportInfo(keepIn(reasonsHeard));
    ASSERT_TRUE(waitForRequests("WsApp/getReportInfo"));
    manager()->userScoreWsWithAcId("9003", 5, keepIn(ratingHeard));
    ASSERT_TRUE(waitUntil([&] { return ratingHeard.size() == 1; }));
    EXPECT_TRUE(reasonsHeard.empty()) << "the rating's reply does not reach the reasons' caller";
    EXPECT_EQ(alertText(), "评分成功|非常感谢，你的评分已提交成功");
    closeAlert();

    releaseReplies();
    ASSERT_TRUE(waitUntil([&] { return reasonsHeard.size() == 1; }));
    EXPECT_EQ(reasonsHeard[0]["data"], kit::Value::parse(R"(["虚假活动", "诱导分享"])"));
    EXPECT_EQ(ratingHeard.size(), 1u) << "the reasons' reply does not reach the rating's caller";
}

TEST_F(ActivityNetManagerTest, RefusalsShowTheServersMessage) {
    logIn();
    struct Case {
        std::function<void(ActivityNetManager::Result)> send;
        bool customAlert;
        const char* shown;
    };
    // The order of the two reports counts: the first for 9004 is accepted, and the second is
    // refused because the server remembers it.
    const std::vector<Case> cases = {
        {[](auto done) { manager()->userScoreWsWithAcId("9003", 0, done); }, true, "评分失败|请先选择评分"},
        {[](auto done) { manager()->userReportWsWithAcId("9004", "虚假活动", done); }, false,
         "提交成功|非常感谢，你的意见已提交成功"},
        {[](auto done) { manager()->userReportWsWithAcId("9004", "诱导分享", done); }, false,
         "提交失败|你已经举报过该活动了，我们会尽快处理"},
        {[](auto done) { manager()->userJoinEventWithAcId("9002", "5566", done); }, true,
         "参加失败|活动已满员，下次早点来哦"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // A fresh vector for each case, so a size of 1 means this case's callback ran, for a
        // refusal as well as for a success.
        std::vector<kit::Value> heard;
        c.send(keepIn(heard));
        ASSERT_TRUE(waitUntil([&] { return heard.size() == 1; }));
        EXPECT_EQ(c.customAlert ? alertText() : systemAlertText(), c.shown);
        // Closed before the next case, or the search for an alert could find the old one.
        closeAlert();
    }

    // Unlike the cases above, this refusal has to be set up, since the server normally answers
    // with the reasons.
    setApiReply("WsApp/getReportInfo", devserver::envelope(5001, "举报功能维护中"));
    std::vector<kit::Value> heard;
    manager()->getReportInfo(keepIn(heard));
    ASSERT_TRUE(waitUntil([&] { return heard.size() == 1; }));
    EXPECT_EQ(heard[0].value("errno", 0), 5001) << "the caller builds its menu from a refusal too";
    EXPECT_EQ(systemAlertText(), " 错误 |举报功能维护中");
}

TEST_F(ActivityNetManagerTest, AJoinTellsThePreviewAndTheListsWhichActivityChanged) {
    logIn();
    std::vector<std::string> posted;
    kit::Value named;
    int64_t status = 0;
    auto& center = kit::AppContext::current().notifications();
    kit::ObserverToken info =
        center.addObserver("kGetActivityInfo", [&](const kit::Notification&) { posted.push_back("info"); });
    // The changed standing travels as the notification's object, an int64_t, and the activity's id
    // in its user info. A listener needs both to update the right row.
    kit::ObserverToken list = center.addObserver("krefreshActivityList", [&](const kit::Notification& note) {
        posted.push_back("list");
        status = *note.objectAs<int64_t>();
        named = note.userInfo();
    });

    std::vector<kit::Value> heard;
    manager()->userJoinEventWithAcId("9001", "123456", keepIn(heard));
    ASSERT_TRUE(waitUntil([&] { return heard.size() == 1; }));
    // The preview is told before the lists. The check follows the callback without another wait,
    // so both posts have to be out by then.
    EXPECT_EQ(posted, (std::vector<std::string>{"info", "list"}));
    EXPECT_EQ(status, 1);
    EXPECT_EQ(named, kit::Value({{"zu_id", "9001"}}));
    EXPECT_FALSE(host().find<MMCustomAlertView>()) << "a join that went through shows no alert";

    // The same activity again, which the server refuses. The reply goes into the same vector, so
    // the callback shows as its second entry.
    manager()->userJoinEventWithAcId("9001", "654321", keepIn(heard));
    ASSERT_TRUE(waitUntil([&] { return heard.size() == 2; }));
    EXPECT_EQ(alertText(), "参加失败|你已经参加过该活动了");
    // Still the one "info" and one "list" of the first join.
    EXPECT_EQ(posted.size(), 2u) << "a refused join changes nobody's standing";
}

TEST_F(ActivityNetManagerTest, ACorrectCodeAnswersItsCallerOnlyOnceTheCongratulationIsClosed) {
    logIn();
    std::vector<kit::Value> joined;
    manager()->userJoinEventWithAcId("9001", "123456", keepIn(joined));
    ASSERT_TRUE(waitUntil([&] { return joined.size() == 1; }));

    int64_t status = 0;
    kit::Value named;
    // Registered only after the join has been answered, because the join posts the same
    // notification with status 1 and would spoil the check that a wrong code leaves 0.
    kit::ObserverToken list = kit::AppContext::current().notifications().addObserver(
        "krefreshActivityList", [&](const kit::Notification& note) {
            status = *note.objectAs<int64_t>();
            named = note.userInfo();
        });
    std::vector<kit::Value> wrongHeard;
    manager()->inputCodeWithAcid("7001", "11", keepIn(wrongHeard));
    ASSERT_TRUE(waitUntil([&] { return host().find<MMCustomAlertView>() != nullptr; }));
    EXPECT_EQ(alertText(), "错误|  输入的露米码不正确!");
    closeAlert();
    EXPECT_TRUE(wrongHeard.empty()) << "a wrong code never reaches its caller";
    EXPECT_EQ(status, 0);

    std::vector<kit::Value> codeHeard;
    manager()->inputCodeWithAcid("7001", "86", keepIn(codeHeard));
    // The wait is for the notification and not for the callback, which is kept back until the
    // alert closes. The lists learn of the completion before the caller does.
    ASSERT_TRUE(waitUntil([&] { return status == 5; }));
    EXPECT_EQ(named, kit::Value({{"ac_id", "7001"}}));
    EXPECT_EQ(alertText(), "恭喜|恭喜你，露米码填写正确!");
    // The group from the reply is already stored while the congratulation is still open.
    EXPECT_EQ(manager()->qq_number().value("qun_number", ""), "553201");
    EXPECT_TRUE(codeHeard.empty()) << "the caller hears nothing while the congratulation shows";

    std::vector<kit::Value> laterHeard;
    // A second request runs to its end while the code's callback is still waiting. It must neither
    // release that callback nor take its place.
    manager()->usercopyWxIdWithAcId("7001", "123456", keepIn(laterHeard));
    ASSERT_TRUE(waitUntil([&] { return laterHeard.size() == 1; }));
    closeAlert();
    // Checked right after the tap without a wait: closing the alert itself has to deliver the
    // stored group.
    ASSERT_EQ(codeHeard.size(), 1u);
    EXPECT_EQ(codeHeard[0], kit::Value({{"qun_number", "553201"}}));
    EXPECT_EQ(laterHeard.size(), 1u) << "a later caller does not receive the code's group";
}

TEST_F(ActivityNetManagerTest, AFailedRequestAnswersNobody) {
    logIn();
    stopServer();
    std::vector<kit::Value> heard;
    manager()->userJoinEventWithAcId("9001", "123456", keepIn(heard));
    // A failed request never calls back, so the count of open requests is the only sign that it
    // has ended.
    ASSERT_TRUE(waitUntil([&] { return manager()->requestsInFlight() == 0; }));
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(host().find<MMCustomAlertView>());
}

} // namespace

} // namespace activity_net_manager_test
