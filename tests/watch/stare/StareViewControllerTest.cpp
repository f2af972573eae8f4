// The watched-goods screen against the local API server: the first load with the watch figures
// and the first curve unfolded, the tabs with their headers and empty states, paging, the swipe
// that unwatches (per tab, with the figures lowered, the one-time explanation, and the row coming
// back when the server refuses), a pull-down while an unwatch is on its way, the entrance of a
// tapped row and a goods item unwatched on the page it opened.
#include "net/state/ServerAppFixture.h"

#include "watch/stare/STCurveTableViewCell.h"
#include "watch/stare/STGoodsTableViewCell.h"
#include "watch/stare/StareViewController.h"

#include "account/LoginViewController.h"
#include "account/OrderTryViewController.h"
#include "goods/NavUniPush.h"
#include "net/state/MMUserInfoManager.h"
#include "store/MMJsonPaserManager.h"
#include "widgets/DreloFooterView.h"
#include "widgets/DreloHeaderView.h"
#include "widgets/MMCustomAlertView.h"

#include "kit/base/NotificationCenter.h"
#include "kit/base/Settings.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/NavigationItem.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace stare_view_controller_test {

namespace {

// The fixture's request log and canned replies are keyed by these paths, so they have to match
// what the screen asks for. A mismatch would leave the waits below with nothing to count.
constexpr const char* ListRoute = "Goods/getUserAttentionGoods";
constexpr const char* UnwatchRoute = "Goods/removeCollection";
// What the Mine page's login screen says it was opened for: the watched goods.
constexpr int64_t StareOrigin = 4;

// A test sets up the login and the explained flag first, then calls open(), and then drives the
// screen with tab(), swipe() or unwatch(). The helpers act on whatever `screen` points to, so none
// of them may run before a screen exists.
class StareViewControllerTest : public net_tests::ServerAppFixture {
protected:
    void SetUp() override {
        // The base set-up comes first because the observer is registered with the current
        // AppContext.
        net_tests::ServerAppFixture::SetUp();
        m_changes = kit::AppContext::current().notifications().addObserver(
            StareViewController::GoodsCollectChangeNotification, [this](const auto&) { ++collectChanges; });
    }
    // Stores a finished login straight in the user manager, with no login request sent. Tests
    // whose unwatch should be accepted call it before open().
    void logIn() {
        MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "7"}, {"user_sign", "u-sign-7"}, {"isActived", true}});
    }
    // Presets the flag that the screen itself raises when it shows its explanation. With true a
    // swipe sends the unwatch at once; without it the first swipe stops at the alert.
    void explained(bool done) {
        kit::AppContext::current().settings().setBool(StareViewController::RemoveConfirmedSetting, done);
    }
    // Makes a new screen with each call and pushes it without animation. A test that calls it
    // twice therefore checks a second first load, and the helpers then look at the newer screen.
    void open() {
        screen = std::make_shared<StareViewController>();
        appNav()->pushViewController(screen, false);
        screen->view()->layoutIfNeeded();
        settle();
    }
    // Returns at once if no load is running, so the load must have begun before this is called.
    // The layout afterwards brings the cells in line with the new goods before a test looks for
    // texts. A failed ASSERT in a helper leaves only the helper, and the test body goes on.
    void settle() {
        ASSERT_TRUE(waitUntil([&] { return !screen->isLoadingList(); }));
        screen->tableView()->layoutIfNeeded();
    }
    void tab(const char* title) {
        ASSERT_TRUE(tapText(title));
        settle();
    }
    // Order matters here: the ids come in list order, so comparisons also catch a row put back in
    // the wrong place.
    std::vector<int64_t> shownIds() const {
        std::vector<int64_t> ids;
        for (const auto& goods : screen->goodsArray()) {
            ids.push_back(goods->feed_id);
        }
        return ids;
    }
    // Takes a section, since each goods item has a section of its own: row 0 is the item and row
    // 1, if there, its curve. The row is scrolled to the top without animation and laid out first,
    // so that its cell is on screen for the gesture.
    void swipe(int section) {
        auto table = screen->tableView();
        table->scrollToRow({section, 0}, kit::ui::TableViewScrollPosition::Top, false);
        table->layoutIfNeeded();
        ASSERT_TRUE(host().swipeToDelete(*table, {section, 0}));
    }
    // Swipes the row away and waits for the server's answer to the unwatch.
    void unwatch(int section) {
        // Counts the earlier requests so that the wait is for a new one. After three unwatches
        // `before` is 3 and the wait ends at the fourth; a plain wait for one request would end at
        // once.
        size_t before = received(UnwatchRoute).size();
        swipe(section);
        ASSERT_TRUE(waitForRequests(UnwatchRoute, before + 1));
        answered();
        advance(3); // the toast fades
        // swipe() may have scrolled the list, so it goes back to the top, where the header's
        // figures can be seen by isShowing().
        screen->tableView()->setContentOffset({0, 0});
        screen->tableView()->layoutIfNeeded();
    }
    // The server has answered every unwatch. The toast or tip that follows shows at once (the
    // clock stands still while the loop waits).
    void answered() {
        ASSERT_TRUE(waitUntil([&] { return !screen->isUnwatching(); }));
    }
    // Gives each list request as "page/type", in the order received: "2/0" is the second page of
    // the all-goods tab. A missing parameter leaves its side of the slash empty.
    std::vector<std::string> pagesAsked() const {
        std::vector<std::string> pages;
        for (const auto& request : received(ListRoute)) {
            pages.push_back(request.pair("page").value_or("") + "/" + request.pair("type").value_or(""));
        }
        return pages;
    }

    // The screen opened last; open() replaces it.
    std::shared_ptr<StareViewController> screen;
    // Counts GoodsCollectChangeNotification, which is a different notification from the
    // CollectChangeNotification that a test below posts by hand.
    int collectChanges = 0;

