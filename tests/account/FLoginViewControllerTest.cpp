// The first-launch login screen as a person meets it over the root screen: a login with an own
// account, an outside login from its sheet, a cancelled one forgotten when the screen is skipped;
// and the choice of the login kind that leads to it.
#include "FLoginViewController.h"
#include "AppDelegate.h"
#include "FirstLoginViewController.h"
#include "MMUserInfoManager.h"

#include "account/LoginScreenTest.h"

#include "kit/base/Settings.h"
#include "kit/services/AppURLOpener.h"
#include "kit/services/QQClient.h"
#include "kit/services/WeiboClient.h"
#include "kit/ui/NavigationController.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace f_login_view_controller_test {

namespace {

// Puts the first-launch login screen straight over the root screen and follows each way out of it:
// an own login, an outside login, a skip, or an attempt that fails. The tests read three things
// together: the recorded notifications, the size of the stack and two stored flags. "firstLogin"
// is stored when an outside attempt starts and is gone once that attempt ends or the screen is
// skipped, while "isFirstLogin" is true after a first-launch login succeeded. Answers of the
// outside apps are fed in through the user manager or the shared clients.
class FLoginViewControllerTest : public account_tests::LoginScreenTest {
protected:
    std::shared_ptr<FLoginViewController> openFirstLogin() {
        auto screen = std::make_shared<FLoginViewController>();
        appNav()->pushViewController(screen, false);
        host().settle();
        return screen;
    }
    kit::Settings& settings() const { return host().context().settings(); }
    // Counts on the root screen being the only one underneath: a size of 1 means that everything
    // pushed above it has left.
    bool firstLoginGone() const { return appNav()->viewControllers().size() == 1; }
};

TEST_F(FLoginViewControllerTest, AnOwnLoginIsAFirstLaunchLoginAndTheScreenLeavesWithTheUserIn) {
    openFirstLogin();
    EXPECT_TRUE(isShowing("稍后再说，立即进入"));
    // Two characters fail the form's own check, so no request may reach the server.
    logIn("ab", "secret88");
    EXPECT_TRUE(isShowing("用户名不能少于3位!"));
    ASSERT_TRUE(tapText("确定"));
    advance(1);
    EXPECT_TRUE(received("User/mobileLogin").empty());

    // logIn types key by key into whatever the fields hold, so the rejected "ab" has to go before
    // the number is typed.
    field("请输入邮箱/手机号")->setText("");
    field("密码")->setText("");
    logIn("13900139000", "pass1234");
    ASSERT_TRUE(waitForPost("OpenUserInfo YES"));
    // Comparing the whole list fixes the order as well as the absence of other recorded
    // notifications.
    EXPECT_EQ(posts, (std::vector<std::string>{"GetData", "firstLogin", "OpenUserInfo YES"}))
        << "no \"UserNeedLogin\" and no \"ZorvaLogin\"";
    EXPECT_EQ(AppDelegate::current()->OOType, AppDelegate::MobileLoginPending);
    EXPECT_TRUE(settings().boolForKey("isFirstLogin"));
    EXPECT_TRUE(firstLoginGone());
    EXPECT_TRUE(MMUserInfoManager::sharedPaser()->userIsLogin());
}

TEST_F(FLoginViewControllerTest, AnOutsideLoginFromTheSheetEndsTheScreen) {
    openFirstLogin();
    ASSERT_TRUE(tapText("第三方登录"));
    EXPECT_TRUE(isShowing("第三方账号登录"));
    EXPECT_FALSE(tapText("稍后再说，立即进入")) << "the dimmed layer covers the screen";
    EXPECT_FALSE(firstLoginGone());
    EXPECT_TRUE(isShowing("第三方账号登录"));
    ASSERT_TRUE(tapText("关闭"));
    EXPECT_FALSE(isShowing("第三方账号登录"));

    ASSERT_TRUE(tapText("第三方登录"));
    ASSERT_TRUE(host().tap(pictureButton("share_qq.png")));
    EXPECT_FALSE(isShowing("第三方账号登录")) << "the sheet closes before the hand-over";
    // The mark is stored before any answer arrives; the login granted below is then treated as a
    // first-launch one.
    EXPECT_TRUE(settings().boolForKey("firstLogin"));

    // QQ granted the login: the user manager logs in on the server as a first-launch login.
    MMUserInfoManager::sharedPaser()->loginWithOpenIDOAuthType("qq", "QQ-FIRST-1", "token-1", std::nullopt);
    ASSERT_TRUE(waitForPost("OpenUserInfo YES"));
    // postsOf matches whole entries, so both numbered forms are counted; the sum is 0 only if
    // neither was posted.
    EXPECT_EQ(postsOf("ZorvaLogin 0") + postsOf("ZorvaLogin 1"), 0u);
    EXPECT_FALSE(settings().hasKey("firstLogin"));
    EXPECT_TRUE(settings().boolForKey("isFirstLogin"));
    EXPECT_TRUE(firstLoginGone());
}

TEST_F(FLoginViewControllerTest, ACancelledOutsideLoginIsForgottenOnceTheScreenIsSkipped) {
    openFirstLogin();
    ASSERT_TRUE(tapText("第三方登录"));
    ASSERT_TRUE(host().tap(pictureButton("share_sina.png")));
    EXPECT_TRUE(settings().boolForKey("firstLogin"));
    // Weibo's answer is a cancel: nothing comes back. The user skips the login.
    ASSERT_TRUE(tapText("稍后再说，立即进入"));
    EXPECT_TRUE(firstLoginGone());
    // If the mark outlived the skip, the later login in this test could be taken for a
    // first-launch one.
    EXPECT_FALSE(settings().hasKey("firstLogin"));
    EXPECT_FALSE(settings().boolForKey("isFirstLogin"));

    // A later outside login from the account login screen is an ordinary one.
    openLoginScreen();
    MMUserInfoManager::sharedPaser()->loginWithOpenIDOAuthType("sina", "WB-1", "token-1", std::nullopt);
    ASSERT_TRUE(waitForPost("OpenUserInfo YES"));
    EXPECT_EQ(postsOf("firstLogin"), 0u);
    // An ordinary outside login announces itself with "ZorvaLogin 1", where the first-launch one
    // posts "firstLogin".
    EXPECT_EQ(postsOf("ZorvaLogin 1"), 1u);
}

TEST_F(FLoginViewControllerTest, AnOutsideLoginThatEndsWithoutAUserForgetsTheFirstLaunchAtOnce) {
    auto qq = kit::QQClient::shared();
    auto weibo = kit::WeiboClient::shared();
    // What the app's own start-up does, which this fixture's plain delegate leaves out.
    weibo->registerApp(kit::WeiboClient::configuredAppKey());
    kit::AppURLOpener::shared()->setInstalled("sinaweibo", true);
    using kit::OutsideAnswer;
    struct Case {
        const char* name;
        const char* button;
        // An ASSERT that fails inside one of these lambdas leaves only the lambda; the loop still
        // runs its own checks after it.
        std::function<void()> answer;
    } cases[] = {
        {"QQ cancelled", "share_qq.png",
         [&] {
             qq->answerLogin({OutsideAnswer::Cancel});
         }},
        {"QQ refused", "share_qq.png",
         [&] {
             qq->answerLogin({OutsideAnswer::Failure});
         }},
        {"Weibo cancelled", "share_sina.png",
         [&] {
             ASSERT_TRUE(weibo->answerAuthorize(OutsideAnswer::Cancel));
         }},
        {"Weibo denied", "share_sina.png",
         [&] {
             ASSERT_TRUE(weibo->answerAuthorize(OutsideAnswer::Failure));
         }},
        {"the server refused the login", "share_qq.png",
         [&] {
             setApiReply("User/ThirdPartyLogin", devserver::envelope(1, "登录失败", "null"));
             // The count is taken before the answer, so the wait below ends on the request of this
             // attempt and not on an earlier one.
             size_t before = received("User/ThirdPartyLogin").size();
             qq->answerLogin({OutsideAnswer::Success});
             ASSERT_TRUE(waitForRequests("User/ThirdPartyLogin", before + 1));
             // The request having arrived does not mean that its refusal has been handled, so the
             // test also waits until things are quiet.
             ASSERT_TRUE(waitForQuiet());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = openFirstLogin();
        ASSERT_TRUE(tapText("第三方登录"));
        ASSERT_TRUE(host().tap(pictureButton(c.button)));
        // Without this check the missing key further down could also mean that the attempt never
        // stored it.
        ASSERT_TRUE(settings().boolForKey("firstLogin"));
        c.answer();
        // The app may be quit now, with the screen still up: nothing of the attempt stays stored.
        EXPECT_FALSE(settings().hasKey("firstLogin"));
        EXPECT_FALSE(firstLoginGone());
        // A failed attempt leaves the screen up; popping it brings the stack back to the root,
        // which firstLoginGone relies on in the next round.
        appNav()->popViewController(false);
        host().settle();
    }
}

TEST_F(FLoginViewControllerTest, TheKindChoiceOpensTheSameLoginForBothKindsOrLeaves) {
    auto choice = std::make_shared<FirstLoginViewController>();
    appNav()->pushViewController(choice, false);
    host().settle();
    // The four blanks after "微商登录" are part of the title that is looked up. Both titles must lead
    // to the same screen class, told apart only by type 0 or 1.
    for (const auto& [title, type] : {std::pair{"普通用户登录", 0}, std::pair{"微商登录    ", 1}}) {
        SCOPED_TRACE(title);
        ASSERT_TRUE(tapText(title));
        auto login = std::dynamic_pointer_cast<FLoginViewController>(appNav()->topViewController());
        ASSERT_TRUE(login);
        EXPECT_EQ(login->type(), type);
        ASSERT_TRUE(login->backBlock());
        // Running the block returns to the very choice screen that was pushed, so the second title
        // can be tapped without opening it again.
        login->backBlock()();
        EXPECT_EQ(appNav()->topViewController(), choice);
    }
    ASSERT_TRUE(tapText("稍后再说，立即进入"));
    // Here a size of 1 shows that the choice screen itself has left too.
    EXPECT_TRUE(firstLoginGone());
}

} // namespace

} // namespace f_login_view_controller_test
