#include "FirstRunWalk.h"

#include "Host.h"
#include "WalkTimes.h"

#include "AppDelegate.h"
#include "FLoginViewController.h"
#include "ForthCustomView.h"
#include "GuideViewController.h"
#include "LoginViewController.h"
#include "MainViewController.h"
#include "MMUserInfoManager.h"
#include "MineView.h"
#include "NewTagView.h"
#include "WaitViewController.h"

#include "kit/base/AppContext.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Settings.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextField.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace headless {

namespace {

std::shared_ptr<kit::ui::TextField> textField(Host& host, const std::string& placeholder) {
    for (const auto& view : host.findAll([](const kit::ui::View& v) { return v.className() == "TextField"; })) {
        auto field = std::dynamic_pointer_cast<kit::ui::TextField>(view);
        if (field && field->placeholder() == placeholder) {
            return field;
        }
    }
    return nullptr;
}

template <class Screen> std::shared_ptr<Screen> topScreen() {
    auto app = AppDelegate::current();
    return app && app->nav() ? std::dynamic_pointer_cast<Screen>(app->nav()->topViewController()) : nullptr;
}

class Pictures {
public:
    Pictures(Host& host, const std::filesystem::path& folder) : m_host(host), m_folder(folder) {}
    void take(const std::string& name) {
        auto file = m_folder / (name + ".png");
        if (m_host.writeScreen(file)) {
            m_written.push_back(file);
        }
    }
    std::vector<std::filesystem::path> written() const { return m_written; }

private:
    Host& m_host;
    std::filesystem::path m_folder;
    std::vector<std::filesystem::path> m_written;
};

} // namespace

std::vector<std::filesystem::path> walkFirstRun(Host& host, const std::filesystem::path& folder) {
    Pictures pictures(host, folder);
    auto wait = topScreen<WaitViewController>();
    if (!wait) {
        return pictures.written();
    }
    // A finger swipes from picture to picture, then past the last one.
    for (int page = 0; page < WaitViewController::PageCount; ++page) {
        pictures.take("0" + std::to_string(page + 1) + "-start-picture-" + std::to_string(page + 1));
        host.drag(wait->scroll(), {-200, 0});
        host.advance(SettleSeconds);
    }
    if (topScreen<WaitViewController>()) {
        host.drag(wait->scroll(), {-60, 0}, 0.05);
        host.advance(SettleSeconds);
    }
    if (!topScreen<FLoginViewController>()) {
        return pictures.written();
    }
    pictures.take("04-first-login");
    host.tapText("稍后再说，立即进入");
    host.advance(SettleSeconds);

    auto guide = topScreen<GuideViewController>();
    if (!guide) {
        return pictures.written();
    }
    pictures.take("05-gender");
    host.tap(guide->genderView()->girlImage());
    pictures.take("06-gender-chosen");
    host.tap(guide->genderView()->nextButton());
    host.advance(SettleSeconds);
    auto root = pictureRootScreen(host, folder, "07-root-screen");
    auto written = pictures.written();
    written.insert(written.end(), root.begin(), root.end());
    auto login = pictureLogin(host, folder);
    written.insert(written.end(), login.begin(), login.end());
    return written;
}

// The Mine page, and the login screen its avatar opens for a logged-out user; a login with one
// of the local server's accounts brings the root screen back with the user's head.
std::vector<std::filesystem::path> pictureLogin(Host& host, const std::filesystem::path& folder) {
    Pictures pictures(host, folder);
    kit::AppContext::current().notifications().post("openMineView");
    host.settle();
    auto mine = std::dynamic_pointer_cast<MineView>(host.findClass("MineView"));
    if (!mine) {
        return pictures.written();
    }
    pictures.take("08-mine-page");
    // The new-tag reminder the home page laid over the root screen is closed first.
    if (auto reminder = std::dynamic_pointer_cast<NewTagView>(host.findClass("NewTagView"))) {
        reminder->closeAction();
        host.advance(SettleSeconds);
    }
    host.tap(mine->avatar());
    host.advance(SettleSeconds);
    if (!topScreen<LoginViewController>()) {
        return pictures.written();
    }
    pictures.take("09-login");
    for (const auto& [placeholder, text] : {std::pair{"请输入邮箱/手机号", "xiaoman@example.com"},
                                            std::pair{"密码", "secret88"}}) {
        host.tap(textField(host, placeholder));
        host.type(text);
    }
    host.tapText("登录");
    host.context().loop().runUntil([] { return MMUserInfoManager::sharedPaser()->userIsLogin(); }, WaitSeconds);
    host.advance(SettleSeconds);
    auto head = std::dynamic_pointer_cast<MineView>(host.findClass("MineView"));
    if (head && topScreen<MainViewController>()) {
        // The avatar's picture and the page's requests.
        host.context().loop().runUntil([&] { return head->task() != nullptr; }, WaitSeconds);
        host.settle();
        pictures.take("09-mine-logged-in");
    }
    return pictures.written();
}

std::vector<std::filesystem::path> pictureRootScreen(Host& host, const std::filesystem::path& folder,
                                                     const char* name) {
    if (!topScreen<MainViewController>()) {
        return {};
    }
    // Start-up's requests: the configuration at once, the follow list on "GetData" after the
    // notice, the mall attributes two seconds later.
    host.context().loop().runUntil(
        [] { return kit::AppContext::current().settings().objectForKey("activityConfig").is_array(); }, WaitSeconds);
    host.advance(2.5);
    host.settle();
    Pictures pictures(host, folder);
    pictures.take(name);
    return pictures.written();
}

} // namespace headless
