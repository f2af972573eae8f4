// The phone-number flows as a person goes through them against the local server, which sends its
// SMS codes: the number's checks, where each code type leads, registration and password reset
// back to the login screen, binding back to the screen that asked, the 61-second resend, and the
// screens freed once they close.
#include "BindingViewController.h"
#include "FindPwdViewController.h"
#include "LoginViewController.h"
#include "MMUserInfoManager.h"
#include "ResendCodeLabel.h"
#include "SetPwdViewController.h"

#include "ToldCodes.h"
#include "account/LoginScreenTest.h"

#include "kit/base/Settings.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace phone_flow_test {

namespace {

// Must have no account when a test starts. Several tests register or bind it successfully, so they
// depend on the server's accounts starting afresh for each test.
constexpr const char* NewNumber = "13600136000";
constexpr const char* KnownNumber = "13800138000"; // 林小满's
constexpr const char* SmsRoute = "MobileMessage/sendMobileMessage";
// Asked before the SMS for registering and binding, where an existing account stops the flow. A
// reset does not ask it.
constexpr const char* ExistsRoute = "User/checkMobileIsExist";

// Drives the screens by their visible texts and placeholders, so a changed text breaks these
// helpers. The usual path is `openPhoneStep`, `nextStepWith`, `waitForScreen` for the screen that
// follows, then `submitPassword` with the code from `codeSentTo`.
class PhoneFlowTest : public account_tests::LoginScreenTest {
protected:
    // Pushes the phone step directly, without the login screen below it. The title and code type
    // are set before the push. The returned pointer keeps the screen alive, so tests that check
    // its release reach it by tapping instead.
    std::shared_ptr<FindPwdViewController> openPhoneStep(int64_t codetype) {
        auto step = std::make_shared<FindPwdViewController>();
        step->setTitleString("请输入手机号码");
        step->setCodetype(codetype);
        appNav()->pushViewController(step, true);
        transition();
        return step;
    }
    // Types the number and taps "下一步".
    void nextStepWith(const std::string& number) {
        // Emptied first, because the field may still hold the number of an earlier attempt.
        field("请输入手机号")->setText("");
        typeInto("请输入手机号", number);
        // A failed ASSERT in a void helper leaves the helper but not the test, which then goes on
        // with its next line.
        ASSERT_TRUE(tapText("下一步"));
    }
    template <class Screen> std::shared_ptr<Screen> waitForScreen() {
        // The result of the wait is not used: after a timeout the cast below simply gives null,
        // which callers that need the screen check with ASSERT.
        waitUntil([&] { return std::dynamic_pointer_cast<Screen>(appNav()->topViewController()) != nullptr; });
        transition();
        return std::dynamic_pointer_cast<Screen>(appNav()->topViewController());
    }
    // Fills in the code and the password twice and taps "提交".
    void submitPassword(const std::string& code, const std::string& password, const std::string& confirmation) {
        // All three fields are emptied first so that a repeated attempt does not mix with the text
        // of the one before.
        for (const char* placeholder : {"验证码", "请输入密码 (6-20个字符)", "请确认新密码"}) {
            field(placeholder)->setText("");
        }
        typeInto("验证码", code);
        typeInto("请输入密码 (6-20个字符)", password);
        typeInto("请确认新密码", confirmation);
        ASSERT_TRUE(tapText("提交"));
    }
    // The code the server last sent to the number, as the person running it reads it.
    std::string codeSentTo(const std::string& number) const {
        // Without a code for the number this gives an empty string, so a test that takes the code
        // apart must check its length first.
        return testing_support::codeToldFor(server().told(), number).value_or("");
    }
    void dismiss(const char* button) {
        ASSERT_TRUE(tapText(button));
        advance(1);
    }
    // Looks at the first button with this title. The answer is false for a disabled button and
    // also when no such button exists.
    bool buttonEnabled(const std::string& title) const {
        auto found = host().findAll([&](const kit::ui::View& v) {
            auto button = dynamic_cast<const kit::ui::Button*>(&v);
            return button && button->currentTitle() == title;
        });
        // The cast needs no check, since the search above let through nothing but buttons.
        return !found.empty() && std::static_pointer_cast<kit::ui::Button>(found.front())->isEnabled();
    }
};

TEST_F(PhoneFlowTest, TheMobileNumberIsCheckedBeforeAnythingIsSent) {
    openPhoneStep(FindPwdViewController::RegisterCode);
    typeInto("请输入手机号", "138001380001");
    EXPECT_EQ(field("请输入手机号")->text(), "13800138000") << "a twelfth digit is dropped";

    // One rule broken at a time: two numbers of the right length with a wrong second digit, one
    // with ten digits, and one of eleven letters.
    for (const char* number : {"12800138000", "16800138000", "1380013800", "abcdefghijk"}) {
        SCOPED_TRACE(number);
        nextStepWith(number);
        EXPECT_TRUE(isShowing("请您输入正确的手机号"));
        dismiss("确定");
    }
    // Lets outstanding work finish before looking, so that a request already on its way would be
    // counted.
    host().settle();
    EXPECT_TRUE(received(ExistsRoute).empty() && received(SmsRoute).empty());
}

TEST_F(PhoneFlowTest, EachCodeTypeChecksSendsAndOpensItsOwnNextStep) {
    struct Case {
        int64_t codetype;
        const char* number;
        // Whether the server is first asked if the number has an account. Registering and binding
        // ask and send SMS type "1"; a reset skips the question and sends "2".
        bool checked;
        const char* smsType;
        bool binding;
    } cases[] = {
        {FindPwdViewController::RegisterCode, NewNumber, true, "1", false},
        {FindPwdViewController::ResetCode, KnownNumber, false, "2", false},
        {FindPwdViewController::BindCode, NewNumber, true, "1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codetype);
        // The request counts below are per case, so the requests of the previous case have to go.
        server().clearRequests();
        openPhoneStep(c.codetype);
        nextStepWith(c.number);
        ASSERT_TRUE(waitForRequests(SmsRoute));
        auto sms = received(SmsRoute).back();
        EXPECT_TRUE(sms.signatureValid);
        EXPECT_EQ(sms.pair("type"), c.smsType);
        EXPECT_EQ(sms.pair("mobile_number"), c.number);
        // The question about the account comes before the SMS, so once the SMS request has arrived
        // this count is final.
        EXPECT_EQ(received(ExistsRoute).size(), c.checked ? 1u : 0u);
        if (c.binding) {
            auto binding = waitForScreen<BindingViewController>();
            ASSERT_TRUE(binding);
            EXPECT_EQ(binding->tel(), c.number);
        } else {
            auto setPwd = waitForScreen<SetPwdViewController>();
            ASSERT_TRUE(setPwd);
            EXPECT_EQ(setPwd->tel(), c.number);
            EXPECT_EQ(setPwd->codetype(), c.codetype);
        }
        // Removes both screens of this case, so the next one again starts from the root with a
        // single phone step.
        appNav()->popToRootViewController(false);
    }

    // A number with an account cannot be registered or bound; one without cannot be reset.
    server().clearRequests();
    openPhoneStep(FindPwdViewController::RegisterCode);
    nextStepWith(KnownNumber);
    ASSERT_TRUE(waitForText("温馨提示"));
    EXPECT_TRUE(isShowing("手机号对应的用户已存在，请直接登录。忘记密码？请使用手机号找回~"));
    EXPECT_TRUE(received(SmsRoute).empty());
    dismiss("确定");
    appNav()->popToRootViewController(false);
    // A reset does not ask about the account beforehand, so this refusal is the answer to the SMS
    // request. The phone step must stay on top so that the user can correct the number.
    openPhoneStep(FindPwdViewController::ResetCode);
    nextStepWith(NewNumber);
    ASSERT_TRUE(waitForText("该手机号尚未绑定过"));
    dismiss("确定");
    EXPECT_TRUE(std::dynamic_pointer_cast<FindPwdViewController>(appNav()->topViewController()));
}

// First holds a reply back to look at the sending state, then goes through three ways of failing
// on the same screen. The number stays in the field throughout, which is why the later attempts
// only tap "下一步".
TEST_F(PhoneFlowTest, OneTapAsksForOneCodeAndAFailureLetsTheUserTryAgain) {
    auto step = openPhoneStep(FindPwdViewController::ResetCode);
    // Without the hold the reply could arrive before the checks below, and the sending state would
    // already be over.
    holdReply(SmsRoute);
    nextStepWith(KnownNumber);
    ASSERT_TRUE(waitForRequests(SmsRoute));
    EXPECT_TRUE(step->isSending());
    EXPECT_TRUE(isShowing("            正在发送验证码..."));
    EXPECT_FALSE(buttonEnabled("下一步"));
    // Whether this tap lands is not checked. What counts is that one request was received once the
    // replies are released.
    tapText("下一步");
    releaseReplies();
    ASSERT_TRUE(waitUntil([&] { return !step->isSending(); }));
    EXPECT_EQ(received(SmsRoute).size(), 1u);
    waitForScreen<SetPwdViewController>();
    appNav()->popViewController(false);

    // A reply that cannot be read, a refusal, no reply: no code was sent, and "下一步" works again.
    devserver::Reply page;
    page.body = "<html>维护中</html>";
    page.contentType = "text/html";
    setReply(SmsRoute, page);
    ASSERT_TRUE(tapText("下一步"));
    ASSERT_TRUE(waitForText("发送失败"));
    dismiss("知道了");
    // A readable refusal shows the server's own message and closes with "确定". The unreadable page
    // and the missing reply show "发送失败" and close with "知道了".
    setApiReply(SmsRoute, devserver::envelope(1801, "发送太频繁，请稍后再试"));
    ASSERT_TRUE(tapText("下一步"));
    ASSERT_TRUE(waitForText("发送太频繁，请稍后再试"));
    dismiss("确定");
    // Comes last because the server is not started again in this test.
    stopServer();
    ASSERT_TRUE(tapText("下一步"));
    ASSERT_TRUE(waitForText("发送失败"));
    dismiss("知道了");
    EXPECT_TRUE(buttonEnabled("下一步"));
    EXPECT_FALSE(step->isSending());
    EXPECT_EQ(appNav()->topViewController(), step);
}

TEST_F(PhoneFlowTest, RegistrationReturnsToTheLoginScreenWhichLogsInWithTheNewNumber) {
    // Chosen for form encoding. Sent unescaped, "&" would end the field, "+" would turn into a
    // space and "%2F" into "/". The server has to read back exactly these twelve characters.
    const std::string password = "p&q=r+s%2F/t";
    auto login = openLoginScreen();
    ASSERT_TRUE(tapText("注册新账号"));
    transition();
    nextStepWith(NewNumber);
    // Held weakly, as is the phone step below, so that the test does not keep the screen alive.
    // With a shared pointer the check that it is freed could not succeed.
    std::weak_ptr<SetPwdViewController> setPwd = waitForScreen<SetPwdViewController>();
    ASSERT_TRUE(setPwd.lock());
    // Counted from the root at 0, the phone step is at index 2, under the password screen.
    std::weak_ptr<kit::ui::ViewController> step = appNav()->viewControllers().at(2);

    // Each row breaks one rule and names the alert expected for it. An empty code has its own
    // text, apart from a code of the wrong length. A confirmation of five characters is reported
    // as too short, not as different, so its length is judged before the comparison.
    struct Case {
        std::string code;
        std::string password;
        std::string confirmation;
        const char* alert;
    } cases[] = {
        {"", password, password, "验证码不能为空"},
        {"12345", password, password, "验证码应为6位"},
        {"123456", "abc def", "abc def", "密码中有空格"},
        {"123456", password, "12345", "密码不能少于6位"},
        {"123456", std::string(25, 'p'), std::string(25, 'p'), "密码长度过长"},
        {"123456", password, password + "x", "两次密码不一致"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alert);
        submitPassword(c.code, c.password, c.confirmation);
        EXPECT_TRUE(isShowing(c.alert));
        dismiss("OK");
    }
    host().settle();
    EXPECT_TRUE(received("User/mobileRegister").empty());

    // A wrong code is refused; the right one registers.
    std::string code = codeSentTo(NewNumber);
    // Also protects the next line, where `back()` and `end() - 1` would be undefined on an empty
    // string.
    ASSERT_EQ(code.size(), 6u);
    // Changes the last digit so that the code is wrong but still has six digits: 123457 becomes
    // 123450, and 123450 becomes 123451.
    submitPassword(std::string(code.begin(), code.end() - 1) + (code.back() == '0' ? "1" : "0"), password, password);
    ASSERT_TRUE(waitForText("注册失败"));
    EXPECT_FALSE(isShowing("注册中..."));
    dismiss("确定");
    // The code is the same one as before the wrong attempt, so a refusal must not use it up.
    submitPassword(code, password, password);
    ASSERT_TRUE(waitForText("恭喜您注册成功"));
    auto sent = received("User/mobileRegister").back();
    EXPECT_TRUE(sent.signatureValid);
    EXPECT_EQ(sent.pair("password"), password);
    EXPECT_EQ(sent.pair("repeat_password"), password);
    EXPECT_EQ(sent.pair("device_type"), "ios");
    EXPECT_FALSE(MMUserInfoManager::sharedPaser()->userIsLogin()) << "registering does not log in";
    dismiss("确定");
    transition();

    EXPECT_EQ(appNav()->topViewController(), login);
    EXPECT_EQ(field("请输入邮箱/手机号")->text(), NewNumber);
    EXPECT_FALSE(setPwd.lock()) << "the password screen is freed, its countdown with it";
    EXPECT_FALSE(step.lock());
    typeInto("密码", password);
    ASSERT_TRUE(tapText("登录"));
    ASSERT_TRUE(waitForPost("OpenUserInfo YES"));
    EXPECT_EQ(kit::readText(*MMUserInfoManager::sharedPaser()->curUserInfo(), "mobile_number"), NewNumber);
}

// Traces the countdown by simulated time: 60s at the start, 1s after 59 seconds, still locked
// after 60, and open after 61. Taps at 59 and 60 must send nothing.
TEST_F(PhoneFlowTest, ANewCodeMayBeAskedForAfter61SecondsAndNotBefore) {
    openPhoneStep(FindPwdViewController::ResetCode);
    nextStepWith(KnownNumber);
    auto setPwd = waitForScreen<SetPwdViewController>();
    ASSERT_TRUE(setPwd);
    auto label = setPwd->resendLabel();
    EXPECT_TRUE(isShowing("  重新获取\n  验证码(60s)"));
    advance(59);
    EXPECT_TRUE(isShowing("  重新获取\n  验证码(1s)"));
    host().tap(label);
    advance(1);
    EXPECT_FALSE(label->canResend());
    host().tap(label);
    host().settle();
    EXPECT_EQ(received(SmsRoute).size(), 1u) << "no new code before 61 seconds";
    advance(1);
    // The spacing is part of the text: the second line starts with three spaces here and with two
    // while the seconds are shown.
    EXPECT_TRUE(isShowing("  重新获取\n   验证码"));
    ASSERT_TRUE(host().tap(label));
    ASSERT_TRUE(waitForRequests(SmsRoute, 2));
    EXPECT_EQ(received(SmsRoute).back().pair("type"), "2");
    // The tap locks the label again at once, and another full 61 seconds have to pass.
    EXPECT_FALSE(label->canResend());
    advance(60);
    EXPECT_FALSE(label->canResend());
    advance(1);
    EXPECT_TRUE(label->canResend());
}

TEST_F(PhoneFlowTest, AResetWithoutAReplyCanBeTriedAgainAndEndsAtTheLoginScreen) {
    const std::string password = "new&pass=1";
    auto login = openLoginScreen();
    ASSERT_TRUE(tapText("忘记密码?"));
    transition();
    nextStepWith(KnownNumber);
    auto setPwd = waitForScreen<SetPwdViewController>();
    ASSERT_TRUE(setPwd);

    // Stopped after the code was sent but before the password is submitted, so the submission
    // itself gets no reply.
    stopServer();
    submitPassword(codeSentTo(KnownNumber), password, password);
    ASSERT_TRUE(waitUntil([&] { return !isShowing("提交中..."); }));
    EXPECT_TRUE(isShowing("哎呀，网络不给力，稍后试试吧"));
    // The screen has to accept touches again, or the second attempt would be impossible.
    EXPECT_TRUE(setPwd->view()->isUserInteractionEnabled());
    restartServer();
    // Six digits pass the screen's own length check, so the refusal comes from the server.
    submitPassword("000000", password, password);
    ASSERT_TRUE(waitForText("验证码错误，请重新获取")) << "the server's own words";
    dismiss("确定");
    // The server forgot the first code with its restart: a new one is sent.
    advance(61);
    ASSERT_TRUE(host().tap(setPwd->resendLabel()));
    ASSERT_TRUE(waitForRequests(SmsRoute));
    submitPassword(codeSentTo(KnownNumber), password, password);
    // No button is tapped here: a reset returns to the login screen by itself, while a
    // registration waits for "确定".
    ASSERT_TRUE(waitForText(" 密码设置成功 "));
    transition();
    EXPECT_EQ(appNav()->topViewController(), login);
    EXPECT_EQ(field("请输入邮箱/手机号")->text(), KnownNumber);
    typeInto("密码", password);
    ASSERT_TRUE(tapText("登录"));
    ASSERT_TRUE(waitForPost("OpenUserInfo YES"));
}

// With no login screen on the stack, the flow has to remove its own two screens and stop at the
// one beneath the phone step.
TEST_F(PhoneFlowTest, ARegistrationOpenedWithoutTheLoginScreenReturnsToItsOpener) {
    auto opener = std::make_shared<kit::ui::ViewController>();
    appNav()->pushViewController(opener, false);
    openPhoneStep(FindPwdViewController::RegisterCode);
    nextStepWith(NewNumber);
    ASSERT_TRUE(waitForScreen<SetPwdViewController>());
    submitPassword(codeSentTo(NewNumber), "secret88", "secret88");
    ASSERT_TRUE(waitForText("恭喜您注册成功"));
    dismiss("确定");
    transition();
    EXPECT_EQ(appNav()->topViewController(), opener);
}

TEST_F(PhoneFlowTest, BindingStoresTheNumberAndReturnsToTheScreenThatAskedForIt) {
    // Binding changes the current user's data, so someone without a phone number has to be logged
    // in first.
    MMUserInfoManager::sharedPaser()->zorvaLoginWithEmail("nophone@example.com", "nophone1", false);
    ASSERT_TRUE(waitForPost("OpenUserInfo YES"));
    std::vector<std::string> announced;
    auto observer = host().context().notifications().addObserver(
        "KBangingNotification", [&](const kit::Notification& n) { announced.push_back(*n.objectAs<std::string>()); });
    // The stack becomes root, `deeper`, `asker`, phone step, binding screen. Going back one screen
    // too few or too many would end somewhere other than `asker`.
    auto deeper = std::make_shared<kit::ui::ViewController>();
    auto asker = std::make_shared<kit::ui::ViewController>();
    appNav()->pushViewController(deeper, false);
    appNav()->pushViewController(asker, false);
    openPhoneStep(FindPwdViewController::BindCode);
    nextStepWith(NewNumber);
    std::weak_ptr<BindingViewController> binding = waitForScreen<BindingViewController>();
    ASSERT_TRUE(binding.lock());
    EXPECT_TRUE(isShowing("获取验证码"));

    ASSERT_TRUE(tapText("提交")); // empty: the server judges it
    ASSERT_TRUE(waitForText("验证码错误"));
    dismiss("确定");
    // The field keeps six characters, so the extra "9" is lost and the submission below carries
    // the correct code.
    typeInto("验证码", codeSentTo(NewNumber) + "9");
    EXPECT_EQ(field("验证码")->text(), codeSentTo(NewNumber)) << "a seventh digit is dropped";
    ASSERT_TRUE(tapText("提交"));
    ASSERT_TRUE(waitForText("恭喜您绑定成功"));
    EXPECT_TRUE(announced.empty()) << "announced once the user confirms";
    dismiss("确定");
    transition();

    EXPECT_EQ(appNav()->topViewController(), asker) << "the screen below the phone step, not deeper";
    // Comparing the whole list also shows that the number was announced exactly once.
    EXPECT_EQ(announced, (std::vector<std::string>{NewNumber}));
    EXPECT_EQ(kit::readText(*MMUserInfoManager::sharedPaser()->curUserInfo(), "mobile_number"), NewNumber);
    EXPECT_FALSE(binding.lock());
    EXPECT_FALSE(MMUserInfoManager::sharedPaser()->showBindingWithTel(true)) << "a bound phone needs no prompt";
}

} // namespace

} // namespace phone_flow_test
