// URLs with which WeChat, QQ and Weibo reopen the app, through the app's own start-up: the pending
// outside-login code picks the one client that may take the URL, and that client takes it only
// while it waits for an answer and only with its own scheme; the answer ends as the share's toast
// or the QQ login's callback.
#include "AppDelegate.h"
#include "OpenOAuthManager.h"

#include "ScreenTest.h"

#include "kit/services/AppURLOpener.h"
#include "kit/services/OutsideReturnURL.h"
#include "kit/services/QQClient.h"
#include "kit/services/WeChatClient.h"
#include "kit/services/WeiboClient.h"
#include "kit/ui/Application.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace incoming_url_route_test {

namespace {

constexpr const char* Shared = "分享成功";
constexpr const char* NotShared = "分享失败";

// The QQ login's side of the manager, as the login code will hear it.
class QQLoginListener : public kit::QQAuthorizationDelegate {
public:
    void tencentDidLogin() override { ++logins; }
    void tencentDidNotLogin(bool) override { ++failures; }
    void tencentDidNotNetWork() override { ++failures; }
    int logins = 0;
    int failures = 0;
};

enum class Pending { WeChatShare, WeiboShare, QQShare, QQLogin };

class IncomingURLRouteTest : public testing_support::ScreenTest {
protected:
    void SetUp() override {
        launch([] { return std::make_shared<AppDelegate>(); });
        ASSERT_TRUE(host().relaunch());
        auto opener = kit::AppURLOpener::shared();
        for (const char* scheme : {"weixin", "sinaweibo", "mqq", "mqqapi"}) {
            opener->setInstalled(scheme, true);
        }
        m_listener = std::make_shared<QQLoginListener>();
        m_qqLogin = std::make_shared<kit::QQAuthorization>(kit::QQClient::configuredAppId(), m_listener);
        OpenOAuthManager::sharedManager()->setTencentOAuth(m_qqLogin);
    }

    static AppDelegate& app() { return *AppDelegate::current(); }

    // The user starts a share or login that hands over to the outside app.
    void start(Pending pending) {
        auto manager = OpenOAuthManager::sharedManager();
        switch (pending) {
        case Pending::WeChatShare:
            manager->shareGoodsData("http://m.zorva.com/s/1", OpenOAuthManager::WeChatChat);
            break;
        case Pending::WeiboShare:
            manager->shareGoodsData("http://m.zorva.com/s/1", OpenOAuthManager::Weibo);
            break;
        case Pending::QQShare:
            manager->shareGoodsData("http://m.zorva.com/s/1", OpenOAuthManager::QQFriend);
            break;
        case Pending::QQLogin:
            app().OOType = AppDelegate::QQPending;
            ASSERT_TRUE(m_qqLogin->authorize({"get_user_info"}));
            break;
        }
    }

    // The outside app answers: it reopens this app with its return URL. What the app answered.
    bool answer(Pending pending, kit::OutsideAnswer outcome, const std::string& errorText = {}) {
        switch (pending) {
        case Pending::WeChatShare:
            return kit::WeChatClient::shared()->answer(outcome, errorText);
        case Pending::WeiboShare:
            return kit::WeiboClient::shared()->answerMessage(outcome);
        case Pending::QQShare:
            return kit::QQClient::shared()->answerMessage(outcome);
        case Pending::QQLogin:
            return kit::QQClient::shared()->answerLogin({outcome});
        }
        return false;
    }

    bool toastShows(const char* text) const { return host().findTextContaining(text) != nullptr; }
    // Lets any toast go away.
    void clearToasts() { advance(3); }

