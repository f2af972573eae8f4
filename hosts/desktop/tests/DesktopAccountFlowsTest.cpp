// Registering with a mobile number, resetting a password and binding a phone in the window against
// the local server, as a person does them under `make run`: the code each flow asks for is read from
// the line the server told of its text message, as the person reads it in the terminal, and each
// flow ends at its success message.
#include "DesktopTestSupport.h"
#include "PersonSteps.h"
#include "ToldCodes.h"

#include "account/BindingViewController.h"
#include "account/EditInfoViewController.h"
#include "account/LoginViewController.h"
#include "account/MineView.h"
#include "account/SetPwdViewController.h"
#include "feeds/NewTagView.h"
#include "net/state/MMUserInfoManager.h"

#include "kit/base/Value.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace desktop_account_flows_test {

namespace {

using desktoptest::clickText;
using desktoptest::findShown;
using desktoptest::findText;
using desktoptest::spinUntil;
using desktoptest::typeIntoField;

constexpr const char* NewNumber = "13600136000";
constexpr const char* KnownNumber = "13800138000"; // 林小满's
constexpr const char* NewPassword = "fresh123";

class DesktopAccountFlows : public desktoptest::LocalServerApp {
protected:
    template <class Screen> std::shared_ptr<Screen> top() const {
        return std::dynamic_pointer_cast<Screen>(nav()->topViewController());
    }
    // The screen is on top and has come to rest.
    template <class Screen>::testing::AssertionResult comesUp() const {
        auto came = spinUntil([&] { return top<Screen>() && !nav()->isTransitioning(); });
        return came ? came : came << "; the window shows " << desktoptest::shownTexts();
    }
    bool shows(const std::string& text) const { return findText(text) != nullptr; }

