// The union page and the activity lists in the desktop window against the local server: the root
// screen's union page and a seller's list of online activities show in the window, the list's
// cards come from the server, and the window's pictures of both are written (into the folder
// $ZORVA_DESKTOP_SCREENS names, or a folder of the test's own).
#include "DesktopTestSupport.h"

#include "MainView.h"
#include "MainViewController.h"
#include "activities/ActivityListView.h"
#include "activities/WsAcListController.h"
#include "union/WsGetFansView.h"

#include "kit/ui/NavigationController.h"

#include <filesystem>
#include <memory>
#include <string>

namespace desktop_activities_test {

namespace {

class DesktopActivities : public desktoptest::LocalServerApp {};

TEST_F(DesktopActivities, TheWindowShowsTheUnionPageAndASellersActivitiesFromTheServer) {
    ASSERT_TRUE(launch());
    auto root = std::dynamic_pointer_cast<MainViewController>(nav()->viewControllers().front());
    ASSERT_TRUE(root);
    // The union page is page 1 of the root screen.
    root->mainView()->didselectControlIndex(1);
    ASSERT_TRUE(desktoptest::spinUntil(
        [&] { return std::dynamic_pointer_cast<WsGetFansView>(root->mainView()->curShowView()) != nullptr; }));
    EXPECT_TRUE(writeShown("desktop_union_page"));

    auto sellerList = std::make_shared<WsAcListController>();
    sellerList->setUid("501");
    sellerList->setAc_count(2);
    nav()->pushViewController(sellerList, false);
    ASSERT_TRUE(desktoptest::spinUntil([&] {
        auto list = sellerList->acList_view();
        return list && !list->isLoading() && !list->dataSource().empty();
    }));
    // Only the seller's activities already online show.
    for (const auto& activity : sellerList->acList_view()->dataSource()) {
        EXPECT_EQ(activity->zu_ws_uid, "501");
    }
    EXPECT_TRUE(writeShown("desktop_activities_of_seller"));
    for (const char* name : {"desktop_union_page.png", "desktop_activities_of_seller.png"}) {
        ASSERT_TRUE(std::filesystem::exists(pictures() / name)) << name;
        EXPECT_GT(std::filesystem::file_size(pictures() / name), 1000u) << name;
    }
}

} // namespace

} // namespace desktop_activities_test
