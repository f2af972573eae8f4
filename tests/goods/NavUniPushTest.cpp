// The goods router on the app's navigation stack: which screen a tapped goods item opens, the one
// buy-link page, the hand-back to the list that opened it, and the other screens it opens.
#include "goods/NavUniPush.h"

#include "goods/AcroScreenViewController.h"
#include "goods/GoodsLinkViewController.h"
#include "goods/LocalDetailVCDelegate.h"
#include "goods/LocalDetailViewController.h"

#include "AttendViewController.h"
#include "footprints/GoodsListViewController.h"
#include "net/state/ServerAppFixture.h"

#include "store/FootprintsModel.h"
#include "store/GoodsModel.h"
#include "store/MMDBManager.h"
#include "store/NoticeModel.h"
#include "store/ShopModel.h"

#include <gtest/gtest.h>

namespace nav_uni_push_test {

namespace {

// A goods list as the router sees it: it adopts both hand-backs and keeps what came back.
class ListTarget : public GoodsLinkDelegate, public LocalDetailVCDelegate {
public:
    // Keeps the shared pointer itself, in order of arrival, so a test can check both which list
    // got the goods and that it is the very object it opened.
    void goodsChanged(const std::shared_ptr<GoodsModel>& goods) override { changed.push_back(goods); }
    // Counted apart from the goods: closing a buy-link page is expected to bring one page view
    // along with one goods item.
    void addPvStat() override { ++pageViews; }