    // The announcement of a new channel, which the root screen lays over everything once the home
    // page's channels have come (and the panels before it have gone), closed as a person closes it.
    ::testing::AssertionResult closeAnnouncement() {
        if (!findShown<NewTagView>()) {
            return ::testing::AssertionSuccess();
        }
        if (auto closed = desktoptest::clickOn(host(),
                                               []() -> std::shared_ptr<kit::ui::View> {
                                                   auto announcement = findShown<NewTagView>();
                                                   return announcement ? announcement->closeButton() : nullptr;
                                               });
            !closed) {
            return closed;
        }
        return spinUntil([] { return !findShown<NewTagView>(); });
    }
    // Clicks what `find` gives on the Mine page until `Screen` comes up: an announcement that comes
    // over the root screen before the click, or takes it, is closed and the click made again.
    template <class Screen> void openFromMinePage(const std::function<std::shared_ptr<kit::ui::View>()>& find) {
        for (int tries = 0; tries < 3; ++tries) {
            ASSERT_TRUE(closeAnnouncement());
            ASSERT_TRUE(desktoptest::openRootPage(*nav(), MainView::MinePage));
            ASSERT_TRUE(desktoptest::clickOn(host(), find)) << desktoptest::shownTexts();
            ASSERT_TRUE(spinUntil([&] {
                return (top<Screen>() && !nav()->isTransitioning()) || findShown<NewTagView>();
            })) << desktoptest::shownTexts();
            if (top<Screen>()) {
                return;
            }
        }
        FAIL() << "the announcement kept coming over the Mine page";
    }
    // The Mine page's avatar, which opens the login screen, or the profile once logged in.
    template <class Screen> void openFromMineAvatar() {
        openFromMinePage<Screen>([this]() -> std::shared_ptr<kit::ui::View> {
            auto mine = desktoptest::rootPage<MineView>(*nav());
            return mine ? mine->avatar() : nullptr;
        });
    }
    // Logs in from the Mine page with an own account, as the person types it.
    void logIn(const std::string& account, const std::string& password, const std::string& name) {
        ASSERT_NO_FATAL_FAILURE(openFromMineAvatar<LoginViewController>());
        ASSERT_TRUE(typeIntoField(host(), "请输入邮箱/手机号", account));
        ASSERT_TRUE(typeIntoField(host(), "密码", password));
        ASSERT_TRUE(clickText(host(), "登录"));
        ASSERT_TRUE(spinUntil([&] {
            return MMUserInfoManager::sharedPaser()->userIsLogin() && desktoptest::rootPage<MineView>(*nav()) &&
                   shows(name);
        })) << desktoptest::shownTexts();
    }
    // Types the number into the phone step and clicks "下一步"; the code's screen comes up.
    template <class CodeScreen> void askForCode(const std::string& number) {
        ASSERT_TRUE(typeIntoField(host(), "请输入手机号", number));
        ASSERT_TRUE(clickText(host(), "下一步"));
        ASSERT_TRUE(comesUp<CodeScreen>()) << desktoptest::shownTexts();
    }
    // The code of the text message to `number`, as the person reads it where the server told it.
    std::string codeSentTo(const std::string& number) {
        std::optional<std::string> code;
        EXPECT_TRUE(
            spinUntil([&] { return (code = testing_support::codeToldFor(server().told(), number)).has_value(); }));
        return code.value_or("");
    }
    // Fills in the password screen with the code the server sent and a new password, and submits.
    void setPassword(const std::string& number) {
        ASSERT_TRUE(typeIntoField(host(), "验证码", codeSentTo(number)));
        ASSERT_TRUE(typeIntoField(host(), "请输入密码 (6-20个字符)", NewPassword));
        ASSERT_TRUE(typeIntoField(host(), "请确认新密码", NewPassword));
        ASSERT_TRUE(clickText(host(), "提交"));
    }
    // Back at the login screen with the number filled in, the person logs in with the new password.
    void logInAgainWithTheNewPassword(const std::string& number, const std::string& name) {
        ASSERT_TRUE(comesUp<LoginViewController>());
        ASSERT_TRUE(spinUntil([&] { return shows(number); })) << desktoptest::shownTexts();
        ASSERT_TRUE(typeIntoField(host(), "密码", NewPassword));
        ASSERT_TRUE(clickText(host(), "登录"));
        ASSERT_TRUE(spinUntil([&] {
            auto user = MMUserInfoManager::sharedPaser()->curUserInfo();
            return user && kit::readText(*user, "mobile_number") == number && desktoptest::rootPage<MineView>(*nav()) &&
                   shows(name);
        })) << desktoptest::shownTexts();
    }
};

TEST_F(DesktopAccountFlows, APersonRegistersWithTheCodeTheServerPrintedAndLogsInWithTheNewNumber) {
    ASSERT_TRUE(launch());
    ASSERT_NO_FATAL_FAILURE(openFromMineAvatar<LoginViewController>());
    ASSERT_TRUE(clickText(host(), "注册新账号"));
    ASSERT_NO_FATAL_FAILURE(askForCode<SetPwdViewController>(NewNumber));
    ASSERT_NO_FATAL_FAILURE(setPassword(NewNumber));
    ASSERT_TRUE(spinUntil([&] { return shows("恭喜您注册成功"); })) << desktoptest::shownTexts();
    ASSERT_TRUE(clickText(host(), "确定"));
    ASSERT_NO_FATAL_FAILURE(logInAgainWithTheNewPassword(NewNumber, "手机用户6000"));
}

TEST_F(DesktopAccountFlows, APersonResetsAForgottenPasswordWithTheCodeTheServerPrinted) {
    ASSERT_TRUE(launch());
    ASSERT_NO_FATAL_FAILURE(openFromMineAvatar<LoginViewController>());
    ASSERT_TRUE(clickText(host(), "忘记密码?"));
    ASSERT_NO_FATAL_FAILURE(askForCode<SetPwdViewController>(KnownNumber));
    ASSERT_NO_FATAL_FAILURE(setPassword(KnownNumber));
    ASSERT_TRUE(spinUntil([&] { return shows(" 密码设置成功 "); })) << desktoptest::shownTexts();
    ASSERT_NO_FATAL_FAILURE(logInAgainWithTheNewPassword(KnownNumber, "林小满"));
}

TEST_F(DesktopAccountFlows, APersonBindsAPhoneWithTheCodeTheServerPrinted) {
    ASSERT_TRUE(launch());
    ASSERT_NO_FATAL_FAILURE(logIn("nophone@example.com", "nophone1", "苏禾"));
    ASSERT_NO_FATAL_FAILURE(openFromMineAvatar<EditInfoViewController>());
    ASSERT_TRUE(clickText(host(), EditInfoViewController::BindPhoneText));
    ASSERT_NO_FATAL_FAILURE(askForCode<BindingViewController>(NewNumber));
    ASSERT_TRUE(typeIntoField(host(), "验证码", codeSentTo(NewNumber)));
    ASSERT_TRUE(clickText(host(), "提交"));
    ASSERT_TRUE(spinUntil([&] { return shows("恭喜您绑定成功"); })) << desktoptest::shownTexts();
    ASSERT_TRUE(clickText(host(), "确定"));
    ASSERT_TRUE(comesUp<EditInfoViewController>());
    EXPECT_TRUE(spinUntil([&] { return shows("136****6000"); })) << desktoptest::shownTexts();
}

} // namespace

} // namespace desktop_account_flows_test