private:
    // Held as a member so that the token lives as long as the fixture whose counter the callback
    // raises.
    kit::ObserverToken m_changes;
};

TEST_F(StareViewControllerTest, TheFirstLoadShowsTheWatchFiguresAndTheFirstCurve) {
    open();
    EXPECT_EQ(screen->title(), "盯着的商品");
    auto asked = received(ListRoute).back();
    EXPECT_EQ(asked.pair("page"), "1");
    EXPECT_EQ(asked.pair("limit"), "40");
    EXPECT_EQ(asked.pair("type"), "0");
    ASSERT_EQ(screen->goodsArray().size(), 7u);
    EXPECT_EQ(screen->totalCnt(), 7);
    EXPECT_EQ(screen->checkTimes(), 1286);
    EXPECT_EQ(screen->tableView()->tableHeaderView(), screen->tableHeaderView());
    for (const char* text : {"7件", "1286次", "2/7件", "降价商品数量：2件", "涨价商品数量：2件", "盯着的商品总数："}) {
        EXPECT_TRUE(isShowing(text)) << text;
    }
    // Two rows in section 0 are the goods item and its unfolded curve; the next section has just
    // the item.
    EXPECT_EQ(screen->tableView()->numberOfRows(0), 2) << "the first goods item shows its curve";
    EXPECT_EQ(screen->tableView()->numberOfRows(1), 1);
    EXPECT_TRUE(isShowing("比被“盯”时的价格降了20元"));
    EXPECT_TRUE(isShowing("被“盯”时的价格￥79"));
    // The curve's text may lie below the visible part of the table, so the list is scrolled until
    // it shows.
    EXPECT_TRUE(host().scrollUntilTextShows(*screen->tableView(), "最近7天降价4次")) << "its curve falls four times";
    EXPECT_TRUE(isShowing("小助手已经帮你盯了12天"));
}

TEST_F(StareViewControllerTest, TheCartButtonOpensTheShoppingCarts) {
    open();
    // The bar item wraps a real button as its custom view, and that button is what gets tapped.
    auto cart = std::dynamic_pointer_cast<kit::ui::Button>(screen->navigationItem().rightBarButtonItem()->customView());
    ASSERT_TRUE(cart);
    ASSERT_TRUE(host().tap(cart));
    // The cart page is pushed with an animation, which has to finish before the top controller is
    // read.
    transition();
    auto page = std::dynamic_pointer_cast<OrderTryViewController>(appNav()->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->viewType(), OrderTryViewController::Cart);
}

