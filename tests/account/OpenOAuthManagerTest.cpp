// Outside logins and share outcomes as the whole app meets them: a login starts in QQ or Weibo,
// the outside app answers as it would (success, cancel, refusal, no network) by reopening the app
// with a URL, the application delegate's route hands the answer to the outside-login manager, and
// the test reads the toast, the login the local server received, `OOType` and `forShare`. Also the
// logout per pending outside app.
#include "OpenOAuthManager.h"
#include "AppDelegate.h"
#include "GoodsModel.h"

#include "ScreenTest.h"

#include "kit/base/AppContext.h"
#include "kit/base/PackageInfo.h"
#include "kit/base/Settings.h"
#include "kit/net/HttpCookieStorage.h"
#include "kit/services/AppURLOpener.h"
#include "kit/services/OutsideReturnURL.h"
#include "kit/services/QQClient.h"
#include "kit/services/WeiboClient.h"
#include "kit/ui/Application.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace open_o_auth_manager_test {

namespace {

using kit::OutsideAnswer;

// Each test finds its own logins by counting requests to this route before and after, so a request
// from an earlier case does not pass for a new one.
constexpr const char* Login = "User/ThirdPartyLogin";

// Launches the app with its real delegate for each test and works through shared objects: the
// manager, the delegate's `OOType` and the simulated QQ and Weibo clients. Within one test these
// carry over from case to case, along with the server's list of requests. Tests with several cases
// therefore take a count before each step and compare against it, and let a toast fade before the
// next case.
class OpenOAuthManagerTest : public testing_support::ScreenTest {
protected:
    OpenOAuthManagerTest() {
        headless::HostOptions options;
        options.packageInfo[kit::PackageInfo::ShortVersionKey] = "3.7.1";
        launchWith([] { return std::make_shared<AppDelegate>(); }, options);
        // Marked as installed before any test body runs, so that a login or share finds its
        // outside app present.
        for (const char* scheme : {"mqq", "mqqapi", "sinaweibo", "weixin"}) {
            kit::AppURLOpener::shared()->setInstalled(scheme, true);
        }
        // The first-run screens are not what these tests look at; their toasts are.
        advance(5);
    }

    static std::shared_ptr<OpenOAuthManager> manager() { return OpenOAuthManager::sharedManager(); }
    // The delegate's field is read and written directly. A test can thus put the app into a
    // pending state without going through the outside app's login.
    static int64_t pending() { return AppDelegate::current()->OOType; }
    static void setPending(int64_t code) { AppDelegate::current()->OOType = code; }

    // The toast that shows now, among the outside-login texts; empty when none does.
    std::string toast() const {
        // The first match wins. The leading space in the two share texts belongs to them, and
        // tests compare against it exactly. An empty result means that none of these four texts
        // shows; a toast with another wording reads as empty too and needs an entry here.
        for (const char* text : {"登录失败!", " 分享成功！", " 分享失败！", "尚未安装QQ客户端"}) {
            if (isShowing(text)) {
                return text;
            }
        }
        return {};
    }
    // Lets the toast fade away so the next case starts without one.
    void clearToast() { advance(3); }

