// The home page follows what the user changes on the Mine page's screens: the recommend header
// hides and shows its blocks when the recommend switches turn them off and on, and the footprints
// list offers its invitation again once the settings page has cleared the browse history.
#include "MineViewCell.h"
#include "RecShowViewController.h"
#include "SetUpViewController.h"

#include "home/ArticleHeaderHost.h"
#include "home/HomeListHost.h"

#include "home/ArticleTopHeadView.h"
#include "home/BrowseCacheView.h"
#include "store/GoodsModel.h"
#include "store/ShopModel.h"
#include "store/UserBrowseCache.h"

#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace home_follows_mine_switches_test {

namespace {

// Keeps a home view alive on the stack, pushes a settings screen over it, changes something there
// by touch and pops back to see whether the home view followed. Each open() is paired with a
// close(), which pops only the top screen, so the home view under test stays the same object
// throughout. The tests never tell that view about the change themselves, so whatever it shows
// afterwards comes from the app's own wiring.
class HomeFollowsMineSwitchesTest : public home_testing::HeaderTest {
protected:
    template <class Screen> std::shared_ptr<Screen> open() {
        auto screen = std::make_shared<Screen>();
        appNav()->pushViewController(screen, false);
        transition();
        return screen;
    }
    void close() {
        appNav()->popViewController(false);
        transition();
    }
    // The cast takes away const only because cellForRow is not a const method. A cell of another
    // class comes back as null, and the callers use the result at once, so the section and index
    // must name a MineViewCell.
    std::shared_ptr<MineViewCell> row(const kit::ui::TableView& table, int section, int index) const {
        return std::dynamic_pointer_cast<MineViewCell>(
            const_cast<kit::ui::TableView&>(table).cellForRow({section, index}));
    }
};

TEST_F(HomeFollowsMineSwitchesTest, TheRecommendSwitchesHideAndShowTheHeadersBlocks) {
    // The words are stored before the header is built, so that the hot block is there for the
    // first check of row 1.
    storeHotWords(4);
    auto view = showHeader();
    struct Case {
        int row;
        std::function<bool()> blockShows;
    };
    // Each entry asks the view anew instead of keeping a pointer, since a hidden block is reported
    // as null.
    const Case cases[] = {
        {0,
         [&] {
             return view->fuliHeadView() != nullptr;
         }},
        {1,
         [&] {
             return view->hotHeadView() != nullptr;
         }},
        {2,
         [&] {
             return view->searchHeadView() != nullptr;
         }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.blockShows()) << c.row;
        auto switches = open<RecShowViewController>();
        ASSERT_TRUE(host().flipSwitch(*row(*switches->tableView(), 0, c.row)->rowSwitch()));
        ASSERT_TRUE(tapText("确定")) << "the first hide asks";
        close();
        advance(0.5);
        EXPECT_FALSE(c.blockShows()) << c.row;
        // The height must equal the bottom of what is laid out, so a hidden block may leave no gap
        // behind.
        EXPECT_DOUBLE_EQ(view->heightForHeader(), view->bottomHeight());

        // This is a new screen object, so its switch has to start from the stored "off". Were it
        // to start on, the flip would hide the block again and the check below would fail.
        switches = open<RecShowViewController>();
        ASSERT_TRUE(host().flipSwitch(*row(*switches->tableView(), 0, c.row)->rowSwitch()));
        close();
        advance(0.5);
        EXPECT_TRUE(c.blockShows()) << c.row;
        EXPECT_DOUBLE_EQ(view->heightForHeader(), view->bottomHeight());
    }
}

TEST_F(HomeFollowsMineSwitchesTest, ClearingTheBrowseHistoryBringsBackTheFootprintsInvitation) {
    auto browsed = std::make_shared<GoodsModel>();
    browsed->feed_id = 5;
    browsed->title = "纯棉格子衬衫";
    browsed->shopModel = ShopModel::initShop();
    UserBrowseCache::shareUserBrowseCache()->updateUserBrowseCacheWithGood(browsed);
    auto footprints = std::make_shared<home_testing::ListScreen>([](const kit::ui::Rect& frame) {
        return BrowseCacheView::initWithFrame(frame, home_testing::channel(-10, "足迹"));
    });
    appNav()->pushViewController(footprints, false);
    transition();
    auto list = std::dynamic_pointer_cast<BrowseCacheView>(footprints->list);
    ASSERT_TRUE(list);
    list->tableViewReloadDataForce(true);
    // The starting point: with one item browsed, the invitation must not show, so its later
    // appearance is due to the clearing.
    ASSERT_FALSE(list->noBrowseView());

    auto settingsPage = open<SetUpViewController>();
    ASSERT_TRUE(host().tap(row(*settingsPage->tableView(), 0, 2)));
    close();
    // No reload is called after the clearing; the list has to empty itself.
    EXPECT_TRUE(list->goodsArray().empty());
    EXPECT_TRUE(host().findTextContaining(BrowseCacheView::EmptyTitle));
}

} // namespace

} // namespace home_follows_mine_switches_test
