// The account login screen as a person uses it against the local server: the form's checks, logins
// by mobile number and by e-mail whose values hold the characters of a form, the login origin
// handed to the user manager, the outcomes of "ZorvaLogin", one form however often it is set up,
// the back button, and the way in from the Mine page.
#include "LoginViewController.h"
#include "AppDelegate.h"
#include "MMUserInfoManager.h"
#include "MineView.h"
#include "UploadWaitView.h"

#include "account/LoginScreenTest.h"

#include "kit/base/Settings.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/NavigationController.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace login_view_controller_test {

namespace {

using account_tests::LoginScreenTest;

// An account of the server's fixtures whose password and address hold "&", "=", "+", "%", "/"
// and the "_a" that path forms read as "/".
constexpr const char* FormCharsMobile = "17700177000";
constexpr const char* FormCharsEmail = "li_an+shop@example.com";
// Sent without escaping, this would break in several places: "&" would start a new pair, "+" would
// be read as a blank and "%2F" as "/". The login succeeds only if every character survives.
constexpr const char* FormCharsPassword = "a&b=c+d%2F/e_a";
// The sign the server's account carries; finding it in the stored user shows that the right
// account was logged in.
constexpr const char* FormCharsSign = "5e1f00d2b7a94c36";

// Reads the state of the form from two signs that belong together: while a login runs, the wait
// box shows and the view takes no touches, and after a failure both must be undone. The helpers
// bring the form back to a known state between the rounds of a loop.
class LoginViewControllerTest : public LoginScreenTest {
protected:
    bool waitBoxShows() const { return host().isShowing("登录中..."); }
    bool screenTakesTouches(const LoginViewController& screen) {
        return const_cast<LoginViewController&>(screen).view()->isUserInteractionEnabled();
    }
    // The extra second lets the alert go, so that the next tap or text search does not meet the
    // old one.
    void dismissAlert() {
        ASSERT_TRUE(host().tapText("确定"));
        advance(1);
    }
    // setText replaces the content, whereas logIn only types into it; without this each round
    // would add to the text of the last.
    void emptyTheForm() {
        field("请输入邮箱/手机号")->setText("");
        field("密码")->setText("");
    }
};

TEST_F(LoginViewControllerTest, TheFormChecksStopTheLoginWithTheirAlert) {
    struct Case {
        std::string name;
        std::string password;
        const char* alert;
    } cases[] = {
        {"", "secret88", "用户名不能少于3位!"},
        {"ab", "secret88", "用户名不能少于3位!"},
        {"abc", "secret88", "邮箱/手机号无效"},
        {"12800138000", "secret88", "邮箱/手机号无效"},
        {"16800138000", "secret88", "邮箱/手机号无效"},
        {"138001380001", "secret88", "邮箱/手机号无效"},
        {"13800138000", "ab cdefgh", "密码中有空格"},
        {"13800138000", "a b", "密码中有空格"},
        {"13800138000", "密码\u3000密码密码", "密码中有空格"},
        {"13800138000", "12345", "密码不能少于6位"},
        {"xiaoman@example.com", "密码密码密", "密码不能少于6位"},
        {"13800138000", std::string(25, 'a'), "密码长度过长"},
    };
    auto screen = openLoginScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " / " + c.password);
        emptyTheForm();
        logIn(c.name, c.password);
        EXPECT_TRUE(isShowing("提示"));
        EXPECT_TRUE(isShowing(c.alert));
        EXPECT_FALSE(waitBoxShows());
        EXPECT_TRUE(screenTakesTouches(*screen));
        dismissAlert();
    }
    // Gives a wrongly sent request the chance to arrive before the test claims that there was
    // none.
    host().settle();
    EXPECT_TRUE(received("User/mobileLogin").empty() && received("User/nativeLogin").empty());
    EXPECT_EQ(postsOf("UserNeedLogin 0"), 0u) << "nothing is handed over for a form that fails";

    // 6 and 24 characters pass: the server is asked, and refuses the wrong password.
    for (const std::string& password : {std::string(6, 'x'), std::string(24, 'x')}) {
        emptyTheForm();
        logIn("13800138000", password);
        ASSERT_TRUE(waitForText("密码错误"));
        // The alert alone could come from the form; the password in the server's last request
        // proves that the form let it through.
        EXPECT_EQ(received("User/mobileLogin").back().pair("password"), password);
        dismissAlert();
    }
}