    std::shared_ptr<QQLoginListener> m_listener;
    std::shared_ptr<kit::QQAuthorization> m_qqLogin;
};

TEST_F(IncomingURLRouteTest, AReturningURLReachesOnlyTheClientOfThePendingCode) {
    struct Case {
        const char* name;
        Pending pending;
        int64_t ooType; // set after the hand-over; 0 keeps what the share or login set
        kit::OutsideAnswer outcome;
        bool handled;
        const char* toast; // nullptr: none
        int qqLogins;
    };
    using A = kit::OutsideAnswer;
    const std::vector<Case> cases{
        {"WeChat share done", Pending::WeChatShare, 0, A::Success, true, Shared, 0},
        {"WeChat share failed", Pending::WeChatShare, 0, A::Failure, true, NotShared, 0},
        {"WeChat share cancelled", Pending::WeChatShare, 0, A::Cancel, true, nullptr, 0},
        {"WeChat URL while QQ is pending", Pending::WeChatShare, AppDelegate::QQPending, A::Success, false, nullptr, 0},
        {"Weibo share done", Pending::WeiboShare, 0, A::Success, true, Shared, 0},
        {"Weibo share cancelled", Pending::WeiboShare, 0, A::Cancel, true, nullptr, 0},
        {"Weibo URL while WeChat is pending", Pending::WeiboShare, AppDelegate::WeChatPending, A::Success, false,
         nullptr, 0},
        // The QQ message handler's answer is not what the route returns: the login object decides.
        {"QQ share done", Pending::QQShare, 0, A::Success, false, Shared, 0},
        {"QQ share failed", Pending::QQShare, 0, A::Failure, false, NotShared, 0},
        {"QQ share cancelled", Pending::QQShare, 0, A::Cancel, false, nullptr, 0},
        {"QQ login", Pending::QQLogin, 0, A::Success, true, nullptr, 1},
        {"QQ login while Weibo is pending", Pending::QQLogin, AppDelegate::WeiboPending, A::Success, false, nullptr, 0},
        {"Taobao page pending", Pending::WeChatShare, AppDelegate::TaobaoPending, A::Success, false, nullptr, 0},
        {"own e-mail login pending", Pending::WeiboShare, AppDelegate::EmailLoginPending, A::Success, false, nullptr,
         0},
        {"own mobile login pending", Pending::QQShare, AppDelegate::MobileLoginPending, A::Success, false, nullptr, 0},
        {"nothing pending", Pending::WeChatShare, AppDelegate::NoPendingLogin, A::Success, false, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int loginsBefore = m_listener->logins;
        start(c.pending);
        if (c.ooType) {
            app().OOType = c.ooType;
        }
        int64_t ooType = app().OOType;
        EXPECT_EQ(answer(c.pending, c.outcome), c.handled);
        EXPECT_EQ(app().OOType, ooType) << "routing leaves the code";
        for (const char* toast : {Shared, NotShared}) {
            EXPECT_EQ(toastShows(toast), c.toast && std::string(c.toast) == toast) << toast;
        }
        EXPECT_EQ(m_listener->logins - loginsBefore, c.qqLogins);
        // A share whose answer arrived, a cancel too, no longer holds back the work of becoming active.
        if (c.handled) {
            EXPECT_FALSE(OpenOAuthManager::sharedManager()->forShare());
        }
        OpenOAuthManager::sharedManager()->setForShare(false);
        clearToasts();
    }
}

TEST_F(IncomingURLRouteTest, AURLOfAnotherSchemeIsRefusedAndTheClientKeepsWaiting) {
    start(Pending::WeChatShare);
    std::string forged = kit::makeReturnURL("wb" + kit::WeiboClient::configuredAppKey(), "sendresp",
                                            kit::Value{{"errCode", 0}, {"errStr", ""}});
    EXPECT_FALSE(kit::ui::Application::shared().openIncomingURL(forged, "com.sina.weibo"));
    EXPECT_FALSE(toastShows(Shared));
    // The real answer still reaches the share.
    EXPECT_TRUE(kit::WeChatClient::shared()->answer(kit::OutsideAnswer::Success));
    EXPECT_TRUE(toastShows(Shared));
}

TEST_F(IncomingURLRouteTest, TheOlderURLEntryRoutesOnlyAPendingWeibo) {
    kit::WeiboClient::shared()->sendMessage({"今日好价", ""});
    std::string weiboDone =
        kit::makeReturnURL("wb" + kit::WeiboClient::configuredAppKey(), "response", kit::Value{{"statusCode", 0}});
    auto& application = kit::ui::Application::shared();
    app().OOType = AppDelegate::WeChatPending;
    EXPECT_FALSE(app().handleOpenURL(application, weiboDone));
    app().OOType = AppDelegate::WeiboPending;
    EXPECT_TRUE(app().handleOpenURL(application, weiboDone));
    EXPECT_TRUE(toastShows(Shared));
}

TEST_F(IncomingURLRouteTest, AWeChatAnswerIsASuccessOnlyWithCodeZeroAndNoErrorText) {
    struct Case {
        int code;
        const char* text;
        const char* toast;
    };
    const std::vector<Case> cases{
        {kit::WeChatResponse::Success, "", Shared},
        {kit::WeChatResponse::Success, "分享出错", NotShared},
        {kit::WeChatResponse::SentFail, "", NotShared},
        {kit::WeChatResponse::Common, "", NotShared},
        {kit::WeChatResponse::UserCancel, "用户取消", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.text);
        app().onResp({c.code, c.text});
        for (const char* toast : {Shared, NotShared}) {
            EXPECT_EQ(toastShows(toast), c.toast && std::string(c.toast) == toast) << toast;
        }
        clearToasts();
    }
}

} // namespace

} // namespace incoming_url_route_test
