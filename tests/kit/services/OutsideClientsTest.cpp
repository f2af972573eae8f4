#include "TestApp.h"

#include "kit/services/AnalyticsClient.h"
#include "kit/services/AppURLOpener.h"
#include "kit/services/FeedbackClient.h"
#include "kit/services/PushClient.h"
#include "kit/services/QQClient.h"
#include "kit/services/WeChatClient.h"
#include "kit/services/WeiboClient.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace outside_clients_test {

namespace {

using kit::OutsideAnswer;
using kit::ui::Application;

// Routes returning URLs the way the app's delegate does: by the outside app it handed over to.
class RoutingDelegate : public kit::ui::ApplicationDelegate,
                        public kit::WeChatDelegate,
                        public kit::QQMessageDelegate,
                        public kit::QQAuthorizationDelegate,
                        public kit::WeiboDelegate,
                        public kit::WeiboRequestDelegate,
                        public kit::FeedbackDelegate {
public:
    // Set by the tests, not by the delegate: it stays as it is after an answer, so several answers
    // from the same app can follow one another. With None, returning URLs are turned down.
    enum class Pending { None, WeChat, QQ, Weibo };

    bool openURL(Application&, const std::string& url, const std::string&, const kit::Value&) override {
        switch (pending) {
        case Pending::WeChat:
            return kit::WeChatClient::shared()->handleOpenURL(url, *this);
        case Pending::QQ:
            // A URL returning from QQ may belong to a share or to a login, so both are offered it.
            // The returned value comes from the login object alone, and a test that sets no qqAuth
            // gets false instead of a null access.
            kit::QQClient::shared()->handleOpenURL(url, *this);
            return qqAuth && qqAuth->canHandleOpenURL(url) && qqAuth->handleOpenURL(url);
        case Pending::Weibo:
            return kit::WeiboClient::shared()->handleOpenURL(url, *this);
        case Pending::None:
            return false;
        }
        return false;
    }

    void onResp(const kit::WeChatResponse& r) override { heard.push_back("wechat " + std::to_string(r.errCode)); }
    void onResp(const kit::QQResponse& r) override { heard.push_back("qq " + r.result + " " + r.errorDescription); }
    // Reads the token and open id back from qqAuth instead of from arguments, so the login line
    // also proves that both were stored before the callback ran.
    void tencentDidLogin() override { heard.push_back("qq login " + qqAuth->accessToken() + " " + qqAuth->openId()); }
    void tencentDidNotLogin(bool cancelled) override { heard.push_back(cancelled ? "qq cancelled" : "qq not login"); }
    void tencentDidNotNetWork() override { heard.push_back("qq no network"); }
    void didReceiveWeiboResponse(const kit::WeiboResponse& r) override {
        // Empty ids leave their separating spaces behind: status 0 without user or token gives
        // "weibo send 0" followed by two spaces, which the expected strings must repeat.
        heard.push_back(std::string(r.kind == kit::WeiboResponseKind::Authorize ? "weibo auth " : "weibo send ") +
                        std::to_string(r.statusCode) + " " + r.userID + " " + r.accessToken);
    }
    void didReceiveWeiboRequest(const kit::Value&) override { heard.push_back("weibo request"); }
    void didFinishLoading(const std::string& tag, const std::string&) override { heard.push_back("logout " + tag); }
    void postFinished(const std::optional<std::string>& error) override {
        // No error is the success case and is recorded as "ok".
        heard.push_back("feedback " + error.value_or("ok"));
    }

    Pending pending = Pending::None;
    std::shared_ptr<kit::QQAuthorization> qqAuth;
    std::vector<std::string> heard;
};

class OutsideClientsTest : public ::testing::Test {
protected:
    OutsideClientsTest() {
        Application::shared().launch(delegate);
        kit::AppURLOpener::install();
    }
    // Marks schemes as belonging to installed apps. Tests call it midway when they need the
    // refusal first and the success afterwards.
    void install(std::initializer_list<const char*> schemes) {
        for (const char* scheme : schemes) {
            kit::AppURLOpener::shared()->setInstalled(scheme, true);
        }
    }