TEST_F(StareViewControllerTest, FiguresNeverClaimMoreChangesThanGoodsAndNoGoodsCountedMeansNoHeader) {
    // Both replies carry this same single goods item, so the difference between the two screens
    // comes from the "number" block alone.
    std::string goods = R"([{"goodsInfo": {"goods_id": "1", "goods_name": "保温杯", "price": "20"}}])";
    setApiReply(ListRoute, R"({"errno": 0, "number": {"total_count": 3, "down_price_count": 9,
                               "up_price_count": 4, "check_goods_count": 2}, "data": )" +
                               goods + "}");
    open();
    // Each figure is capped at the total: with a total of 3, the 9 price drops become 3 and the 4
    // price rises become 3 as well.
    EXPECT_EQ(screen->downCnt(), 3);
    EXPECT_EQ(screen->upCnt(), 3);
    EXPECT_TRUE(isShowing("降价商品数量：3件"));

    // A total of 0 beside one goods item: the row is still listed, but the header depends on the
    // total and stays away.
    setApiReply(ListRoute, R"({"errno": 0, "number": {"total_count": 0}, "data": )" + goods + "}");
    open();
    EXPECT_EQ(screen->goodsArray().size(), 1u);
    EXPECT_FALSE(screen->tableView()->tableHeaderView());
}

TEST_F(StareViewControllerTest, EachTabAsksForItsClassWithItsHeaderAndLeavesCurvesFolded) {
    open();
    tab("降价商品");
    EXPECT_EQ(screen->goodsType(), StareViewController::PriceDownGoods);
    EXPECT_EQ(shownIds(), (std::vector<int64_t>{5101, 5106}));
    EXPECT_TRUE(isShowing("这里全是价格有下降的商品，降价就会通知你"));
    EXPECT_EQ(screen->tableView()->numberOfRows(0), 1) << "only the screen's first load unfolds a curve";
    // The chosen tab's title turns red while the first tab's goes back to brown, so both buttons
    // are checked to see the highlight move rather than spread.
    EXPECT_EQ(screen->btnArray()[1]->titleColor(kit::ui::ControlState::Normal), kit::ui::Color::fromRGB(215, 0, 37));
    EXPECT_EQ(screen->btnArray()[0]->titleColor(kit::ui::ControlState::Normal), kit::ui::Color::fromRGB(71, 51, 49));
    tab("涨价商品");
    EXPECT_EQ(shownIds(), (std::vector<int64_t>{5102, 5107}));
    EXPECT_TRUE(isShowing("下面这些商品全涨价了，要小心，别买贵咯"));
    tab("失效商品");
    EXPECT_EQ(shownIds(), (std::vector<int64_t>{5103}));
    EXPECT_TRUE(isShowing("这些商品现在不能购买了>_<但也许是暂时的"));
    // Every tab starts again at page 1, and the type runs from 0 for all goods through 1 for price
    // drops and 2 for price rises to 3 for goods no longer on sale.
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1/0", "1/1", "1/2", "1/3"}));
    EXPECT_EQ(screen->totalCnt(), 7) << "the figures are the all-goods tab's";
}

TEST_F(StareViewControllerTest, AnEmptyTabShowsItsOwnEmptyState) {
    // This reply stands for every list request until clearReplies(), so each tab visited before
    // that is empty.
    setApiReply(ListRoute, devserver::envelope(0, "", "[]"));
    open();
    // The all-goods tab shows an image when empty, while the other two tabs visited here show a
    // text. Moving between them must hide the image again.
    ASSERT_TRUE(screen->noGoodsImageView());
    EXPECT_TRUE(host().isVisible(*screen->noGoodsImageView()));
    EXPECT_FALSE(screen->tableView()->tableHeaderView());
    tab("涨价商品");
    EXPECT_TRUE(isShowing("运气不错哦～ 没有发现涨价的商品"));
    EXPECT_TRUE(screen->noGoodsImageView()->isHidden());
    tab("降价商品");
    EXPECT_TRUE(isShowing("还没有商品降价哦\n，别灰心，再等等，一定会有的"));
    // From here the server answers with its own seven goods, which must clear away both kinds of
    // empty state.
    server().clearReplies();
    tab("全部");
    EXPECT_EQ(screen->goodsArray().size(), 7u);
    EXPECT_TRUE(screen->noGoodsView()->isHidden());
    EXPECT_TRUE(screen->noGoodsImageView()->isHidden());
}

