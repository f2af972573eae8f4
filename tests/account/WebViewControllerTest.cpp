// The Taobao authorisation page as a person meets it: the outside-login manager's Taobao start
// opens it over the current screen with the authorise address, without the navigation bar; the
// sign-in inside the page stays in the page and logs nobody in; its back button leaves it. The
// token exchange, which nothing starts, is driven directly.
#include "WebViewController.h"
#include "AppDelegate.h"
#include "MMViewController.h"
#include "OpenOAuthManager.h"
#include "Utils.h"

#include "ScreenTest.h"

#include "kit/base/AppContext.h"
#include "kit/base/Digest.h"
#include "kit/base/PackageInfo.h"
#include "kit/base/Settings.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace web_view_controller_test {

namespace {

// Runs the whole app against the local test server, which answers both for the marketplace's pages
// and for the app's own login service, and checks the requests that arrive there. The fixture
// points the Taobao configuration at that server before the launch; openPage() then goes through
// the login manager and returns the page it put on top. From there some tests follow the page's
// own loading and links, while others call the exchange, renewal and profile methods on the page
// and compare each request with the text expected.
constexpr const char* SignInPage = "<html><body><form>淘宝账户登录</form></body></html>";

// The app is launched in the constructor, and the test framework builds a new fixture for each
// test, so a test body starts with the app running and the replies already in place.
class WebViewControllerTest : public testing_support::ScreenTest {
protected:
    WebViewControllerTest() {
        std::string base = serverBase();
        headless::HostOptions options;
        options.packageInfo[kit::PackageInfo::ShortVersionKey] = "3.7.1";
        // Both addresses lead to the same local server, so it is the path alone that tells the
        // requests apart in received().
        options.configuration["taobao_oauth_base"] = base;
        options.configuration["taobao_gateway_base"] = base;
        options.configuration["taobao_app_key"] = "tb-key";
        options.configuration["taobao_app_secret"] = "tb-secret";
        // On the same server as well, so the page can really load the redirect. It comes back
        // percent-encoded in the authorise and token requests.
        options.configuration["taobao_redirect_uri"] = base + "/oauth/taobao";
        setReply("/authorize", page(SignInPage));
        setReply("/oauth/taobao", page("<html><body>ok</body></html>"));
        // The marketplace's sign-in, which the server does not answer, is played here by the test.
        for (const char* path : {"/authorize", "/oauth/taobao", "/token", "/router/rest"}) {
            sendsOutsideTheTable(path);
        }
        // The configuration has to be complete by now, since it is handed over with the launch.
        launchWith([] { return std::make_shared<AppDelegate>(); }, options);
        advance(5);
    }

    static devserver::Reply page(const std::string& html) {
        devserver::Reply reply;
        // The status stays at the reply's default. The charset below is named because the sign-in
        // page holds Chinese text, which would be misread in another encoding.
        reply.body = html;
        reply.contentType = "text/html; charset=utf-8";
        return reply;
    }
    static std::shared_ptr<kit::ui::NavigationController> appNav() { return AppDelegate::current()->nav(); }

