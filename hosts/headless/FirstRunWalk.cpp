#include "FirstRunWalk.h"

#include "Host.h"
#include "WalkPictures.h"
#include "WalkSteps.h"
#include "WalkTimes.h"

#include "AppDelegate.h"
#include "FLoginViewController.h"
#include "FindPwdViewController.h"
#include "ForthCustomView.h"
#include "GuideViewController.h"
#include "LoginViewController.h"
#include "MMUserInfoManager.h"
#include "MainViewController.h"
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

// The Mine page with the user's head, once the avatar's picture and the page's requests are in.
void pictureLoggedInHead(Host& host, const std::shared_ptr<MineView>& mine, WalkPictures& pictures) {
    host.waitFor([&] { return mine->task() != nullptr; });
    host.settle();
    pictures.takeAsItIs("09-mine-logged-in");
}

// The root screen the first-run pages uncover, then the login from the Mine page.
std::vector<std::filesystem::path> pictureRootAndLogin(Host& host, const std::filesystem::path& folder,
                                                       std::vector<std::filesystem::path> written) {
    auto root = pictureRootScreen(host, folder, "07-root-screen");
    written.insert(written.end(), root.begin(), root.end());
    auto login = pictureLogin(host, folder);
    written.insert(written.end(), login.begin(), login.end());
    return written;
}

} // namespace

std::vector<std::filesystem::path> walkFirstRun(Host& host, const std::filesystem::path& folder) {
    // On a home an earlier run used, the app rightly goes straight to its root screen.
    if (host.launchedOnUsedHome() && !topScreenAs<WaitViewController>() && topScreenAs<MainViewController>()) {
        host.notePassedOver("the first-run pages");
        return pictureRootAndLogin(host, folder, {});
    }
    // The first-run pages are pictured as they stand: the start-up pictures' swipes are the walk.
    WalkPictures pictures(host, folder);
    auto wait = expectScreen<WaitViewController>(host, "first run: the start-up pictures");
    if (!wait) {
        return pictures.written();
    }
    // A finger swipes from picture to picture, then past the last one.
    for (int page = 0; page < WaitViewController::PageCount; ++page) {
        pictures.takeAsItIs("0" + std::to_string(page + 1) + "-start-picture-" + std::to_string(page + 1));
        host.drag(wait->scroll(), {-200, 0});
        host.advance(SettleSeconds);
    }
    if (topScreenAs<WaitViewController>()) {
        host.drag(wait->scroll(), {-60, 0}, 0.05);
        host.advance(SettleSeconds);
    }
    if (!expectScreen<FLoginViewController>(host, "first run: the first login, past the last start-up picture,")) {
        return pictures.written();
    }
    pictures.takeAsItIs("04-first-login");
    stepDone(host, host.tapText("稍后再说，立即进入"), "first run: the first login's skip link took no tap");
    host.advance(SettleSeconds);

    auto guide = expectScreen<GuideViewController>(host, "first run: the gender choice");
    if (!guide) {
        return pictures.written();
    }
    pictures.takeAsItIs("05-gender");
    stepDone(host, host.tap(guide->genderView()->girlImage()), "first run: the girl's picture took no tap");
    pictures.takeAsItIs("06-gender-chosen");
    stepDone(host, host.tap(guide->genderView()->nextButton()), "first run: the gender's next button took no tap");
    host.advance(SettleSeconds);
    return pictureRootAndLogin(host, folder, pictures.written());
}

// The Mine page, and the login screen its avatar opens for a logged-out user; a login with one
// of the local server's accounts brings the root screen back with the user's head.
std::vector<std::filesystem::path> pictureLogin(Host& host, const std::filesystem::path& folder) {
    WalkPictures pictures(host, folder);
    kit::AppContext::current().notifications().post("openMineView");
    host.settle();
    auto mine = std::dynamic_pointer_cast<MineView>(host.findClass("MineView"));
    if (!stepDone(host, mine != nullptr, "login: \"openMineView\" did not show the Mine page")) {
        return pictures.written();
    }
    pictures.takeAsItIs("08-mine-page");
    // The new-tag reminder the home page laid over the root screen is closed first.
    if (auto reminder = std::dynamic_pointer_cast<NewTagView>(host.findClass("NewTagView"))) {
        reminder->closeAction();
        host.advance(SettleSeconds);
    }
    // A user an earlier run logged in on this home is still logged in: the avatar opens no login.
    if (MMUserInfoManager::sharedPaser()->userIsLogin()) {
        host.notePassedOver("the login (a user is still logged in)");
        pictureLoggedInHead(host, mine, pictures);
        return pictures.written();
    }
    stepDone(host, host.tap(mine->avatar()), "login: the Mine page's avatar took no tap");
    host.advance(SettleSeconds);
    if (!expectScreen<LoginViewController>(host, "login: the login screen")) {
        return pictures.written();
    }
    pictures.takeAsItIs("09-login");
    // The password reset's first step, and back to the login.
    auto depth = stackDepth();
    if (stepDone(host, host.tapText("忘记密码?"), "login: \"忘记密码?\" took no tap")) {
        host.settleScreen(TransitionSeconds);
        if (expectScreen<FindPwdViewController>(host, "login: the password reset")) {
            pictures.take("09-login-reset-password");
        }
        popTo(host, depth);
    }
    for (const auto& [placeholder, text] :
         {std::pair{"请输入邮箱/手机号", "xiaoman@example.com"}, std::pair{"密码", "secret88"}}) {
        typeInto(host, placeholder, text);
    }
    stepDone(host, host.tapText("登录"), "login: the login button took no tap");
    host.waitFor([] { return MMUserInfoManager::sharedPaser()->userIsLogin(); });
    host.advance(SettleSeconds);
    auto head = std::dynamic_pointer_cast<MineView>(host.findClass("MineView"));
    if (stepDone(host, head && topScreenAs<MainViewController>(), "login: the root screen did not come back")) {
        pictureLoggedInHead(host, head, pictures);
    }
    return pictures.written();
}

std::vector<std::filesystem::path> pictureRootScreen(Host& host, const std::filesystem::path& folder,
                                                     const char* name) {
    if (!expectScreen<MainViewController>(host, "the root screen")) {
        return {};
    }
    // Start-up's requests: the configuration at once, the follow list on "GetData" after the
    // notice, the mall attributes two seconds later.
    host.waitFor([] { return kit::AppContext::current().settings().objectForKey("activityConfig").is_array(); });
    host.advance(2.5);
    WalkPictures pictures(host, folder);
    pictures.take(name);
    return pictures.written();
}

} // namespace headless