    // Declared before the delegate, so it is built first and destroyed last; the constructor body,
    // which launches the application, runs once both exist.
    testing_support::TestApp app;
    std::shared_ptr<RoutingDelegate> delegate = std::make_shared<RoutingDelegate>();
};

TEST_F(OutsideClientsTest, WeChatShareIsRefusedWhileWeChatIsNotInstalled) {
    auto wechat = kit::WeChatClient::shared();
    ASSERT_TRUE(wechat->registerApp(kit::WeChatClient::configuredAppId(), "demo 2.0"));
    EXPECT_EQ(wechat->appId(), "wx3d9f27a4b81e7d13");
    EXPECT_FALSE(wechat->isWXAppInstalled());

    kit::WeChatSendRequest request;
    request.message = {"title", "description", "", "http://s.example/s/1/a/0"};
    request.scene = kit::WeChatScene::Timeline;
    EXPECT_FALSE(wechat->sendReq(request));
    EXPECT_TRUE(wechat->sentRequests().empty());
    EXPECT_TRUE(kit::AppURLOpener::shared()->openedURLs().empty());
    // Routing is switched on first, so an empty list shows that no answer was produced, not that
    // the delegate turned one down.
    delegate->pending = RoutingDelegate::Pending::WeChat;
    EXPECT_FALSE(wechat->answer(OutsideAnswer::Success)) << "no share was handed over";
    EXPECT_TRUE(delegate->heard.empty());
}

TEST_F(OutsideClientsTest, WeChatAnswersReachTheReceiverOnlyThroughItsOwnScheme) {
    install({"weixin"});
    auto wechat = kit::WeChatClient::shared();
    wechat->registerApp(kit::WeChatClient::configuredAppId(), "demo 2.0");
    delegate->pending = RoutingDelegate::Pending::WeChat;
    kit::WeChatSendRequest request;
    request.bText = true;
    request.text = "share";

    // This request is left unanswered. The next sendReq takes its place, which is why three
    // answers later nothing is waiting although four requests were recorded.
    EXPECT_TRUE(wechat->sendReq(request));
    // The payload has the form of an answer and a request is waiting, yet the foreign scheme gets
    // it refused. The list compared below would hold an extra "wechat 0" if it had come through.
    EXPECT_FALSE(Application::shared().openIncomingURL("evil://sendresp?answer=%7B%22errCode%22%3A0%7D"));
    for (auto answer : {OutsideAnswer::Success, OutsideAnswer::Cancel, OutsideAnswer::Failure}) {
        ASSERT_TRUE(wechat->sendReq(request));
        EXPECT_TRUE(wechat->answer(answer));
    }
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"wechat 0", "wechat -2", "wechat -3"}));
    EXPECT_FALSE(wechat->answer(OutsideAnswer::Success)) << "nothing waits for an answer any more";
    EXPECT_EQ(wechat->sentRequests().size(), 4u);

    kit::WeChatSendRequest page;
    // One byte over the limit is refused; dropping that byte leaves exactly MaxThumbDataBytes,
    // which is accepted, so the limit itself is allowed.
    page.message.thumbData.assign(kit::WeChatClient::MaxThumbDataBytes + 1, 'x');
    EXPECT_FALSE(wechat->sendReq(page)) << "WeChat refuses a thumbnail over its limit";
    page.message.thumbData.pop_back();
    EXPECT_TRUE(wechat->sendReq(page));
}

TEST_F(OutsideClientsTest, QQLoginsAndSharesAnswerTheirDelegates) {
    delegate->pending = RoutingDelegate::Pending::QQ;
    delegate->qqAuth = std::make_shared<kit::QQAuthorization>(kit::QQClient::configuredAppId(), delegate);
    auto qq = kit::QQClient::shared();

    ASSERT_TRUE(delegate->qqAuth->authorize({"get_user_info", "get_info", "add_share", "get_simple_userinfo"}));
    EXPECT_TRUE(qq->answerLogin({OutsideAnswer::Success, "token-1", "open-1"}));
    // A fresh authorize comes before the next answer, so success, cancel and lack of network are
    // three separate logins on the same object.
    delegate->qqAuth->authorize({"get_user_info"});
    qq->answerLogin({OutsideAnswer::Cancel});
    delegate->qqAuth->authorize({"get_user_info"});
    qq->answerLoginWithoutNetwork();

    // A friend message needs QQ installed while QZone accepts the same content without it. The
    // refused message is not recorded, so two sent messages remain and QZone is the first.
    EXPECT_EQ(qq->sendToFriend({"http://s.example/s/1/a/2", "t", "d", "", ""}), kit::QQSendResult::QQNotInstalled);
    EXPECT_EQ(qq->sendToQZone({"http://s.example/s/1/a/2", "t", "d", "", ""}), kit::QQSendResult::Sent);
    qq->answerMessage(OutsideAnswer::Cancel);
    install({"mqq", "mqqapi"});
    EXPECT_EQ(qq->sendToFriend({"http://s.example/s/1/a/2", "t", "d", "", ""}), kit::QQSendResult::Sent);
    qq->answerMessage(OutsideAnswer::Failure);

    // The cancelled share has no description, hence the space at the end of "qq -4 "; the failed
    // one carries its text after the space.
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"qq login token-1 open-1", "qq cancelled", "qq no network",
                                                         "qq -4 ", "qq -1 分享失败"}));
    ASSERT_EQ(qq->sentMessages().size(), 2u);
    EXPECT_EQ(qq->sentMessages()[0].target, kit::QQTarget::QZone);
}