TEST_F(StareViewControllerTest, AnEmptyPageEndsTheListUntilAPullDown) {
    open();
    auto pullUp = [&] {
        auto table = screen->tableView();
        // Jumps to the end of the list so that the drag pulls past it. If the content is shorter
        // than the table the difference is negative, and max() keeps the offset at 0.
        table->setContentOffset({0, std::max(0.0, table->contentSize().height - table->bounds().height())});
        ASSERT_TRUE(host().drag(table, {0, -150}, 0.5));
        advance(0.5);
        settle();
    };
    // Page 2 comes back empty, which sets isOver(). The second pull then has to leave the footer
    // idle without sending a request.
    pullUp();
    EXPECT_TRUE(screen->isOver());
    pullUp();
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1/0", "2/0"})) << "nothing is asked after the empty page";
    EXPECT_EQ(screen->goodsArray().size(), 7u);
    EXPECT_EQ(screen->footer()->state(), DreloBaseView::StateNormal);

    // A refresh starts over at page 1 and lifts the end mark, so the next pull asks for page 2
    // again. The goods are replaced, not appended: 7, not 14.
    screen->header()->beginRefreshing();
    settle();
    pullUp();
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1/0", "2/0", "1/0", "2/0"}));
    EXPECT_EQ(screen->goodsArray().size(), 7u);
}

TEST_F(StareViewControllerTest, SwipingUnwatchesWithTheTabsFlagAndLowersTheFigures) {
    logIn();
    explained(true);
    open();
    // The first item, 5101, is one of the two price drops, so the total goes from 7 to 6 and the
    // drops from 2 to 1.
    unwatch(0);
    auto sent = received(UnwatchRoute).back();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.body, "goods_id=5101") << "no flag on the all-goods tab";
    EXPECT_TRUE(sent.signatureValid);
    EXPECT_EQ(shownIds().front(), 5102);
    EXPECT_EQ(screen->tableView()->numberOfSections(), 6);
    EXPECT_EQ(screen->totalCnt(), 6);
    EXPECT_EQ(screen->downCnt(), 1);
    EXPECT_TRUE(isShowing("降价商品数量：1件"));
    EXPECT_TRUE(isShowing("6件"));
    EXPECT_EQ(collectChanges, 1);
    // The goods item last unwatched is left in the shared manager with its status at 0, where
    // other screens can read it.
    auto saved = MMJsonPaserManager::sharedPaser()->getRightGoods();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->feed_id, 5101);
    EXPECT_EQ(saved->collection_status, 0);

    // The ids and counts build on the unwatches before them. 5101 is already gone, so the
    // price-drop tab holds just 5106 and ends empty; the price-rise tab holds 5102 and 5107 and
    // keeps one; the last tab holds just 5103. Changing the order or the first unwatch changes
    // these expectations.
    struct Case {
        const char* tab;
        std::string body;
        size_t left;
    };
    for (const Case& c : {Case{"降价商品", "goods_id=5106&flag=4", 0}, Case{"涨价商品", "goods_id=5102&flag=3", 1},
                          Case{"失效商品", "goods_id=5103", 0}}) {
        tab(c.tab);
        unwatch(0);
        EXPECT_EQ(received(UnwatchRoute).back().body, c.body);
        EXPECT_EQ(screen->goodsArray().size(), c.left) << c.tab;
        // The null check covers a screen on which no empty state has been made.
        bool empty = screen->noGoodsView() && host().isVisible(*screen->noGoodsView());
        EXPECT_EQ(empty, c.left == 0) << c.tab << ": the empty state shows when the last goods item goes";
    }
    EXPECT_EQ(screen->totalCnt(), 6) << "other tabs leave the figures";
}

TEST_F(StareViewControllerTest, TheFirstUnwatchExplainsTheWatchOnceAndItsCloseButtonKeepsTheGoods) {
    logIn();
    open();
    swipe(1);
    ASSERT_TRUE(waitForText("确定"));
    EXPECT_TRUE(isShowing("盯住的商品可以时时查看商品\n降价信息，价格曲线，\n一旦商品降价会提醒你哟～\n确定取消盯？"));
    // The flag is already set while the alert is open, before a button is chosen. Closing the
    // alert therefore counts as having seen it.
    EXPECT_TRUE(kit::AppContext::current().settings().boolForKey(StareViewController::RemoveConfirmedSetting));
    auto alert = host().find<MMCustomAlertView>();
    ASSERT_TRUE(alert && alert->closeBtn());
    ASSERT_TRUE(host().tap(alert->closeBtn()));
    advance(0.5);
    EXPECT_EQ(screen->goodsArray().size(), 7u);
    EXPECT_TRUE(received(UnwatchRoute).empty());

    // The same row again: with the flag set, the swipe goes straight to the request.
    swipe(1);
    EXPECT_FALSE(isShowing("确定")) << "explained once";
    ASSERT_TRUE(waitForRequests(UnwatchRoute));
    EXPECT_EQ(received(UnwatchRoute).back().body, "goods_id=5102");
}