    // Gives null when another kind of screen is on top, so callers assert on the result before
    // they use it.
    std::shared_ptr<WebViewController> openPage() {
        OpenOAuthManager::sharedManager()->taobaoLoginAction();
        advance(0.5);
        return std::dynamic_pointer_cast<WebViewController>(appNav()->topViewController());
    }
};

TEST_F(WebViewControllerTest, TheTaobaoStartOpensTheAuthorisePageWithoutTheBar) {
    // Set to true first, so that the false expected below shows the Taobao start clearing it and
    // not merely a starting value.
    OpenOAuthManager::sharedManager()->setForShare(true);
    // Gives the back button a known screen to return to, whose navigation bar can then be checked.
    auto below = std::make_shared<MMViewController>();
    appNav()->pushViewController(below, false);
    auto screen = openPage();
    ASSERT_TRUE(screen);
    EXPECT_EQ(AppDelegate::current()->OOType, AppDelegate::TaobaoPending);
    EXPECT_FALSE(OpenOAuthManager::sharedManager()->forShare());
    EXPECT_EQ(screen->title(), "登录");
    EXPECT_TRUE(appNav()->isNavigationBarHidden());
    EXPECT_EQ(kit::ui::Application::shared().statusBarStyle(), kit::ui::StatusBarStyle::Default);

    // The page can be on top before its request has arrived, and back() below needs one on record.
    ASSERT_TRUE(waitForRequests("/authorize"));
    // The redirect address has a colon and slashes of its own, so it goes in percent-encoded as
    // one parameter. The whole target is compared, so the order of the parameters counts too.
    EXPECT_EQ(received("/authorize").back().target, "/authorize?response_type=code&client_id=tb-key&redirect_uri=" +
                                                        kit::percentEncode(serverBase() + "/oauth/taobao") +
                                                        "&state=1&view=wap");
    // An arrived request is not yet a loaded page; the HTML is read once loading has ended.
    ASSERT_TRUE(waitUntil([&] { return !screen->webView()->isLoading(); }));
    EXPECT_NE(screen->webView()->pageHTML().find("淘宝账户登录"), std::string::npos);
    EXPECT_EQ(screen->webView()->frame().origin, kit::ui::Point(0, 0));
    EXPECT_EQ(screen->webView()->frame().size.width, 320);
    EXPECT_GE(screen->webView()->frame().size.height, 568) << "the page covers the status bar too";

    // Back: the page goes, and the screen below has its bar again.
    host().tapAt({15, 33});
    advance(0.5);
    EXPECT_EQ(appNav()->topViewController(), below);
    EXPECT_FALSE(appNav()->isNavigationBarHidden());
    // The page had switched the status bar to Default, and leaving it has to bring this style
    // back.
    EXPECT_EQ(kit::ui::Application::shared().statusBarStyle(), kit::ui::StatusBarStyle::BlackOpaque);
    EXPECT_EQ(AppDelegate::current()->OOType, AppDelegate::TaobaoPending) << "kept until a logout";
}

TEST_F(WebViewControllerTest, SigningInInsideThePageStaysThereAndLogsNobodyIn) {
    auto screen = openPage();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitUntil([&] { return !screen->webView()->isLoading(); }));
    // Plays the marketplace sending the user back after signing in: the redirect address with a
    // code and the state attached.
    screen->webView()->followLink(serverBase() + "/oauth/taobao?code=AUTH42&state=1");
    ASSERT_TRUE(waitForRequests("/oauth/taobao"));
    ASSERT_TRUE(waitUntil([&] { return !screen->webView()->isLoading(); }));
    EXPECT_EQ(screen->webView()->currentURL(), serverBase() + "/oauth/taobao?code=AUTH42&state=1");
    EXPECT_EQ(appNav()->topViewController(), screen);
    // Looked at after the redirect has finished loading, when a login set off by the code would
    // have had its chance to start.
    EXPECT_TRUE(received("User/ThirdPartyLogin").empty());
}