TEST_F(LoginViewControllerTest, LoginsByMobileAndByEmailCarryFormCharactersUnchanged) {
    struct Case {
        const char* name;
        const char* route;
        const char* nameKey;
        int64_t ooType;
    } cases[] = {
        {FormCharsMobile, "User/mobileLogin", "mobile_number", AppDelegate::MobileLoginPending},
        {FormCharsEmail, "User/nativeLogin", "email", AppDelegate::EmailLoginPending},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first round leaves a user logged in; removing it makes the second round start
        // without one.
        host().context().settings().removeObjectForKey("CurrentUser");
        // waitForPost looks at the whole record, so an "OpenUserInfo YES" left from the first
        // round would end the wait at once.
        posts.clear();
        auto screen = openLoginScreen();
        // What shows when the login is handed over.
        bool waiting = false;
        // Looks at the screen at the very moment of the hand-over, a state that is over once the
        // reply has come. The lambda captures waiting and screen by reference; the token is
        // declared after both and is therefore destroyed before them.
        auto handedOver = host().context().notifications().addObserver("UserNeedLogin", [&](const kit::Notification&) {
            waiting = waitBoxShows() && !screenTakesTouches(*screen);
        });
        logIn(c.name, FormCharsPassword);
        EXPECT_TRUE(waiting) << "the form waits for the reply";
        EXPECT_EQ(AppDelegate::current()->OOType, c.ooType);

        ASSERT_TRUE(waitForPost("OpenUserInfo YES"));
        // A successful login with an own account posts no "ZorvaLogin", unlike the outside login
        // in TheOutcomesOfZorvaLogin. The 0 is the default origin of openLoginScreen.
        EXPECT_EQ(posts, (std::vector<std::string>{"UserNeedLogin 0", "GetData", "OpenUserInfo YES"}));
        transition();
        EXPECT_EQ(appNav()->viewControllers().size(), 1u) << "the login screen goes once the user is in";
        auto sent = received(c.route).back();
        EXPECT_TRUE(sent.signatureValid);
        EXPECT_EQ(sent.pair(c.nameKey), c.name);
        EXPECT_EQ(sent.pair("password"), FormCharsPassword);
        auto user = MMUserInfoManager::sharedPaser()->curUserInfo();
        ASSERT_TRUE(user);
        EXPECT_EQ(kit::readText(*user, "user_sign"), FormCharsSign);
        // The stored user keeps the same number that OOType held while the login was pending, so
        // the two have to agree.
        EXPECT_EQ(kit::readInteger(*user, "userType"), c.ooType);
        server().clearRequests();
    }
}

TEST_F(LoginViewControllerTest, TheLoginOriginIsHandedOverBeforeEveryLoginUnlessItIsMinusOne) {
    for (int64_t cpl : {int64_t(-1), int64_t(0), int64_t(3)}) {
        SCOPED_TRACE(cpl);
        posts.clear();
        openLoginScreen(cpl);
        logIn("xiaoman@example.com", "wrong-pass"); // refused by the server: still handed over
        ASSERT_TRUE(waitForText("密码错误"));
        dismissAlert();
        ASSERT_TRUE(host().tap(pictureButton("m_weibo.png")));
        // The refused name and password are still in the fields, so a tap is enough to send them
        // again.
        ASSERT_TRUE(tapText("登录")) << "the form takes touches again";
        ASSERT_TRUE(waitForText("密码错误"));
        dismissAlert();
        std::string handed = "UserNeedLogin " + std::to_string(cpl);
        // Three logins are started per round: the form, the Weibo button and the form again.
        // Origins 0 and 3 are therefore handed over three times each, and -1 not at all.
        EXPECT_EQ(postsOf(handed), cpl == LoginViewController::NoOrigin ? 0u : 3u);
        EXPECT_EQ(MMUserInfoManager::sharedPaser()->proLogin(), -1) << "every reply ends the origin";
        appNav()->popToRootViewController(false);
    }
}

// The stages share one screen and build on each other: the text typed in the first is sent again
// by a bare tap in the next two, and the successful outside login closes the screen at the end.
TEST_F(LoginViewControllerTest, TheOutcomesOfZorvaLogin) {
    auto screen = openLoginScreen();
    auto manager = MMUserInfoManager::sharedPaser();

    // The server's own words, and a reply without any.
    logIn("xiaoman@example.com", "wrong-pass");
    ASSERT_TRUE(waitForText("密码错误"));
    EXPECT_FALSE(waitBoxShows());
    EXPECT_TRUE(screenTakesTouches(*screen));
    EXPECT_EQ(field("请输入邮箱/手机号")->text(), "xiaoman@example.com") << "the fields keep what was typed";
    dismissAlert();
    setApiReply("User/nativeLogin", devserver::envelope(5, ""));
    ASSERT_TRUE(tapText("登录"));
    // With an empty message from the server, the screen falls back on its own words.
    ASSERT_TRUE(waitForText("登录失败"));
    EXPECT_FALSE(waitBoxShows());
    dismissAlert();

    // No reply: the no-network tip, and the form is free again.
    stopServer();
    ASSERT_TRUE(tapText("登录"));
    // The number 3 stands for no reply here; it frees the form like a refusal does, but without an
    // alert.
    ASSERT_TRUE(waitForPost("ZorvaLogin 3"));
    EXPECT_FALSE(waitBoxShows());
    EXPECT_TRUE(screenTakesTouches(*screen));
    EXPECT_FALSE(isShowing("提示")) << "no alert for an unreachable server";
    restartServer();

    // An outside login: the box shows while its request runs and goes when it succeeded.
    holdReply("User/ThirdPartyLogin");
    manager->loginWithOpenIDOAuthType("qq", "QQ-OPEN-7", "token-7", std::nullopt);
    // The request has arrived while its reply is held back, which keeps the waiting state in place
    // long enough to be checked.
    ASSERT_TRUE(waitForRequests("User/ThirdPartyLogin"));
    EXPECT_TRUE(waitBoxShows());
    EXPECT_FALSE(screenTakesTouches(*screen));
    // Cleared while the reply is still held, so the list compared below contains only what the
    // reply sets off.
    posts.clear();
    releaseReplies();
    ASSERT_TRUE(waitForPost("OpenUserInfo YES"));
    EXPECT_EQ(posts, (std::vector<std::string>{"ZorvaLogin 1", "GetData", "OpenUserInfo YES"}));
    EXPECT_FALSE(screen->uploadWaitView());
    EXPECT_TRUE(screenTakesTouches(*screen));
    transition();
    EXPECT_EQ(appNav()->viewControllers().size(), 1u);

    // Other numbers change nothing.
    auto again = openLoginScreen();
    // Posted as int64_t, the type in which describe() looks for a number; a plain int would be an
    // object of another type.
    host().context().notifications().post("ZorvaLogin", int64_t(7));
    EXPECT_FALSE(isShowing("提示"));
    EXPECT_FALSE(again->uploadWaitView());
}