    // The outside logins the server received; waits briefly for one when `expectOne`.
    std::optional<devserver::ReceivedRequest> receivedLogin(size_t before, bool expectOne) {
        // A login that should come is waited for by count: with 2 logins before, the wait ends at
        // the third.
        if (expectOne) {
            waitForRequests(Login, before + 1);
        } else {
            // There is no event to wait for when nothing should arrive. The condition is never
            // true, so the whole 0.2 passes and gives a wrongly sent login time to show up.
            waitUntil([] { return false; }, 0.2);
        }
        auto logins = received(Login);
        // The server's list still holds older logins, so the last entry counts as new only if the
        // list has grown. With `before` at 2, a size of 2 gives nothing and a size of 3 gives the
        // third entry.
        if (logins.size() <= before) {
            return std::nullopt;
        }
        return logins.back();
    }
};

// Runs the five possible endings through one manager in turn. A cancel is the one ending with
// neither a login nor a toast, because the user chose it; the other endings without a login show
// the failure text.
TEST_F(OpenOAuthManagerTest, QQLoginAnswersEndInTheServerLoginOrTheFailureToast) {
    auto qq = kit::QQClient::shared();
    struct Case {
        const char* name;
        std::optional<OutsideAnswer> answer; // none: QQ reports no network
        std::string token;
        bool logsIn;
        std::string shown;
    } cases[] = {
        {"success", OutsideAnswer::Success, "qq-token-1", true, ""},
        {"success without a token", OutsideAnswer::Success, "", false, "登录失败!"},
        {"cancelled", OutsideAnswer::Cancel, "", false, ""},
        {"refused", OutsideAnswer::Failure, "", false, "登录失败!"},
        {"no network", std::nullopt, "", false, "登录失败!"},
    };
    for (const Case& c : cases) {
        // Taken before the login starts, since the successful first case leaves its request in the
        // list for the later ones.
        size_t before = received(Login).size();
        manager()->qqLoginActionForShare(false);
        EXPECT_EQ(pending(), AppDelegate::QQPending) << c.name;
        EXPECT_FALSE(manager()->forShare()) << c.name;
        // Compares whole lists, so the order of the permissions counts as well as their names.
        EXPECT_EQ(manager()->tencentOAuth()->permissions(),
                  (std::vector<std::string>{"get_user_info", "get_info", "add_share", "get_simple_userinfo"}));
        if (c.answer) {
            // The same open id goes with every answer. In the case without a token, the empty
            // token alone turns a success into a failed login.
            EXPECT_TRUE(qq->answerLogin({*c.answer, c.token, "qq-open-7"})) << c.name;
        } else {
            qq->answerLoginWithoutNetwork();
        }
        auto login = receivedLogin(before, c.logsIn);
        ASSERT_EQ(login.has_value(), c.logsIn) << c.name;
        if (login) {
            EXPECT_EQ(login->pair("type"), "qq");
            EXPECT_EQ(login->pair("thirdparty_id"), "qq-open-7");
            EXPECT_EQ(login->pair("token"), "qq-token-1");
            EXPECT_FALSE(login->pair("user_name")) << "QQ gives no nickname";
        }
        EXPECT_EQ(toast(), c.shown) << c.name;
        EXPECT_EQ(pending(), AppDelegate::QQPending) << "an answer leaves the code: " << c.name;
        clearToast();
    }
}

// Here the answer has two parts that can be missing, so the table leaves out the token and the
// user id one at a time. Either gap ends like a denial, with the failure toast and no request to
// the server.
TEST_F(OpenOAuthManagerTest, WeiboLoginLogsInOnlyWithAGrantedTokenAndUser) {
    auto weibo = kit::WeiboClient::shared();
    struct Case {
        const char* name;
        OutsideAnswer answer;
        std::string uid;
        std::string token;
        bool logsIn;
        std::string shown;
    } cases[] = {
        {"granted", OutsideAnswer::Success, "5012", "wb-token-1", true, ""},
        {"cancelled", OutsideAnswer::Cancel, "", "", false, ""},
        // A denied authorisation carries no user and must not log anybody in.
        {"denied", OutsideAnswer::Failure, "", "", false, "登录失败!"},
        {"granted without a token", OutsideAnswer::Success, "5012", "", false, "登录失败!"},
        {"granted without a user", OutsideAnswer::Success, "", "wb-token-2", false, "登录失败!"},
    };
    for (const Case& c : cases) {
        size_t before = received(Login).size();
        manager()->weiboLoginActionForShare(false);
        EXPECT_EQ(pending(), AppDelegate::WeiboPending) << c.name;
        // Guards the `back()` calls below, which are undefined on an empty list. The list keeps
        // earlier cases' requests, and the last one belongs to this case.
        ASSERT_FALSE(weibo->authorizeRequests().empty());
        EXPECT_EQ(weibo->authorizeRequests().back().redirectURI, "http://www.zorva.com");
        EXPECT_EQ(weibo->authorizeRequests().back().scope, "all");
        EXPECT_TRUE(weibo->answerAuthorize(c.answer, c.uid, c.token)) << c.name;
        auto login = receivedLogin(before, c.logsIn);
        ASSERT_EQ(login.has_value(), c.logsIn) << c.name;
        if (login) {
            EXPECT_EQ(login->pair("type"), "sina");
            EXPECT_EQ(login->pair("thirdparty_id"), "5012");
            EXPECT_EQ(login->pair("token"), "wb-token-1");
        }
        EXPECT_EQ(toast(), c.shown) << c.name;
        clearToast();
    }
    // The granted case ran first. The token therefore has to survive a cancel and a denial, and
    // "wb-token-2", which came without a user, must not have replaced it.
    EXPECT_EQ(manager()->wbtoken(), "wb-token-1") << "only the granted authorisation's token is kept";

    // Weibo asking the app for something during a login is a failed login.
    manager()->weiboLoginActionForShare(false);
    EXPECT_TRUE(weibo->sendRequestFromWeibo());
    EXPECT_EQ(toast(), "登录失败!");
}

// A share comes first so that the manager has goods stored; then a login for a share is answered
// once with success and once with failure. The flag `forShare` decides both endings: the share is
// sent again instead of logging in, and a failure uses the share's wording.
TEST_F(OpenOAuthManagerTest, ALoginStartedForAShareSendsTheStoredGoodsShareOrFailsAsAShare) {
    auto qq = kit::QQClient::shared();
    auto goods = std::make_shared<GoodsModel>();
    goods->feed_id = 3141;
    goods->title = "夏装特卖";
    goods->price = 59;
    goods->goods_image = "http://img.example/3141.jpg";
    // The login further down names no goods, so what it sends must come from this share. Answering
    // it and clearing its toast ends the first round before the second begins.
    manager()->shareOneGoods(goods, OpenOAuthManager::QZone);
    qq->answerMessage(OutsideAnswer::Success);
    clearToast();
    ASSERT_FALSE(qq->sentMessages().empty());
    // Kept as a copy, because the list grows when the share is sent again and the two messages are
    // compared afterwards.
    kit::QQSentMessage first = qq->sentMessages().back();

    size_t before = received(Login).size();
    manager()->qqLoginActionForShare(true);
    EXPECT_TRUE(manager()->forShare());
    qq->answerLogin({OutsideAnswer::Success, "qq-token-1", "qq-open-7"});
    EXPECT_FALSE(receivedLogin(before, false)) << "a login for a share does not log in";
    // An absolute count: one message from the first share and one from the login. Another QQ
    // message sent earlier in this test would change the expected number.
    ASSERT_EQ(qq->sentMessages().size(), 2u) << "the stored goods share goes to QQ again";
    EXPECT_EQ(qq->sentMessages().back().target, kit::QQTarget::QZone);
    EXPECT_EQ(qq->sentMessages().back().news.url, first.news.url);
    EXPECT_EQ(qq->sentMessages().back().news.title, first.news.title);

    // The same refusal after a plain login shows "登录失败!". The failure also has to take the flag
    // back, or a later login would still count as one for a share.
    manager()->qqLoginActionForShare(true);
    qq->answerLogin({OutsideAnswer::Failure});
    EXPECT_EQ(toast(), " 分享失败！");
    EXPECT_FALSE(manager()->forShare());
}

// Three endings that show no toast but still have to clear `forShare`.
TEST_F(OpenOAuthManagerTest, ACancelledOrUnsentShareAnswerEndsTheWaitSilently) {
    auto qq = kit::QQClient::shared();
    auto weibo = kit::WeiboClient::shared();
    struct Case {
        const char* name;
        int64_t shareType;
        // Each row holds the call that answers, since QQ and Weibo are different clients. The
        // lambdas capture the local clients by reference and run inside this test, while those
        // still exist.
        std::function<void()> answer;
    } cases[] = {
        {"QQ cancelled", OpenOAuthManager::QQFriend,
         [&] {
             qq->answerMessage(OutsideAnswer::Cancel);
         }},
        {"Weibo cancelled", OpenOAuthManager::Weibo,
         [&] {
             weibo->answerMessage(OutsideAnswer::Cancel);
         }},
        {"Weibo not sent", OpenOAuthManager::Weibo,
         [&] {
             weibo->answerMessage(OutsideAnswer::Failure);
         }},
    };
    for (const Case& c : cases) {
        manager()->shareAppWithDescription("好用的购物助手", c.shareType);
        // The share itself sets the flag. Checking it here makes the false value after the answer
        // a real change and not a leftover from the case before.
        ASSERT_TRUE(manager()->forShare()) << c.name;
        // The route answers QQ's share URLs with NO, as it does every URL that is no QQ login.
        c.answer();
        EXPECT_EQ(toast(), "") << c.name;
        EXPECT_FALSE(manager()->forShare()) << "the next activation runs its tasks again: " << c.name;
    }
}

TEST_F(OpenOAuthManagerTest, AReturningURLOfAnotherAppsSchemeReachesNobody) {
    auto qq = kit::QQClient::shared();
    size_t before = received(Login).size();
    manager()->qqLoginActionForShare(false);
    // Both URLs carry a successful outcome with a token and an open id, so their refusal has to
    // come from the scheme and not from an empty answer.
    kit::Value granted = {{"outcome", "success"}, {"access_token", "forged"}, {"openid", "forged"}};
    std::string weiboScheme = "wb" + kit::WeiboClient::configuredAppKey();
    EXPECT_FALSE(kit::ui::Application::shared().openIncomingURL(kit::makeReturnURL(weiboScheme, "login", granted),
                                                                "com.sina.weibo"));
    EXPECT_FALSE(kit::ui::Application::shared().openIncomingURL(kit::makeReturnURL("evil", "login", granted), "evil"));
    EXPECT_FALSE(receivedLogin(before, false));
    EXPECT_EQ(toast(), "");

    // The QQ login still waits for its own answer.
    qq->answerLogin({OutsideAnswer::Success, "qq-token-1", "qq-open-7"});
    // `before` still dates from the start of the test. Since the refused URLs added no login, this
    // waits for the first one.
    EXPECT_TRUE(receivedLogin(before, true));

    // Nothing is waiting for Weibo: its answer is refused too.
    EXPECT_FALSE(kit::WeiboClient::shared()->answerAuthorize(OutsideAnswer::Success));
}

// Sets each pending code by hand, logs out and checks which outside service was told. Whatever the
// code, the pending state and the share flag must be reset.
TEST_F(OpenOAuthManagerTest, LogoutEndsThePendingOutsideLogin) {
    auto cookies = kit::HttpCookieStorage::shared();
    auto weibo = kit::WeiboClient::shared();
    auto qqAuth = manager()->tencentOAuth();
    manager()->setWbtoken("wb-token-9");
    struct Case {
        // The two logout numbers are increases caused by this case, not totals, because both
        // clients keep counting through the loop.
        int64_t pending;
        size_t weiboLogouts;
        int qqLogouts;
        bool cookiesCleared;
    } cases[] = {
        {AppDelegate::WeiboPending, 1, 0, false},      {AppDelegate::QQPending, 0, 1, false},
        {AppDelegate::TaobaoPending, 0, 0, true},      {AppDelegate::WeChatPending, 0, 0, false},
        {AppDelegate::EmailLoginPending, 0, 0, false}, {AppDelegate::MobileLoginPending, 0, 0, false},
        {AppDelegate::NoPendingLogin, 0, 0, false},
    };
    for (const Case& c : cases) {
        // Cookies of Taobao and of another site.
        cookies->setCookie({".taobao.com", "/", "_tb_token_", "t1", false, 0});
        // This second cookie separates the two outcomes: if only Taobao's were deleted, the store
        // would not be empty. Both are set again for each case because the Taobao logout empties
        // the store.
        cookies->setCookie({"127.0.0.1", "/", "session", "s1", false, 0});
        size_t weiboBefore = weibo->loggedOutTokens().size();
        int qqBefore = qqAuth->logoutCount();
        setPending(c.pending);
        // Set to true in each case, so that the false after the logout shows a reset even where no
        // login is pending.
        manager()->setForShare(true);

        manager()->logoutAction();

        EXPECT_EQ(pending(), AppDelegate::NoPendingLogin) << c.pending;
        EXPECT_FALSE(manager()->forShare()) << c.pending;
        EXPECT_EQ(weibo->loggedOutTokens().size() - weiboBefore, c.weiboLogouts) << c.pending;
        if (c.weiboLogouts) {
            EXPECT_EQ(weibo->loggedOutTokens().back(), "wb-token-9");
        }
        EXPECT_EQ(qqAuth->logoutCount() - qqBefore, c.qqLogouts) << c.pending;
        EXPECT_EQ(cookies->cookies().empty(), c.cookiesCleared)
            << "every cookie goes, not only Taobao's: " << c.pending;
    }
    // The outcome of the Weibo logout request is not looked at.
    setPending(AppDelegate::WeiboPending);
    manager()->logoutAction();
    weibo->answerLogout(false);
    EXPECT_EQ(toast(), "");
}

} // namespace

} // namespace open_o_auth_manager_test
