// The footprints list of the home page: the browse history newest first, the invitation when it is
// empty, where a tapped goods item opens, a dislike that takes the goods out of the history, the
// list style, and all of it again after the app has been closed and started anew.
#include "HomeListHost.h"

#include "home/BrowseCacheView.h"

#include "goods/CollectGoodsView.h"
#include "goods/GoodsCell.h"
#include "goods/GoodsLinkViewController.h"
#include "goods/ListStyleSet.h"
#include "goods/LocalDetailViewController.h"
#include "net/state/ServerAppFixture.h"
#include "store/GoodsModel.h"
#include "store/MMJsonPaserManager.h"
#include "store/ShopModel.h"
#include "store/UserBrowseCache.h"
#include "watch/reminders/RemindDetailViewController.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Settings.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace browse_cache_view_test {

namespace {

// It takes the home page's place as the list's owner and counts the calls, so a test can tell that
// a tap reached the owner and reached it exactly once.
class Owner : public home_testing::ListOwner {
public:
    void gotoChaojijia() override { ++searchSlot; }
    int searchSlot = 0;
};

class BrowseCacheViewTest : public net_tests::ServerAppFixture {
protected:
    // The stored style is fixed before a list is made, so the tests start from the same cells and
    // only the list-style test moves away from it.
    void SetUp() override {
        ServerAppFixture::SetUp();
        kit::AppContext::current().settings().setInteger(ListStyleSet::SettingKey, ListStyleSet::Small);
    }
    // The goods' times are reckoned from the host's clock, the one the simulated app runs on, and
    // not from the machine's.
    double now() const { return host().clock().now(); }
    // The goods are on sale by default: published an hour ago, ending in a day, with a mobile
    // page. Tests that need another state move the times or clear has_wap afterwards, before
    // browsing or showing the item.
    std::shared_ptr<GoodsModel> goods(int64_t id, const std::string& title, int64_t cellTemplate = 3) const {
        auto item = std::make_shared<GoodsModel>();
        item->feed_id = id;
        item->title = title;
        item->price = 39;
        item->cellTemplate = cellTemplate;
        item->publish_time = int64_t(now()) - 3600;
        item->goods_endtime = int64_t(now()) + 86400;
        item->has_wap = true;
        item->goods_url_for_ios = serverBase() + "/static/goods/1.html";
        item->shopModel = ShopModel::initShop();
        item->shopModel->shopID = UserBrowseCache::TaobaoShopID;
        item->shopModel->shopName = "小鹿家";
        return item;
    }
    // Goods opened on the goods screens, the first one first.
    void browse(const std::vector<std::shared_ptr<GoodsModel>>& opened) {
        // Each item is put into the history in turn, so the last one of the vector ends up as row
        // 0 of the list.
        for (const auto& item : opened) {
            UserBrowseCache::shareUserBrowseCache()->updateUserBrowseCacheWithGood(item);
        }
    }
    // The list is taken from the screen only after the push. The assertion leaves just this helper
    // when it fails, so a caller does not stop by itself.
    void show() {
        screen = std::make_shared<home_testing::ListScreen>([](const kit::ui::Rect& frame) {
            auto tag = home_testing::channel(-10, "足迹");
            return BrowseCacheView::initWithFrame(frame, tag);
        });
        screen->owner = owner;
        appNav()->pushViewController(screen, false);
        list = std::dynamic_pointer_cast<BrowseCacheView>(screen->list);
        ASSERT_TRUE(list);
        // The tab becomes current.
        list->tableViewReloadDataForce(true);
        // Laying out at once creates the cells, so cellAt() and the text searches can be used
        // straight after show().
        list->collectionView()->layoutIfNeeded();
    }
    // The titles come from the list's array, not from what is drawn; the tests add
    // findTextContaining() where the screen itself matters.
    std::vector<std::string> shownTitles() const {
        std::vector<std::string> titles;
        for (const auto& item : list->goodsArray()) {
            titles.push_back(item->title);
        }
        return titles;
    }
    // The app closes (it stores the history as it resigns) and starts again, loading it.
    void relaunch() {
        // The order matters: the history is saved while the old app still holds it, the fixture
        // lets go of the old views, and only then does the app start again. initCacheArray() then
        // fills the history from what was stored, before show() builds a list from it.
        UserBrowseCache::shareUserBrowseCache()->saveUserBrowseCache();
        list.reset();
        screen.reset();
        ASSERT_TRUE(host().relaunch());
        UserBrowseCache::shareUserBrowseCache()->initCacheArray();
        // A new owner starts its count at zero, so taps from before the relaunch are not carried
        // over.
        owner = std::make_shared<Owner>();
        show();
    }
    // The result is null when the top screen is of another class, so asserting it checks which
    // screen a tap has opened.
    template <class T> std::shared_ptr<T> top() const {
        return std::dynamic_pointer_cast<T>(appNav()->topViewController());
    }
    std::shared_ptr<kit::ui::View> cellAt(int row) const { return list->collectionView()->cellForItem({0, row}); }

    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
    std::shared_ptr<home_testing::ListScreen> screen;
    std::shared_ptr<BrowseCacheView> list;
};

TEST_F(BrowseCacheViewTest, TheHistoryNewestFirstAndAgainAfterARelaunch) {
    // Only the last item has template 4. Being the newest it lands in row 0, which is why
    // GoodsCell04 is expected there and GoodsCell03 in row 1.
    browse({goods(1, "纯棉格子衬衫"), goods(2, "韩版宽松加厚羊羔绒连帽卫衣"), goods(3, "加绒保暖雪地靴", 4)});
    show();
    EXPECT_EQ(shownTitles(),
              (std::vector<std::string>{"加绒保暖雪地靴", "韩版宽松加厚羊羔绒连帽卫衣", "纯棉格子衬衫"}));
    EXPECT_TRUE(host().findTextContaining("韩版宽松加厚羊羔绒连帽卫衣"));
    // The template's own cell class, whatever the sale's state.
    EXPECT_EQ(cellAt(0)->className(), "GoodsCell04");
    EXPECT_EQ(cellAt(1)->className(), "GoodsCell03");
    EXPECT_FALSE(list->noBrowseView());

    // Goods opened later come first the next time the tab becomes current.
    browse({goods(4, "真皮手提包")});
    // An unforced reload is enough here: the list must notice that the history has grown since it
    // was last filled.
    list->tableViewReloadDataForce(false);
    EXPECT_EQ(shownTitles().front(), "真皮手提包");

    relaunch();
    EXPECT_EQ(shownTitles(),
              (std::vector<std::string>{"真皮手提包", "加绒保暖雪地靴", "韩版宽松加厚羊羔绒连帽卫衣", "纯棉格子衬衫"}));
    EXPECT_TRUE(host().findTextContaining("真皮手提包"));
}

TEST_F(BrowseCacheViewTest, AnEmptyHistoryInvitesToTheSearchSlot) {
    show();
    ASSERT_TRUE(list->noBrowseView());
    auto invitation = host().findTextContaining(BrowseCacheView::EmptyTitle);
    ASSERT_TRUE(invitation);
    EXPECT_EQ(list->noBrowseLabel()->text(),
              std::string(BrowseCacheView::EmptyTitle) + "\n" + BrowseCacheView::EmptyAction);
    // The tap lands on the invitation's text and has to come out at the owner as one
    // gotoChaojijia() call.
    host().tap(invitation);
    EXPECT_EQ(owner->searchSlot, 1);

    // Goods viewed meanwhile take the invitation away; emptying the history in the settings
    // brings it back at once.
    browse({goods(5, "纯棉格子衬衫")});
    list->tableViewReloadDataForce(false);
    EXPECT_FALSE(list->noBrowseView());
    EXPECT_FALSE(host().findTextContaining(BrowseCacheView::EmptyTitle));
    // Clearing the array alone tells the list nothing. The notification that follows has to bring
    // the invitation back, as no reload is called in between.
    UserBrowseCache::shareUserBrowseCache()->cacheArray().clear();
    kit::AppContext::current().notifications().post(BrowseCacheView::RefreshBrowseNotification);
    EXPECT_TRUE(host().findTextContaining(BrowseCacheView::EmptyTitle));

    // An emptied history has to be stored as well, or the goods item browsed above would return
    // with the relaunch.
    relaunch();
    EXPECT_TRUE(host().findTextContaining(BrowseCacheView::EmptyTitle));
}

TEST_F(BrowseCacheViewTest, ComingSaleGoodsOpenTheReminderDetailUnlessOnSale) {
    // The times are seconds relative to now: -7200 and -1 describe a sale that began two hours ago
    // and ended one second ago.
    struct Case {
        const char* name;
        double startsIn;
        double endsIn;
        bool hasWap;
        bool buyLink;
    };
    // Only the last case is both running and provided with a mobile page, and only it opens the
    // buy link. Each of the others lacks one of the conditions and opens the reminder detail.
    const std::vector<Case> cases{
        {"not started", 600, 7200, true, false},
        {"ended", -7200, -1, true, false},
        {"on sale without a mobile page", -60, 7200, false, false},
        {"on sale with a mobile page", -60, 7200, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The screens and the history of the previous case are dropped first, so row 0 is this
        // case's item and the screen on top comes from this case's tap.
        appNav()->popToRootViewController(false);
        UserBrowseCache::shareUserBrowseCache()->cacheArray().clear();
        auto item = goods(10, "限时秒杀羽绒服", BrowseCacheView::RemindTemplate);
        item->publish_time = int64_t(now() + c.startsIn);
        item->goods_endtime = int64_t(now() + c.endsIn);
        item->has_wap = c.hasWap;
        browse({item});
        show();
        ASSERT_TRUE(host().tap(cellAt(0)));
        transition();
        if (c.buyLink) {
            auto page = top<GoodsLinkViewController>();
            ASSERT_TRUE(page);
            // Shared pointers compare by address, so this asks for the very object from the
            // history and not an equal copy.
            EXPECT_EQ(page->curModel(), item);
            EXPECT_EQ(page->delegate(), list);
            EXPECT_EQ(page->pvID(), "");
        } else {
            auto detail = top<RemindDetailViewController>();
            ASSERT_TRUE(detail);
            EXPECT_EQ(detail->curGoods(), item);
            EXPECT_EQ(detail->title(), "限时秒杀羽绒服");
            // Its back button hands the goods back: a changed copy replaces the history's item.
            auto changed = std::make_shared<GoodsModel>(*item);
            // The copy keeps the feed_id and differs in its collection state. The history holds
            // one item here, so front() must afterwards be this new object itself.
            changed->collection_status = 1;
            detail->setCurGoods(changed);
            detail->navLeftButtonAction();
            transition();
            EXPECT_EQ(UserBrowseCache::shareUserBrowseCache()->cacheArray().front(), changed);
        }
    }

    // Any other template goes through the goods router: an ended one to the in-app detail.
    appNav()->popToRootViewController(false);
    auto ended = goods(11, "纯棉格子衬衫");
    ended->goods_endtime = int64_t(now()) - 60;
    // The history still holds the item of the last case, but the newly browsed one goes in front
    // of it, so row 0 is the ended item.
    browse({ended});
    show();
    ASSERT_TRUE(host().tap(cellAt(0)));
    transition();
    ASSERT_TRUE(top<LocalDetailViewController>());
    EXPECT_EQ(std::dynamic_pointer_cast<BrowseCacheView>(top<LocalDetailViewController>()->delegate()), list);
}

TEST_F(BrowseCacheViewTest, ADislikedGoodsLeavesTheListAndTheHistory) {
    auto disliked = goods(21, "韩版宽松加厚羊羔绒连帽卫衣");
    // Browsed in the order 20, 21, 22, the goods are listed as 22, 21, 20; without 21 the titles
    // of 22 and 20 remain.
    browse({goods(20, "纯棉格子衬衫"), disliked, goods(22, "加绒保暖雪地靴")});
    show();
    // The overlay posts the goods item it showed; the history's own record may be another copy.
    auto copy = std::make_shared<GoodsModel>(*disliked);
    // The posted copy has another address than the history's record, so the item has to be found
    // by its content, not by its pointer.
    kit::AppContext::current().notifications().post(CollectGoodsView::RemoveDislikeGoodsNotification, copy);
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"加绒保暖雪地靴", "纯棉格子衬衫"}));
    EXPECT_FALSE(host().findTextContaining("韩版宽松加厚羊羔绒连帽卫衣"));
    EXPECT_EQ(UserBrowseCache::shareUserBrowseCache()->cacheArray().size(), 2u);

    relaunch();
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"加绒保暖雪地靴", "纯棉格子衬衫"}));

    // The last two go too: the invitation shows.
    for (const auto& item : std::vector(list->goodsArray())) {
        // The loop runs over a copy of the array, because each post removes an item from the
        // list's own array, which would invalidate the iteration.
        kit::AppContext::current().notifications().post(CollectGoodsView::RemoveDislikeGoodsNotification, item);
    }
    EXPECT_TRUE(host().findTextContaining(BrowseCacheView::EmptyTitle));
}