TEST_F(OutsideClientsTest, WeiboAuthorisationMessagesAndLogout) {
    delegate->pending = RoutingDelegate::Pending::Weibo;
    auto weibo = kit::WeiboClient::shared();
    ASSERT_TRUE(weibo->registerApp(kit::WeiboClient::configuredAppKey()));
    EXPECT_FALSE(weibo->sendMessage({"text", "png"})) << "Weibo is not installed";

    // Authorisation goes out although Weibo is still not installed, unlike the message refused
    // just above.
    ASSERT_TRUE(weibo->sendAuthorizeRequest({"http://www.zorva.com", "all"}));
    EXPECT_TRUE(weibo->answerAuthorize(OutsideAnswer::Failure));
    weibo->sendAuthorizeRequest({"http://www.zorva.com", "all"});
    weibo->answerAuthorize(OutsideAnswer::Success, "42", "wb-token");
    install({"sinaweibo"});
    ASSERT_TRUE(weibo->sendMessage({"text", "png"}));
    weibo->answerMessage(OutsideAnswer::Success);
    // Left without an answer on purpose of the count: two messages go out after the install, but a
    // single "weibo send" line is expected.
    weibo->sendMessage({"text", "png"});
    weibo->sendRequestFromWeibo();
    // The tag given here comes back in didFinishLoading and ends up in "logout user1", while the
    // token is kept in the client's own list.
    weibo->logout("wb-token", delegate, "user1");
    weibo->answerLogout(true);

    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"weibo auth -3  ", "weibo auth 0 42 wb-token",
                                                         "weibo send 0  ", "weibo request", "logout user1"}));
    EXPECT_EQ(weibo->loggedOutTokens(), (std::vector<std::string>{"wb-token"}));
}

TEST_F(OutsideClientsTest, PushAnalyticsAndFeedbackRecordAndAnswer) {
    auto push = kit::PushClient::shared();
    push->registerForRemoteNotificationTypes(7, nullptr);
    push->setup({{"remoteNotification", {{"aps", {{"alert", "x"}}}}}});
    // Set without a callback and then replaced before any answer: the history keeps both aliases,
    // while the one answer reaches the callback of "sign-1".
    push->setAlias("0");
    int aliasAnswers = 0;
    push->setAlias("sign-1", [&](int code, const std::string& alias) {
        EXPECT_EQ(code, 0);
        EXPECT_EQ(alias, "sign-1");
        ++aliasAnswers;
    });
    push->answerAlias();
    EXPECT_EQ(aliasAnswers, 1);
    // The id is empty until a device token arrives, and has 22 characters from then on.
    EXPECT_TRUE(push->registrationID().empty());
    push->registerDeviceToken("abcd");
    EXPECT_EQ(push->registrationID().size(), 22u);
    // Together with the payload passed to setup this makes one handed payload, not two.
    push->handleRemoteNotification({{"aps", {{"badge", 2}}}});
    push->setBadge(3);
    push->resetBadge();
    EXPECT_EQ(push->badge(), 0);
    EXPECT_EQ(push->aliasHistory(), (std::vector<std::string>{"0", "sign-1"}));
    EXPECT_EQ(push->handedPayloads().size(), 1u);

    auto analytics = kit::AnalyticsClient::shared();
    analytics->startWithAppKey(kit::AnalyticsClient::configuredAppKey());
    analytics->beginLogPageView("MainViewController");
    // Start, page begin, event and page end give the four records counted below; the matching end
    // also empties the list of open pages.
    analytics->event("moreGroup");
    analytics->endLogPageView("MainViewController");
    EXPECT_TRUE(analytics->isStarted());
    EXPECT_TRUE(analytics->openPages().empty());
    EXPECT_EQ(analytics->records().size(), 4u);

    auto feedback = kit::FeedbackClient::shared();
    EXPECT_FALSE(feedback->post({{"content", "hi"}})) << "no key yet";
    feedback->setAppKey(kit::AnalyticsClient::configuredAppKey(), delegate);
    ASSERT_TRUE(feedback->post({{"content", "hi"}, {"contact", {{"uid", "-1"}}}}));
    // Both posts are under way before the first answer. Two answerPost calls then give two
    // callbacks, and the post refused for lack of a key leaves no line.
    ASSERT_TRUE(feedback->post({{"content", "again"}}));
    feedback->answerPost();
    feedback->answerPost("timed out");
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"feedback ok", "feedback timed out"}));
}

} // namespace

} // namespace outside_clients_test
