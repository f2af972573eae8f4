// The e-mail registration screen as a person uses it against the local server: its checks, a
// registration whose address and password hold the characters of a form and that the login
// screen then logs in with, and the replies that are no registration.
#include "RegistViewController.h"
#include "MMUserInfoManager.h"
#include "Utils.h"

#include "account/LoginScreenTest.h"

#include "kit/base/Settings.h"
#include "kit/ui/NavigationController.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace regist_view_controller_test {

namespace {

// Enters addresses and passwords as a user would, then compares the alerts on screen with the
// requests the local server received. Route names the registration request on both sides:
// received(Route) reads what arrived, and setReply(Route, page) changes the answer.
// openRegistScreen() comes first, because the helpers look up the fields and the button in what
// the host shows.
constexpr const char* Route = "User/nativeRegister";

class RegistViewControllerTest : public account_tests::LoginScreenTest {
protected:
    std::shared_ptr<RegistViewController> openRegistScreen() {
        auto screen = std::make_shared<RegistViewController>();
        appNav()->pushViewController(screen, true);
        transition();
        return screen;
    }
    // Both fields are emptied first, so a second call in the same test does not start from the
    // text of the one before.
    void regist(const std::string& email, const std::string& password) {
        field("请输入常用邮箱")->setText("");
        field("6-24位字符")->setText("");
        typeInto("请输入常用邮箱", email);
        typeInto("6-24位字符", password);
        tapRegister();
    }
    // The button, not the title of the bar, which reads the same.
    void tapRegister() {
        // Matches on the view's type as well as its text, and exactly one button has to remain, so
        // the tap cannot land on another view with this title.
        auto buttons = host().findAll([](const kit::ui::View& v) {
            auto button = dynamic_cast<const kit::ui::Button*>(&v);
            return button && button->currentTitle() == "注册";
        });
        ASSERT_EQ(buttons.size(), 1u);
        ASSERT_TRUE(host().tap(buttons.front()));
    }
    // The extra second lets the alert finish closing before the next step types or taps.
    void tapOK() {
        ASSERT_TRUE(tapText("OK"));
        advance(1);
    }
};

// Each entry breaks one rule while the other field stays acceptable. "12345" is one character
// short of 6 and the run of 25 is one over 24, while "abc defgh" has a permitted length of 9, so
// only its space can stop it.
TEST_F(RegistViewControllerTest, TheChecksStopTheRegistrationWithTheirAlert) {
    struct Case {
        std::string email;
        std::string password;
        const char* alert;
    } cases[] = {
        {"", "secret88", "邮箱不能为空"},
        {"xiaoman", "secret88", "邮箱无效"},
        {"new@example.com", "12345", "密码不能少于6位"},
        {"new@example.com", "abc defgh", "密码中有空格"},
        {"new@example.com", std::string(25, 'p'), "密码长度过长"},
    };
    openRegistScreen();
    EXPECT_TRUE(field("6-24位字符")->isSecureTextEntry());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email + " / " + c.password);
        regist(c.email, c.password);
        EXPECT_TRUE(isShowing(c.alert));
        tapOK();
    }
    // Settling first gives a request that slipped past the checks the chance to show up, otherwise
    // the empty list would prove little.
    host().settle();
    EXPECT_TRUE(received(Route).empty());

    // Both permitted ends of the length range, 6 and 24, must reach the server. The address is
    // already registered, so the refusal leaves the screen open for the second round.
    for (const std::string& password : {std::string(6, 'p'), std::string(24, 'p')}) {
        regist("xiaoman@example.com", password);
        ASSERT_TRUE(waitForText("该邮箱已注册")) << "passed the checks: the server answered";
        tapOK();
    }
}

TEST_F(RegistViewControllerTest, ARegisteredAddressTellsTheLoginScreenWhichLogsInWithIt) {
    const std::string email = "new_a+1@example.com";
    // Unescaped in a form body, & would end the value after "p", + would read as a space and %2F
    // would turn into a slash. The comparison with sent.pair("password") below therefore fails if
    // any of them is not encoded.
    const std::string password = "p&q=r+s%2F/t_a";
    Utils::initUUID(); // as the app's start-up does
    auto login = openLoginScreen();
    auto screen = openRegistScreen();
    screen->setDelegate(login);

    regist(email, password);
    ASSERT_TRUE(waitForText("注册成功"));
    EXPECT_TRUE(screen->view()->isUserInteractionEnabled());
    // The success alert has been awaited, so a request is there to read. back() on an empty list
    // would be undefined.
    auto sent = received(Route).back();
    EXPECT_TRUE(sent.signatureValid);
    EXPECT_EQ(sent.pair("email"), email);
    EXPECT_EQ(sent.pair("user_name"), email);
    EXPECT_EQ(sent.pair("password"), password);
    EXPECT_EQ(sent.pair("app_id"), "1");
    EXPECT_EQ(sent.pair("device_type"), "ios");
    // A missing device_id and an empty one both become "" here and fail alike.
    EXPECT_FALSE(sent.pair("device_id").value_or("").empty());

    tapOK();
    transition();
    EXPECT_EQ(appNav()->topViewController(), login);
    ASSERT_TRUE(field("请输入邮箱/手机号"));
    // The address was handed over by the registration, so only the password is typed before
    // logging in.
    EXPECT_EQ(field("请输入邮箱/手机号")->text(), email);
    typeInto("密码", password);
    ASSERT_TRUE(tapText("登录"));
    ASSERT_TRUE(waitForPost("OpenUserInfo YES"));
    EXPECT_EQ(kit::readText(*MMUserInfoManager::sharedPaser()->curUserInfo(), "email"), email);
}

TEST_F(RegistViewControllerTest, RepliesThatAreNoRegistration) {
    auto login = openLoginScreen();
    auto screen = openRegistScreen();
    screen->setDelegate(login);

    regist("xiaoman@example.com", "secret88");
    ASSERT_TRUE(waitForText("该邮箱已注册"));
    tapOK();

    devserver::Reply page;
    // The server does answer here, but with a web page instead of a registration result, so the
    // alert differs from the one for a dead connection.
    page.body = "<html><body>维护中</body></html>";
    page.contentType = "text/html";
    setReply(Route, page);
    regist("other@example.com", "secret88");
    ASSERT_TRUE(waitForText("注册失败"));
    tapOK();
    EXPECT_EQ(appNav()->topViewController(), screen);

    stopServer();
    tapRegister();
    ASSERT_TRUE(waitUntil([&] { return !isShowing("注册中..."); }));
    advance(0.6);
    EXPECT_TRUE(isShowing("哎呀，网络不给力，稍后试试吧"));
    // A failed request must hand the screen back, or the user could not try again.
    EXPECT_TRUE(screen->view()->isUserInteractionEnabled());
    EXPECT_EQ(appNav()->topViewController(), screen);
}

} // namespace

} // namespace regist_view_controller_test
