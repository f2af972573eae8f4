// The app as both hosts start it: its own AppDelegate against the local API server, whose fixtures
// answer every request start-up sends; the headless program's walk through the first-run pages to
// the root screen; and, as the example of a screen test with a failing server, a start against a
// server that fails in each way, then a launch once it answers again.
#include "headless/FirstRunWalk.h"

#include "AppDelegate.h"
#include "MainViewController.h"
#include "MineView.h"

#include "ScreenTest.h"
#include "TempFolder.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/PropertyList.h"
#include "kit/base/Settings.h"
#include "kit/net/HttpClient.h"
#include "kit/ui/NavigationController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>

namespace app_start_test {

namespace {

constexpr const char* ConfigRoute = "WsApp/getActivityConfig";
constexpr const char* MallRoute = "Shop/getShopAttributeList";
constexpr const char* FollowRoute = "Subscribe/getAllUserFollowList_v1";
constexpr const char* NoticeRoute = "Basis/getSystemNotice";
constexpr const char* InstallPath = "/install.php";

class AppStartTest : public testing_support::ScreenTest {
protected:
    void launchApp() {
        launch([] { return std::make_shared<AppDelegate>(); });
    }
    static kit::Settings& settings() { return kit::AppContext::current().settings(); }
    static std::shared_ptr<kit::ui::NavigationController> appNav() { return AppDelegate::current()->nav(); }
    // Every request the app sent has been answered (or has failed).
    bool quiet() {
        return waitUntil([] { return kit::HttpClient::shared()->runningCount() == 0; });
    }
    // The mall names of the attribute cache in Documents.
    static std::vector<std::string> cachedMalls() {
        std::vector<std::string> names;
        auto archive = kit::readPropertyList(kit::AppContext::current().folders().documents() / "ShopProCacheData");
        if (archive && archive->contains("$root") && (*archive)["$root"].is_array()) {
            for (const auto& mall : (*archive)["$root"]) {
                names.push_back(mall.value("shopName", ""));
            }
        }
        return names;
    }
};

TEST_F(AppStartTest, EveryStartUpRequestIsAnsweredByTheFixturesAndTheAppTakesTheRepliesIn) {
    launchApp();
    // (The credit task list is asked for only with a user logged in; the server's account routes
    // answer it.) "GetData": the follow list, and the mall attributes 2 s later.
    for (const char* route : {ConfigRoute, NoticeRoute, InstallPath}) {
        EXPECT_TRUE(waitForRequests(route)) << route;
    }
    kit::AppContext::current().notifications().post("GetData");
    ASSERT_TRUE(waitForRequests(FollowRoute));
    advance(MainViewController::ShopAttributeDelay);
    ASSERT_TRUE(waitForRequests(MallRoute));
    ASSERT_TRUE(quiet());

    for (const char* route : {ConfigRoute, MallRoute, FollowRoute}) {
        EXPECT_FALSE(fixtureReply(route).empty()) << route << " has no fixture";
    }
    for (const auto& request : received()) {
        EXPECT_TRUE(request.signatureValid) << request.path;
    }
    // The configuration entries the activity screens read, the share entry last.
    kit::Value config = settings().objectForKey("activityConfig");
    ASSERT_TRUE(config.is_array());
    ASSERT_EQ(config.size(), 7u);
    for (const auto& entry : config) {
        EXPECT_TRUE(entry.contains("title") && entry.contains("desc")) << entry.dump();
    }
    EXPECT_NE(config[6]["title"].get<std::string>().find("{code}"), std::string::npos);
    EXPECT_FALSE(config[6]["code_img_url"].get<std::string>().empty());
    // The malls of the reply replace the package's seed, the entry with a null required key too.
    auto malls = cachedMalls();
    EXPECT_EQ(malls, (std::vector<std::string>{"淘宝", "天猫", "京东", "苏宁易购", "唯品会"}));
}

TEST_F(AppStartTest, TheWalkPicturesTheFirstRunPagesAndTheRootScreen) {
    launchApp();
    testing_support::TempFolder out;
    auto written = headless::walkFirstRun(host(), out.path());
    std::vector<std::string> names;
    for (const auto& file : written) {
        EXPECT_GT(std::filesystem::file_size(file), 1000u) << file;
        names.push_back(file.filename().string());
    }
    EXPECT_EQ(names, (std::vector<std::string>{
                         "01-start-picture-1.png", "02-start-picture-2.png", "03-start-picture-3.png",
                         "04-first-login.png", "05-gender.png", "06-gender-chosen.png", "07-root-screen.png",
                         "08-mine-page.png", "09-login.png", "09-login-reset-password.png", "09-mine-logged-in.png"}));
    EXPECT_EQ(settings().integerForKey("IndexGender"), 2);
    ASSERT_EQ(appNav()->viewControllers().size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<MainViewController>(appNav()->topViewController()));
    EXPECT_TRUE(settings().objectForKey("activityConfig").is_array());
    auto mine = std::dynamic_pointer_cast<MineView>(host().findClass("MineView"));
    ASSERT_TRUE(mine) << "the login brings the Mine page back";
    EXPECT_TRUE(isShowing("林小满"));
}

// However the server fails, the app starts to its root screen and keeps no configuration; the next
// launch, once the server answers again at the address the app knows, brings it.
TEST_F(AppStartTest, AStartAgainstAFailingServerKeepsNothingAndTheNextLaunchFetchesAgain) {
    const std::pair<const char*, std::function<void()>> failures[] = {
        {"answers 500",
         [&] {
             setReply(ConfigRoute, devserver::replyOf(500, "<html>Internal Server Error</html>", "text/html"));
         }},
        {"refuses the request",
         [&] {
             setApiReply(ConfigRoute, devserver::envelope(4003, "请稍后再试"));
         }},
        {"signs with other keys",
         [&] {
             restartServer({"other", "keys"});
         }},
        {"is stopped",
         [&] {
             stopServer();
         }},
    };
    for (const auto& [name, breakServer] : failures) {
        SCOPED_TRACE(name);
        restartServer();
        breakServer();
        launchApp();
        ASSERT_TRUE(quiet());
        EXPECT_TRUE(settings().objectForKey("activityConfig").is_null());
        EXPECT_TRUE(std::dynamic_pointer_cast<MainViewController>(appNav()->viewControllers().front()));

        restartServer();
        ASSERT_TRUE(host().relaunch());
        ASSERT_TRUE(waitUntil([] { return settings().objectForKey("activityConfig").is_array(); }));
        EXPECT_EQ(appNav()->viewControllers().size(), 1u) << "the same version goes straight to the root";
    }
}

} // namespace

} // namespace app_start_test