TEST_F(StareViewControllerTest, TheExplanationsButtonUnwatchesTheSwipedRow) {
    logIn();
    open();
    swipe(2);
    ASSERT_TRUE(waitForText("确定"));
    ASSERT_TRUE(tapText("确定"));
    ASSERT_TRUE(waitForRequests(UnwatchRoute));
    // Section 2 is the third item, 5103, so the alert has to remember which row was swiped.
    EXPECT_EQ(received(UnwatchRoute).back().body, "goods_id=5103");
    EXPECT_EQ(shownIds(), (std::vector<int64_t>{5101, 5102, 5104, 5105, 5106, 5107}));
}

TEST_F(StareViewControllerTest, AnUnwatchTheServerRefusesPutsTheRowTheFiguresAndTheWatchBack) {
    explained(true);
    open(); // nobody is logged in: the server refuses the unwatch
    // Keeps the goods object itself, so its status and watcher count can be checked while its row
    // is gone and after it returns.
    auto goods = screen->goodsArray()[1];
    int64_t watchers = goods->collection_count;
    setApiReply(UnwatchRoute, devserver::envelope(10001, "请先登录"));
    // The refusal is held back so that the state between request and answer can be seen: the row,
    // the figures and the status change at once, without waiting for the server.
    holdReply(UnwatchRoute);
    swipe(1);
    ASSERT_TRUE(waitForRequests(UnwatchRoute));
    // 5102 is a price rise, so the total drops from 7 to 6 and the rises from 2 to 1 until the
    // refusal restores them.
    EXPECT_EQ(screen->totalCnt(), 6);
    EXPECT_EQ(screen->upCnt(), 1);
    EXPECT_EQ(goods->collection_status, 0);
    releaseReplies();
    answered();
    EXPECT_TRUE(isShowing("请先登录"));
    screen->tableView()->setContentOffset({0, 0});
    screen->tableView()->layoutIfNeeded();
    EXPECT_EQ(shownIds(), (std::vector<int64_t>{5101, 5102, 5103, 5104, 5105, 5106, 5107}));
    EXPECT_EQ(screen->tableView()->numberOfSections(), 7);
    EXPECT_EQ(screen->totalCnt(), 7);
    EXPECT_EQ(screen->upCnt(), 2);
    EXPECT_TRUE(isShowing("涨价商品数量：2件"));
    EXPECT_EQ(goods->collection_status, 1);
    EXPECT_EQ(goods->collection_count, watchers);
    EXPECT_EQ(MMJsonPaserManager::sharedPaser()->getRightGoods()->collection_status, 1);
    EXPECT_EQ(collectChanges, 2) << "the lists hear of the unwatch and of its undoing";
    EXPECT_FALSE(isShowing(StareViewController::UnwatchedToast));

    advance(2); // the tip bar leaves the tabs
    tab("失效商品");
    // This time the server fails with a plain 500 and no message of its own, so the screen falls
    // back on its general failure tip.
    setReply(UnwatchRoute, devserver::replyOf(500, "down"));
    holdReply(UnwatchRoute);
    swipe(0);
    ASSERT_TRUE(waitForRequests(UnwatchRoute, 2));
    // The swiped row was the tab's last one, so the empty state is already up before the answer
    // and has to be taken down with the undo.
    EXPECT_TRUE(host().isVisible(*screen->noGoodsView()));
    releaseReplies();
    answered();
    EXPECT_TRUE(isShowing(StareViewController::FailureTip));
    EXPECT_EQ(shownIds(), (std::vector<int64_t>{5103}));
    EXPECT_TRUE(screen->noGoodsView()->isHidden()) << "the row is back over the empty state";
    EXPECT_TRUE(isShowing("这些商品现在不能购买了>_<但也许是暂时的"));
}

