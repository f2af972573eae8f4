// The union page and the activity lists in the desktop window against the local server: the root
// screen's union page and a seller's list of online activities show in the window, the list's
// cards come from the server, and the window's pictures of both are written (into the folder
// $ZORVA_DESKTOP_SCREENS names, or a folder of the test's own).
#include "DesktopTestSupport.h"

#include "AppDelegate.h"
#include "MainView.h"
#include "MainViewController.h"
#include "activities/ActivityListView.h"
#include "activities/WsAcListController.h"
#include "union/WsGetFansView.h"

#include "TempFolder.h"

#include "DevServer.h"

#include "kit/base/Configuration.h"
#include "kit/ui/NavigationController.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// The first start shows the first-run pages; the second goes straight to the root screen.
void passFirstRun(const std::filesystem::path& home) {
    desktop::DesktopOptions options;
    options.home = home;
    desktop::DesktopHost host([] { return std::make_shared<AppDelegate>(); }, options);
    ASSERT_TRUE(host.launch());
    ASSERT_TRUE(desktoptest::waitForWindow(host));
    host.terminate();
}

// Writes the picture the window shows once it has drawn what the app last changed.
bool writeShown(desktop::DesktopHost& host, const std::filesystem::path& file) {
    host.renderPendingFrame();
    desktoptest::settle();
    auto shown = host.frame();
    auto png = shown ? shown->pngData() : std::nullopt;
    if (!png) {
        return false;
    }
    std::ofstream out(file, std::ios::binary);
    out << *png;
    return static_cast<bool>(out);
}

TEST(DesktopActivities, TheWindowShowsTheUnionPageAndASellersActivitiesFromTheServer) {
    REQUIRE_DISPLAY();
    testing_support::TempFolder home;
    testing_support::TempFolder ownFolder;
    const char* kept = std::getenv("ZORVA_DESKTOP_SCREENS");
    std::filesystem::path pictures = kept ? std::filesystem::path(kept) : ownFolder.path();
    std::filesystem::create_directories(pictures);
    passFirstRun(home.path());

    desktop::DesktopOptions options;
    options.home = home.path();
    desktop::DesktopHost host([] { return std::make_shared<AppDelegate>(); }, options);
    ASSERT_TRUE(host.launch());
    ASSERT_TRUE(desktoptest::waitForWindow(host));
    devserver::Options serverOptions;
    serverOptions.keys = devserver::signingKeysOf(*kit::Configuration::shared());
    if (const char* source = std::getenv("ZORVA_SOURCE_DIR")) {
        serverOptions.fixtures = std::filesystem::path(source) / "tools/devserver/fixtures";
    }
    devserver::DevServer server(serverOptions);
    ASSERT_TRUE(server.start());
    for (const char* key : {"api_base", "asset_base", "mobile_site_base"}) {
        kit::Configuration::shared()->setValue(key, server.baseUrl());
    }

    auto nav = AppDelegate::current()->nav();
    auto root = std::dynamic_pointer_cast<MainViewController>(nav->viewControllers().front());
    ASSERT_TRUE(root);
    // The union page is page 1 of the root screen.
    root->mainView()->didselectControlIndex(1);
    ASSERT_TRUE(desktoptest::spinUntil([&] { return std::dynamic_pointer_cast<WsGetFansView>(root->mainView()->curShowView()) != nullptr; }));
    EXPECT_TRUE(writeShown(host, pictures / "desktop_union_page.png"));

    auto sellerList = std::make_shared<WsAcListController>();
    sellerList->setUid("501");
    sellerList->setAc_count(2);
    nav->pushViewController(sellerList, false);
    ASSERT_TRUE(desktoptest::spinUntil([&] {
        auto list = sellerList->acList_view();
        return list && !list->isLoading() && !list->dataSource().empty();
    }, 30));
    // Only the seller's activities already online show.
    for (const auto& activity : sellerList->acList_view()->dataSource()) {
        EXPECT_EQ(activity->zu_ws_uid, "501");
    }
    EXPECT_TRUE(writeShown(host, pictures / "desktop_activities_of_seller.png"));
    for (const char* name : {"desktop_union_page.png", "desktop_activities_of_seller.png"}) {
        ASSERT_TRUE(std::filesystem::exists(pictures / name)) << name;
        EXPECT_GT(std::filesystem::file_size(pictures / name), 1000u) << name;
    }
    server.stop();
}

} // namespace