TEST_F(WebViewControllerTest, ATokenExchangeLogsTheTaobaoUserInAndLeavesThePage) {
    // The code is found before another parameter and at the end of the address; without one the
    // result is an empty string.
    EXPECT_EQ(WebViewController::getCodeFromUrlString("http://r.example/cb?code=AUTH42&state=1"), "AUTH42");
    EXPECT_EQ(WebViewController::getCodeFromUrlString("http://r.example/cb?state=1&code=AUTH42"), "AUTH42");
    EXPECT_EQ(WebViewController::getCodeFromUrlString("http://r.example/cb?state=1"), "");

    auto screen = openPage();
    ASSERT_TRUE(screen);
    // The failing reply comes first because a failure leaves the page open, so the same screen can
    // go on to the exchange that succeeds.
    setReply("/token", devserver::Reply{500, "busy", "text/plain", {}, false});
    screen->getTokenWithCode("AUTH42");
    ASSERT_TRUE(waitForText("登陆失败"));
    auto sent = received("/token").back();
    EXPECT_EQ(sent.method, "POST");
    // Though the method is POST, the parameters travel in the address, which is why the target is
    // compared and not a body.
    EXPECT_EQ(sent.target, "/token?client_id=tb-key&client_secret=tb-secret&grant_type=authorization_code"
                           "&code=AUTH42&redirect_uri=" +
                               kit::percentEncode(serverBase() + "/oauth/taobao") + "&state=1");
    EXPECT_EQ(appNav()->topViewController(), screen);

    setReply("/token", devserver::Reply{200,
                                        R"({"access_token": "tb-access", "refresh_token": "tb-refresh",
                                            "taobao_user_id": "880042", "taobao_user_nick": "淘宝用户"})",
                                        "application/json",
                                        {},
                                        false});
    screen->getTokenWithCode("AUTH42");
    // A good token reply leads on to the app's own login without another step: taobao_user_id
    // becomes thirdparty_id, access_token becomes token, and taobao_user_nick becomes user_name.
    ASSERT_TRUE(waitForRequests("User/ThirdPartyLogin"));
    auto login = received("User/ThirdPartyLogin").back();
    EXPECT_EQ(login.pair("type"), "taobao");
    EXPECT_EQ(login.pair("thirdparty_id"), "880042");
    EXPECT_EQ(login.pair("token"), "tb-access");
    EXPECT_EQ(login.pair("user_name"), "淘宝用户");
    // The refresh token has to outlive the page, so it is looked for in the settings; the renewal
    // below depends on it.
    EXPECT_EQ(kit::readText(kit::AppContext::current().settings().objectForKey("TBResponseObject"), "refresh_token"),
              "tb-refresh");
    advance(0.5);
    EXPECT_NE(appNav()->topViewController(), screen);

    // A renewal sends the stored refresh token.
    size_t before = received("/token").size();
    // The page has left the navigation stack, but the test's own pointer keeps it alive, so it can
    // still be called.
    screen->responseToken();
    // The two exchanges above are already on record, so this waits for a third; otherwise back()
    // could read an old one.
    ASSERT_TRUE(waitForRequests("/token", before + 1));
    EXPECT_NE(received("/token").back().target.find("grant_type=refresh_token&refresh_token=tb-refresh&view=wap"),
              std::string::npos);
}

TEST_F(WebViewControllerTest, TheSignInTextsAreReadAndTheProfileRequestIsSignedByThePlatformScheme) {
    // In the first text the sixteen characters that close msign are not part of the token, and the
    // uid is the digits after "u=". An msign of just those sixteen gives an empty token, and a
    // text with neither key gives two empty strings, not an error.
    struct Case {
        const char* text;
        const char* token;
        const char* uid;
    } cases[] = {
        {"u=123456789&msign=ab%2Fcd%3D0123456789abcdef", "abFcd", "123456789"},
        {"msign=0123456789abcdef", "", ""},
        {"nothing here", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WebViewController::getToken(c.text), c.token) << c.text;
        EXPECT_EQ(WebViewController::getUID(c.text), c.uid) << c.text;
    }

    auto screen = openPage();
    ASSERT_TRUE(screen);
    screen->getUserInfo();
    ASSERT_TRUE(waitForRequests("/router/rest"));
    auto sent = received("/router/rest").back();
    EXPECT_EQ(sent.method, "POST");
    // app_key, format, method, sign_method, timestamp, v: in name order, between the secret twice.
    std::string now = Utils::getNowTimeString();
    // Each name is followed directly by its value with nothing between, as in "app_key" + "tb-key"
    // + "format" + "json", and the MD5 of the whole is written in upper-case hex. The timestamp
    // must be the very text that was sent, as one different character changes the entire digest.
    std::string expected = kit::md5HexUpper("tb-secretapp_keytb-keyformatjsonmethodtaobao.user.buyer.getsign_methodmd5"
                                            "timestamp" +
                                            now + "v2.0tb-secret");
    EXPECT_NE(sent.target.find("&sign=" + expected), std::string::npos) << sent.target;
    EXPECT_NE(sent.target.find("method=taobao.user.buyer.get"), std::string::npos);
}

} // namespace

} // namespace web_view_controller_test