TEST_F(BrowseCacheViewTest, AWatchChangeElsewhereAndTheListStyle) {
    auto item = goods(30, "纯棉格子衬衫");
    browse({item, goods(31, "加绒保暖雪地靴")});
    show();
    auto changed = std::make_shared<GoodsModel>(*item);
    changed->collection_status = 1;
    changed->collection_count = 8;
    // The changed goods are handed to the parser manager before the post. The notification carries
    // no object, so the list has to fetch the new values from there and write them into the record
    // it already holds.
    MMJsonPaserManager::sharedPaser()->saveRightGoods(changed);
    kit::AppContext::current().notifications().post(GoodsCell::CollectChangeNotification);
    EXPECT_EQ(item->collection_status, 1);
    EXPECT_EQ(item->collection_count, 8);

    // The style is stored first, since the refresh takes no style argument and reads the setting.
    kit::AppContext::current().settings().setInteger(ListStyleSet::SettingKey, ListStyleSet::Middle);
    list->toRefreshShowStyleAnimation(true);
    EXPECT_EQ(list->curCellModel(), ListStyleSet::Middle);
    list->collectionView()->layoutIfNeeded();
    EXPECT_LT(cellAt(0)->frame().width(), list->collectionView()->bounds().width() / 2);
    EXPECT_DOUBLE_EQ(cellAt(1)->frame().y(), cellAt(0)->frame().y()) << "two columns";
    auto layout = list->collectionView()->collectionViewLayout();
    // The style has not changed since the last call, so the existing layout object must stay in
    // place instead of being replaced by an equal one.
    list->toRefreshShowStyleAnimation(true);
    EXPECT_EQ(list->collectionView()->collectionViewLayout(), layout);
}