    std::vector<std::shared_ptr<GoodsModel>> changed;
    int pageViews = 0;
};

// Drives the shared router on a real navigation stack. The helpers that push or pop finish with
// transition(), so a test reads the stack after the screen change and not in the middle of it.
class NavUniPushTest : public net_tests::ServerAppFixture {
protected:
    double now() const { return host().clock().now(); }
    // Makes goods published an hour ago that end endsIn seconds from now; a negative value means
    // already ended. The cast drops the fraction of a second, so endsIn 0 gives an end at or just
    // before the clock's time.
    std::shared_ptr<GoodsModel> goods(int64_t id, double endsIn, bool hasWap) const {
        auto item = std::make_shared<GoodsModel>();
        item->feed_id = id;
        item->title = "商品" + std::to_string(id);
        item->publish_time = int64_t(now()) - 3600;
        item->goods_endtime = int64_t(now() + endsIn);
        item->has_wap = hasWap;
        return item;
    }
    // Taps a goods item as a list would. The page id and entrance are fixed here, and the first
    // test reads the same two texts back from the screen that opens.
    void open(const std::shared_ptr<GoodsModel>& item, const std::shared_ptr<ListTarget>& target) {
        NavUniPush::sharedUniPush()->goodsListSelectGoods(item, target, "A0001", "首页_热门_3");
        transition();
    }
    // Null when the top screen is of another class, so a call serves both as the check of which
    // screen opened and as the way to reach it.
    template <class T> std::shared_ptr<T> top() const {
        return std::dynamic_pointer_cast<T>(appNav()->topViewController());
    }
    void backToRoot() {
        appNav()->popToRootViewController(false);
        transition();
    }
};

TEST_F(NavUniPushTest, EndedGoodsAndGoodsWithoutAShopPageOpenTheDetail) {
    struct Case {
        const char* name;
        double endsIn;
        bool hasWap;
        bool buyLink;
    };
    // Two conditions decide the screen: the goods must still be running and must have a shop page.
    // The row with endsIn 0 pins the border: an end time equal to now counts as ended.
    const std::vector<Case> cases{
        {"ended a second ago, with a shop page", -1, true, false},
        {"ends now", 0, true, false},
        {"running, no shop page", 3600, false, false},
        {"running, with a shop page", 3600, true, true},
    };
    auto target = std::make_shared<ListTarget>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the root alone, so the stack holds exactly two screens after the
        // tap: the root and the one just opened.
        backToRoot();
        auto item = goods(1, c.endsIn, c.hasWap);
        open(item, target);
        ASSERT_EQ(appNav()->viewControllers().size(), 2u);
        if (c.buyLink) {
            auto page = top<GoodsLinkViewController>();
            ASSERT_TRUE(page);
            // Compares pointers: the page must hold the tapped object and not a copy of it, or
            // changes made on the page would not be in the goods the list gets back.
            EXPECT_EQ(page->curModel(), item);
            EXPECT_EQ(page->delegate(), target);
            EXPECT_EQ(page->pvID(), "A0001");
            EXPECT_EQ(page->entrance(), "首页_热门_3");
            EXPECT_EQ(page->typeString(), "list_goods");
        } else {
            auto detail = top<LocalDetailViewController>();
            ASSERT_TRUE(detail);
            EXPECT_EQ(detail->curGoods(), item);
            // ListTarget has two separate delegate bases, so the detail's delegate is cast back to
            // the whole object before it is compared with the target.
            EXPECT_EQ(std::dynamic_pointer_cast<ListTarget>(detail->delegate()), target);
            EXPECT_EQ(detail->pvID(), "A0001");
        }
    }
    // A goods item without an end time counts as ended.
    backToRoot();
    // It has a shop page and would still run for an hour, so clearing the end time is the one
    // thing that can send it to the detail.
    auto noEnd = goods(2, 3600, true);
    noEnd->goods_endtime = 0;
    open(noEnd, target);
    EXPECT_TRUE(top<LocalDetailViewController>());
}

TEST_F(NavUniPushTest, ClosingHandsTheGoodsBackToTheListThatOpenedIt) {
    auto first = std::make_shared<ListTarget>();
    auto second = std::make_shared<ListTarget>();
    auto one = goods(11, 3600, true);
    auto two = goods(12, 3600, true);

    open(one, first);
    auto page = top<GoodsLinkViewController>();
    ASSERT_TRUE(page);
    page->closeButtonAction();
    transition();
    // Asserted, not just expected, because the next line reads element 0.
    ASSERT_EQ(first->changed.size(), 1u);
    EXPECT_EQ(first->changed[0], one);
    EXPECT_EQ(first->pageViews, 1);

    // The same page serves the next list's goods and hands back to that list only.
    open(two, second);
    // The test still holds the first page, so its address cannot have been reused; an equal
    // pointer proves that the router brought out the same page again.
    EXPECT_EQ(top<GoodsLinkViewController>(), page);
    EXPECT_EQ(page->curModel(), two);
    page->closeButtonAction();
    transition();
    // Still one: opening for the second list replaced the delegate, so the first list hears
    // nothing of the second list's goods.
    EXPECT_EQ(first->changed.size(), 1u);
    ASSERT_EQ(second->changed.size(), 1u);
    EXPECT_EQ(second->changed[0], two);
    EXPECT_EQ(appNav()->viewControllers().size(), 1u);

    // The detail hands back on leaving too.
    auto ended = goods(13, -60, true);
    // Ended a minute ago, so this one takes the detail route even though it has a shop page.
    open(ended, first);
    ASSERT_TRUE(top<LocalDetailViewController>());
    top<LocalDetailViewController>()->navLeftButtonAction();
    transition();
    ASSERT_EQ(first->changed.size(), 2u);
    EXPECT_EQ(first->changed[1], ended);
    EXPECT_EQ(appNav()->viewControllers().size(), 1u);
}

TEST_F(NavUniPushTest, ASecondTapWhileTheFirstScreenSlidesInOpensNothing) {
    auto target = std::make_shared<ListTarget>();
    auto first = goods(21, -1, false);
    // Called directly because open() lets the transition finish after each tap, while this test
    // needs both taps to fall within the same one.
    NavUniPush::sharedUniPush()->goodsListSelectGoods(first, target, "", "");
    NavUniPush::sharedUniPush()->goodsListSelectGoods(goods(22, -1, false), target, "", "");
    transition();
    ASSERT_EQ(appNav()->viewControllers().size(), 2u);
    EXPECT_EQ(top<LocalDetailViewController>()->curGoods(), first);
    // The refused tap must not leave its goods in the router either: what the router remembers
    // still matches the screen that is showing.
    EXPECT_EQ(NavUniPush::sharedUniPush()->goods(), first);
}

TEST_F(NavUniPushTest, TheBuyLinkPageStandsOnTheStackOnce) {
    auto target = std::make_shared<ListTarget>();
    auto shown = goods(31, 3600, true);
    open(shown, target);
    auto page = top<GoodsLinkViewController>();
    ASSERT_TRUE(page);
    // From a screen above the page (a related list, say) another goods item with a shop page.
    appNav()->pushViewController(std::make_shared<kit::ui::ViewController>(), false);
    // The first page is still on the stack below the plain screen, so the router has to bring a
    // separate one. The stack is then root, first page, plain screen, second page: four in all.
    open(goods(32, 3600, true), target);
    auto second = top<GoodsLinkViewController>();
    ASSERT_TRUE(second);
    EXPECT_NE(second, page);
    EXPECT_EQ(second->curModel()->feed_id, 32);
    EXPECT_EQ(appNav()->viewControllers().size(), 4u);
    // The lower page keeps its own goods, so a person going back finds what they left there.
    EXPECT_EQ(page->curModel(), shown);

    // Back at the list the one page serves again.
    backToRoot();
    // With both pages off the stack, the router hands out the first one again, not the extra one,
    // and gives it the type string of this call.
    EXPECT_EQ(NavUniPush::sharedUniPush()->getGoodsLinkVCWithtypeString("article_goods"), page);
    EXPECT_EQ(page->typeString(), "article_goods");
}

TEST_F(NavUniPushTest, FootprintAndShopNoticeListsOpenWithTheirEntry) {
    auto router = NavUniPush::sharedUniPush();
    // Null footprint: the router has to return without pushing, so the root stays alone.
    router->gotoGoodsListWithFPModel(nullptr, "x");
    transition();
    EXPECT_EQ(appNav()->viewControllers().size(), 1u);

    auto shop = ShopModel::initShop();
    shop->shopID = 441981;
    shop->shopName = "优衣库旗舰店";
    shop->bigLogo = "http://img.example/logo.png";
    shop->isFollowed = true;
    // The notice below carries just the shop's id, so the name, logo and follow mark checked
    // afterwards can come from nowhere but this stored shop.
    MMDBManager::sharedManager()->insertShopArray({shop});
    NoticeModel notice;
    notice.shopID = 441981;
    router->gotoMerNoticeWithNotice(notice, nullptr);
    transition();
    auto list = top<GoodsListViewController>();
    ASSERT_TRUE(list && list->fpModel());
    EXPECT_EQ(list->fpModel()->fpID, 441981);
    EXPECT_EQ(list->fpModel()->fpName, "优衣库旗舰店");
    EXPECT_EQ(list->fpModel()->fpCat, FootprintsModel::KindShop);
    // The stored shop is followed, and the footprint shows that as pinned.
    EXPECT_TRUE(list->fpModel()->fPinup);
    EXPECT_EQ(list->fpModel()->fpLogo, "http://img.example/logo.png");
    EXPECT_EQ(list->entrance(), "");

    // A shop the device does not know opens as the notice names it.
    notice.shopID = 5;
    // Shop 5 was not stored, so the title and logo of the notice stand in for the shop's name and
    // logo.
    notice.nAnnounceTitle = "小鹿家原创女装";
    notice.logo = "http://img.example/deer.png";
    router->gotoMerNoticeWithNotice(notice, nullptr);
    transition();
    auto unknown = top<GoodsListViewController>();
    // The earlier list is still on the stack and has the same class, so the test also checks that
    // this is a new screen.
    ASSERT_TRUE(unknown && unknown != list);
    EXPECT_EQ(unknown->fpModel()->fpID, 5);
    EXPECT_EQ(unknown->fpModel()->fpName, "小鹿家原创女装");
    EXPECT_EQ(unknown->fpModel()->fpLogo, "http://img.example/deer.png");
    EXPECT_EQ(unknown->fpModel()->fpCat, FootprintsModel::KindShop);
    EXPECT_EQ(unknown->title(), "小鹿家原创女装");

    // A notice without a shop opens nothing.
    size_t screens = appNav()->viewControllers().size();
    router->gotoMerNoticeWithNotice(NoticeModel{}, nullptr);
    transition();
    EXPECT_EQ(appNav()->viewControllers().size(), screens);

    auto item = goods(41, 3600, true);
    router->gotoAcroScreenViewControllerWithGoods(item);
    transition();
    ASSERT_TRUE(top<AcroScreenViewController>());
    EXPECT_EQ(top<AcroScreenViewController>()->curGoods(), item);
    router->gotoAttendViewController();
    transition();
    EXPECT_TRUE(top<AttendViewController>());
    EXPECT_TRUE(host().isShowing("如何赚取积分"));
}

} // namespace

} // namespace nav_uni_push_test
