#pragma once
// The fixture of the tests that log in as a person does: the app's own delegate and stack against
// the local server's accounts, the notifications of a login written down as they come ("ZorvaLogin
// 3", "OpenUserInfo YES", "UserNeedLogin 0" ...), and hands that open the login screen and fill in
// its form key by key.

#include "BundlePicture.h"
#include "LoginViewController.h"

#include "net/state/ServerAppFixture.h"

#include "kit/base/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/TextField.h"

#include <algorithm>
#include <string>
#include <vector>

namespace account_tests {

class LoginScreenTest : public net_tests::ServerAppFixture {
protected:
    void SetUp() override {
        ServerAppFixture::SetUp();
        listen();
    }
    // Starts writing down the login's notifications afresh (after a relaunch too).
    void listen() {
        posts.clear();
        m_observers.clear();
        for (const char* name : {"ZorvaLogin", "GetData", "OpenUserInfo", "firstLogin", "uploadSuccess",
                                 "GetUserTaskList", "doneSignTask", "UserNeedLogin", "MineViewStatPV"}) {
            m_observers.push_back(host().context().notifications().addObserver(
                name, [this, name](const kit::Notification& n) { posts.push_back(describe(name, n)); }));
        }
    }
    static std::string describe(const std::string& name, const kit::Notification& n) {
        if (const int64_t* number = n.objectAs<int64_t>()) {
            return name + " " + std::to_string(*number);
        }
        if (const bool* flag = n.objectAs<bool>()) {
            return name + (*flag ? " YES" : " NO");
        }
        if (const std::string* text = n.objectAs<std::string>()) {
            return name + " " + *text;
        }
        return name;
    }
    size_t postsOf(const std::string& post) const { return std::count(posts.begin(), posts.end(), post); }
    bool waitForPost(const std::string& post) {
        return waitUntil([&] { return postsOf(post) > 0; });
    }

    std::shared_ptr<LoginViewController> openLoginScreen(int64_t cpl = 0) {
        auto login = std::make_shared<LoginViewController>();
        login->setCpl(cpl);
        login->setType(0);
        appNav()->pushViewController(login, true);
        transition();
        return login;
    }
    // The text field with this placeholder that shows.
    std::shared_ptr<kit::ui::TextField> field(const std::string& placeholder) const {
        for (const auto& view : host().findAll([](const kit::ui::View& v) { return v.className() == "TextField"; })) {
            auto textField = std::dynamic_pointer_cast<kit::ui::TextField>(view);
            if (textField && textField->placeholder() == placeholder) {
                return textField;
            }
        }
        return nullptr;
    }
    // The button that shows this picture of the app's bundle ("m_QQ.png").
    std::shared_ptr<kit::ui::Button> pictureButton(const std::string& picture) const {
        return buttonShowing(bundlePicture(picture));
    }
    // Taps the field and types the text into it key by key.
    void typeInto(const std::string& placeholder, const std::string& text) {
        ASSERT_TRUE(host().tap(field(placeholder))) << placeholder;
        ASSERT_TRUE(host().type(text));
    }
    // Types the account and the password into the login screen and taps "登录".
    void logIn(const std::string& name, const std::string& password) {
        typeInto("请输入邮箱/手机号", name);
        typeInto("密码", password);
        ASSERT_TRUE(host().tapText("登录"));
    }

    std::vector<std::string> posts;

private:
    std::vector<kit::ObserverToken> m_observers;
};

} // namespace account_tests