TEST_F(BrowseCacheViewTest, ScrollingTellsTheHomePageWhichWayTheListMoves) {
    std::vector<std::shared_ptr<GoodsModel>> opened;
    // Ids 40 to 51 give twelve goods, enough rows for the drags below to have room; the height
    // check makes sure of it.
    for (int64_t id = 40; id < 52; ++id) {
        opened.push_back(goods(id, "商品" + std::to_string(id)));
    }
    browse(opened);
    show();
    ASSERT_GT(list->collectionView()->contentSize().height, 1000);
    ASSERT_TRUE(host().drag(list->collectionView(), {0, -300}, 0.5));
    // The three seconds let the list come to rest. A late report of this movement would otherwise
    // arrive after the clear below and break the check that nothing moves towards the end.
    advance(3);
    auto& reports = owner->reports;
    ASSERT_FALSE(reports.empty());
    EXPECT_TRUE(std::any_of(reports.begin(), reports.end(), [](const auto& r) { return r.towardsEnd && r.scrolled; }));

    reports.clear();
    ASSERT_TRUE(host().drag(list->collectionView(), {0, 200}, 0.5));
    advance(3);
    EXPECT_TRUE(std::any_of(reports.begin(), reports.end(), [](const auto& r) { return !r.towardsEnd && r.scrolled; }));
    EXPECT_TRUE(std::none_of(reports.begin(), reports.end(), [](const auto& r) { return r.towardsEnd; }));
}

} // namespace

} // namespace browse_cache_view_test