TEST_F(LoginViewControllerTest, SettingUpTheScreenAgainEmptiesTheOneForm) {
    auto screen = openLoginScreen();
    typeInto("请输入邮箱/手机号", "林小满@例子");
    typeInto("密码", "秘密password");
    EXPECT_TRUE(field("密码")->isSecureTextEntry());
    EXPECT_EQ(field("请输入邮箱/手机号")->text(), "林小满@例子") << "Chinese typed key by key";

    // The phone registration comes back with its number.
    screen->setType(0);
    screen->setUserName("13900139000");
    // field() returns the first match and would not notice a second form lying over the first, so
    // all the text fields are counted.
    auto fields = host().findAll([](const kit::ui::View& v) { return v.className() == "TextField"; });
    EXPECT_EQ(fields.size(), 2u) << "one form, not a second over the first";
    EXPECT_EQ(field("密码")->text(), "");
    // The screen never left the stack, so the test calls by hand what a return from the
    // registration would set off, and then expects the number in the field.
    screen->viewWillAppear(false);
    EXPECT_EQ(field("请输入邮箱/手机号")->text(), "13900139000");

    typeInto("密码", "pass1234");
    ASSERT_TRUE(tapText("登录"));
    ASSERT_TRUE(waitForPost("OpenUserInfo YES"));
    // This sign differs from the one of the account with form characters, so the login really used
    // the number that was handed in.
    EXPECT_EQ(kit::readText(*MMUserInfoManager::sharedPaser()->curUserInfo(), "user_sign"), "7b52e0aa91cd3f48");
}

// Origin 0 is the one the Mine page opens the screen with, as the next test confirms, so back
// posts "MineViewStatPV" once for 0 and not at all for 3.
TEST_F(LoginViewControllerTest, TheBackButtonTellsTheMinePageOnlyWhenItOpenedTheScreen) {
    for (int64_t cpl : {int64_t(0), int64_t(3)}) {
        SCOPED_TRACE(cpl);
        posts.clear();
        auto screen = openLoginScreen(cpl);
        ASSERT_TRUE(host().tap(screen->navigationItem().leftBarButtonItem()->customView()));
        transition();
        EXPECT_EQ(appNav()->viewControllers().size(), 1u);
        EXPECT_EQ(postsOf("MineViewStatPV"), cpl == 0 ? 1u : 0u);
    }
}

TEST_F(LoginViewControllerTest, TheMinePageOpensTheLoginScreenAndShowsTheUserAfterwards) {
    // The root screen shows its pages without the bar.
    auto root = appNav()->viewControllers().front();
    appNav()->setNavigationBarHidden(true, false);
    // This one view stays on the root screen for the whole test, so the name at the end must reach
    // a page that was built while nobody was logged in.
    auto mine = MineView::initWithFrame(root->view()->bounds());
    root->view()->addSubview(mine);
    EXPECT_TRUE(isShowing("未登录"));

    ASSERT_TRUE(host().tap(pictureButton("mineView_head_place.png")));
    transition();
    auto login = std::dynamic_pointer_cast<LoginViewController>(appNav()->topViewController());
    ASSERT_TRUE(login);
    EXPECT_EQ(login->cpl(), 0);
    EXPECT_TRUE(isShowing("用户登录"));

    logIn("xiaoman@example.com", "secret88");
    ASSERT_TRUE(waitForPost("OpenUserInfo YES"));
    transition();
    // The login screen has to uncover the same root screen again, not put a new one in its place.
    EXPECT_EQ(appNav()->topViewController(), root);
    EXPECT_TRUE(isShowing("林小满"));
    EXPECT_FALSE(isShowing("未登录"));
}

} // namespace

} // namespace login_view_controller_test