TEST_F(StareViewControllerTest, APullDownWhileAnUnwatchIsOnItsWayReloadsTheList) {
    logIn();
    explained(true);
    open();
    // Held through the whole reload, so the unwatch is answered only after the new list has
    // arrived.
    holdReply(UnwatchRoute);
    swipe(0);
    ASSERT_TRUE(waitForRequests(UnwatchRoute));
    // The pull has to start from the very top to reach the header.
    screen->tableView()->setContentOffset({0, 0});
    ASSERT_TRUE(host().drag(screen->tableView(), {0, 300}, 1.0));
    advance(0.5);
    // The table's sections must match the goods array even in mid-reload; a table that still
    // counted old rows would ask for goods that are not there.
    EXPECT_EQ(screen->tableView()->numberOfSections(), int(screen->goodsArray().size()))
        << "no rows over an emptied list";
    // The first list request came from open(), so the pull-down's is the second.
    ASSERT_TRUE(waitForRequests(ListRoute, 2)) << "the unwatch on its way does not hold the list back";
    settle();
    EXPECT_EQ(screen->goodsArray().size(), 7u) << "the server has not answered the unwatch yet";
    EXPECT_EQ(screen->header()->state(), DreloBaseView::StateNormal);
    // The success arrives after the list was replaced. It may show its toast but must not take out
    // a row a second time.
    releaseReplies();
    answered();
    EXPECT_TRUE(isShowing(StareViewController::UnwatchedToast));
    EXPECT_EQ(screen->goodsArray().size(), 7u) << "a taken unwatch changes nothing more";
}

TEST_F(StareViewControllerTest, ATappedRowOpensWithItsPlaceAndAGoodsUnwatchedThereLeavesTheList) {
    logIn();
    open();
    auto table = screen->tableView();
    table->scrollToRow({2, 0}, kit::ui::TableViewScrollPosition::Top, false);
    table->layoutIfNeeded();
    ASSERT_TRUE(tapText("    手工牛轧糖 500克礼盒装"));
    auto router = NavUniPush::sharedUniPush();
    // The suffix is the row's section counted from 0, so the third item gives "_2".
    EXPECT_EQ(router->entrance(), "盯的商品_2");
    // The router gets the very object in the list, not a copy. That is why a status changed on the
    // opened page reaches this screen.
    EXPECT_EQ(router->goods(), screen->goodsArray()[2]);
    EXPECT_EQ(router->pvID(), "");
    transition();

    // Stands in for the goods page: it lowers the status on the shared object and posts the
    // change. The list then drops the item without an unwatch or a reload of its own.
    router->goods()->collection_status = 0;
    kit::AppContext::current().notifications().post(StareViewController::CollectChangeNotification);
    appNav()->popViewController(false);
    transition();
    EXPECT_EQ(shownIds(), (std::vector<int64_t>{5101, 5102, 5104, 5105, 5106, 5107}));
    EXPECT_EQ(received(UnwatchRoute).size(), 0u) << "the goods page sent it";
    EXPECT_EQ(received(ListRoute).size(), 1u);
}

TEST_F(StareViewControllerTest, AListThatCannotBeFetchedSaysSo) {
    stopServer();
    // Does by hand what open() does but waits for the tip text instead of the load's end, because
    // the failure message is what is under test.
    screen = std::make_shared<StareViewController>();
    appNav()->pushViewController(screen, false);
    ASSERT_TRUE(waitForText(StareViewController::FailureTip));
    EXPECT_FALSE(screen->isLoadingList());
    EXPECT_TRUE(screen->goodsArray().empty());
}

TEST_F(StareViewControllerTest, ALoginAskedForToShowTheWatchedGoodsOpensThemOnceDone) {
    auto users = MMUserInfoManager::sharedPaser();
    auto login = std::make_shared<LoginViewController>();
    // Tells the login screen what it was opened for; the notification below carries the same
    // number.
    login->setCpl(StareOrigin);
    appNav()->pushViewController(login, false);
    transition();
    kit::AppContext::current().notifications().post("UserNeedLogin", StareOrigin);
    users->zorvaLoginWithEmail("xiaoman@example.com", "secret88", false);
    // The login runs over the network, so the test waits until the watched goods are on top rather
    // than for a fixed time.
    ASSERT_TRUE(waitUntil(
        [&] { return std::dynamic_pointer_cast<StareViewController>(appNav()->topViewController()) != nullptr; }));
    transition();
    EXPECT_EQ(appNav()->viewControllers().size(), 2u) << "the login screen went first";
    ASSERT_TRUE(waitForRequests(ListRoute));
    // The list request must already carry the new user's signature, so the login has to be stored
    // before the screen loads.
    EXPECT_EQ(received(ListRoute).back().header("usersign"), "a3f1c9d27e4b8f60");
}

} // namespace

} // namespace stare_view_controller_test
