// Registering with a mobile number, resetting a password, binding a phone and sending feedback in
// the window against the local server, as a person does them under `make run`: the code each phone
// flow asks for is read from the line the server told of its text message, as the person reads it
// in the terminal, and each flow ends at its success message. Feedback reaches the server, which
// keeps it with its user; a server that cannot be reached gives the page's failure message.
#include "DesktopTestSupport.h"
#include "PersonSteps.h"
#include "ToldCodes.h"

#include "KeptState.h"

#include "account/BindingViewController.h"
#include "account/EditInfoViewController.h"
#include "account/LoginViewController.h"
#include "account/MineView.h"
#include "account/SetPwdViewController.h"
#include "account/SuggestViewController.h"
#include "feeds/NewTagView.h"
#include "net/state/MMUserInfoManager.h"
#include "widgets/BundlePicture.h"

#include "kit/base/AppContext.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Value.h"
#include "kit/ui/Button.h"
#include "kit/ui/PlaceholderTextView.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

    // Whether a text showed at some moment since the watch began: a toast is gone after a second or
    // two of real time, which a starved machine may spend in one look. The app's loop looks on each
    // of its turns, before any later timer of the toast's can take it away.
    class TextWatch {
    public:
        explicit TextWatch(std::string text)
            : m_text(std::move(text)),
              m_look(kit::AppContext::current().loop().scheduleRepeating(0.01, [this] { look(); })) {}
        ~TextWatch() { kit::AppContext::current().loop().cancel(m_look); }
        TextWatch(const TextWatch&) = delete;
        TextWatch& operator=(const TextWatch&) = delete;
        bool seen() {
            look();
            return m_seen;
        }

    private:
        void look() { m_seen = m_seen || findText(m_text) != nullptr; }
        std::string m_text;
        bool m_seen = false;
        kit::LoopTaskId m_look;
    };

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

    // The feedback page from the Mine page's row, its text and QQ number typed in and sent.
    void sendFeedback(const std::string& text, const std::string& qq) {
        ASSERT_NO_FATAL_FAILURE(openFromMinePage<SuggestViewController>([] { return findText("建议与帮助"); }));
        ASSERT_TRUE(desktoptest::clickOn(host(), [] { return findShown<kit::ui::PlaceholderTextView>(); }));
        ASSERT_TRUE(spinUntil([&] { return top<SuggestViewController>()->textView()->isFirstResponder(); }));
        desktoptest::typeKeys(host(), text);
        ASSERT_TRUE(typeIntoField(host(), "QQ号码（必填）", qq));
        ASSERT_TRUE(desktoptest::clickOn(host(), []() -> std::shared_ptr<kit::ui::View> {
            auto found = findShown([](const kit::ui::View& view) {
                auto button = dynamic_cast<const kit::ui::Button*>(&view);
                auto picture = button ? button->currentImage() : nullptr;
                return picture && bundlePictureName(*picture) == "advise_upload.png";
            });
            return found.empty() ? nullptr : found.front();
        }));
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
    TextWatch success(" 密码设置成功 ");
    ASSERT_NO_FATAL_FAILURE(setPassword(KnownNumber));
    ASSERT_TRUE(spinUntil([&] { return success.seen(); })) << desktoptest::shownTexts();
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

TEST_F(DesktopAccountFlows, FeedbackReachesTheServerWithItsUserAndAServerOutOfReachIsSaidSo) {
    ASSERT_TRUE(launch());
    ASSERT_NO_FATAL_FAILURE(logIn("xiaoman@example.com", "secret88", "林小满"));

    ASSERT_NO_FATAL_FAILURE(sendFeedback("More baby goods, please", " 123456789 "));
    ASSERT_TRUE(spinUntil([&] { return shows("你的建议已成功送达，非常感谢~"); })) << desktoptest::shownTexts();
    std::vector<devserver::KeptState::Record> kept = server().keptState()->all("feedback");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].value["uid"], "10001");
    EXPECT_EQ(kept[0].value["user_name"], "林小满");
    EXPECT_EQ(kept[0].value["text"], "More baby goods, please");
    EXPECT_EQ(kept[0].value["qq"], "123456789");
    ASSERT_TRUE(clickText(host(), "确定"));
    ASSERT_TRUE(spinUntil([&] { return !top<SuggestViewController>() && !nav()->isTransitioning(); }));

    server().stop();
    ASSERT_NO_FATAL_FAILURE(sendFeedback("Still here?", "123456789"));
    ASSERT_TRUE(spinUntil([&] { return shows("矮油~没提交成，再来~"); })) << desktoptest::shownTexts();
    ASSERT_TRUE(clickText(host(), "确定"));
    ASSERT_TRUE(comesUp<SuggestViewController>()) << "the page stays for another try";
}

} // namespace

} // namespace desktop_account_flows_test
