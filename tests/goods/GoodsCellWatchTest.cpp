// Watching and unwatching a goods item from its cell's overlay, against the local API server:
// the login prompt, no network, the one-time unwatch confirmation, the request and
// "CollectChange" half a second later, and a request the server refuses or never gets.
#include "GoodsListHost.h"
#include "ScreenTest.h"

#include "goods/CollectGoodsView.h"

#include "net/state/MMUserInfoManager.h"
#include "store/MMJsonPaserManager.h"
#include "watch/stare/StareViewController.h"

#include "kit/base/AppContext.h"
#include "kit/base/Clock.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Settings.h"
#include "kit/ui/NavigationController.h"

#include <nlohmann/json.hpp>

#include <functional>

namespace goods_cell_watch_test {

namespace {

// Real seconds the server's answers may take on a busy machine (sanitizer builds included).
constexpr const char* WatchRoute = "Goods/addCollection";
constexpr const char* UnwatchRoute = "Goods/removeCollection";

class GoodsCellWatchTest : public testing_support::ScreenTest {
protected:
    void SetUp() override {
        goods = goods_testing::makeGoods(900001, "韩版宽松加厚羊羔绒连帽卫衣", kit::ManualClock::DefaultStart);
        showList({goods});
        changes = kit::AppContext::current().notifications().addObserver(
            GoodsCell::CollectChangeNotification, [this](const kit::Notification& notification) {
                auto changed = notification.objectAs<std::shared_ptr<GoodsCell>>();
                postedChanges.push_back({now(), changed ? *changed : nullptr});
            });
    }

    void showList(goods_testing::GoodsItems items) {
        auto list = std::make_shared<goods_testing::GoodsList>(std::move(items), ListStyleSet::Small);
        showScreen([list] { return std::make_shared<goods_testing::GoodsListScreen>(list); });
        goods_testing::setNetwork(kit::NetworkStatus::WiFi);
        screen = std::dynamic_pointer_cast<goods_testing::GoodsListScreen>(nav()->topViewController());
        ASSERT_TRUE(screen);
        screen->collection->layoutIfNeeded();
        cell = screen->cellAt(0);
        ASSERT_TRUE(cell);
    }
    double now() const { return host().clock().now(); }
    bool waitForAnswer(const std::function<bool()>& condition) { return waitUntil(condition); }
    bool waitForToast(const std::string& text) {
        return waitForAnswer([&] { return isShowing(text); });
    }
    void logIn() {
        MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "7"}, {"user_sign", "u-sign-7"}, {"isActived", true}});
    }
    // Opens the overlay and taps its watch row, as a person does.
    void tapWatch() {
        ASSERT_TRUE(host().tap(cell->gRightBtn()));
        advance(0.3);
        ASSERT_TRUE(host().tap(cell->collectView()->likeBtn()));
    }

    struct Change {
        double at;
        std::shared_ptr<GoodsCell> cell;
    };
    kit::ObserverToken changes;
    std::vector<Change> postedChanges;
    std::shared_ptr<GoodsModel> goods;
    std::shared_ptr<goods_testing::GoodsListScreen> screen;
    std::shared_ptr<GoodsCell> cell;
};

TEST_F(GoodsCellWatchTest, LoggedOutUserIsAskedToLogInAndNothingChanges) {
    tapWatch();
    EXPECT_TRUE(host().isShowing(GoodsCell::WatchLoginText));
    EXPECT_EQ(goods->collection_status, 0);
    host().advance(1);
    // The overlay asks for its dislike reasons; nothing is watched.
    EXPECT_TRUE(received(WatchRoute).empty());
    EXPECT_TRUE(postedChanges.empty());
    // The overlay stays open behind the prompt.
    EXPECT_TRUE(cell->isCollectViewOpen());
}

TEST_F(GoodsCellWatchTest, WithoutANetworkTheUserIsToldAndNothingIsSent) {
    logIn();
    goods_testing::setNetwork(kit::NetworkStatus::NotReachable);
    tapWatch();
    EXPECT_TRUE(host().isShowing(GoodsCell::NoNetworkToast));
    EXPECT_EQ(goods->collection_status, 0);
    host().advance(1);
    // The overlay asks for its dislike reasons; nothing is watched.
    EXPECT_TRUE(received(WatchRoute).empty());
}

TEST_F(GoodsCellWatchTest, WatchingSendsTheGoodsAndTellsListsHalfASecondLater) {
    logIn();
    std::vector<kit::Notification> stares;
    auto stare = kit::AppContext::current().notifications().addObserver(
        GoodsCell::StareImageNotification, [&](const kit::Notification& n) { stares.push_back(n); });
    double tapped = now();
    tapWatch();
    // At once: the item shows watched and every overlay closes.
    EXPECT_EQ(goods->collection_status, 1);
    EXPECT_EQ(goods->collection_count, 13);
    EXPECT_TRUE(cell->dingImage()->currentImage());
    ASSERT_EQ(stares.size(), 1u);

    ASSERT_TRUE(waitForToast(GoodsCell::WatchedToast));
    auto request = server().lastRequest();
    ASSERT_TRUE(request);
    // The action's address alone: the goods id goes in the body and the signature.
    EXPECT_EQ(request->path, std::string("/index.php/Mobile/") + WatchRoute);
    EXPECT_EQ(request->pair("goods_id"), "900001");
    EXPECT_EQ(request->method, "POST");
    EXPECT_EQ(request->body, "goods_id=900001");
    EXPECT_TRUE(request->signatureValid);
    EXPECT_EQ(request->header("usersign"), "u-sign-7");

    host().advance(0.4);
    EXPECT_FALSE(cell->isCollectViewOpen());
    EXPECT_TRUE(postedChanges.empty());
    host().advance(0.1);
    ASSERT_EQ(postedChanges.size(), 1u);
    EXPECT_DOUBLE_EQ(postedChanges[0].at, tapped + 0.3 + 0.5);
    EXPECT_EQ(postedChanges[0].cell, cell);
    auto saved = MMJsonPaserManager::sharedPaser()->getRightGoods();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->feed_id, 900001);
    EXPECT_EQ(saved->collection_status, 1);
}

// What a cell watched is in 盯着的商品 at once, the figures counting it beside what the user watched
// from the start.
TEST_F(GoodsCellWatchTest, AGoodsItemWatchedFromItsCellIsInTheWatchedGoodsAndCounted) {
    logIn();
    // A goods item of the server's catalogue that nobody watches from the start.
    goods->feed_id = 5149;
    tapWatch();
    ASSERT_TRUE(waitForToast(GoodsCell::WatchedToast));
    auto watched = std::make_shared<StareViewController>();
    nav()->pushViewController(watched, false);
    watched->view()->layoutIfNeeded();
    ASSERT_TRUE(waitUntil([&] { return !watched->isLoadingList(); }));
    EXPECT_EQ(watched->totalCnt(), 8);
    ASSERT_EQ(watched->goodsArray().size(), 8u);
    EXPECT_EQ(watched->goodsArray()[0]->feed_id, 5149) << "the latest watch first";
    EXPECT_EQ(watched->goodsArray()[0]->title, "降噪蓝牙耳机 入耳式");
    EXPECT_TRUE(isShowing("8件"));
}

TEST_F(GoodsCellWatchTest, FirstUnwatchAsksOnceAndLaterUnwatchesGoStraightThrough) {
    logIn();
    goods->collection_status = 1;
    tapWatch();
    ASSERT_TRUE(host().isShowing(GoodsCell::RemoveConfirmText));
    EXPECT_EQ(goods->collection_status, 1);
    EXPECT_TRUE(kit::AppContext::current().settings().boolForKey(GoodsCell::RemoveConfirmedSetting));
    host().advance(1);
    EXPECT_EQ(received(UnwatchRoute).size(), 0u);

    ASSERT_TRUE(host().tapText("确定"));
    EXPECT_EQ(goods->collection_status, 0);
    EXPECT_EQ(goods->collection_count, 11);
    EXPECT_FALSE(cell->dingImage()->currentImage());
    ASSERT_TRUE(waitForToast(GoodsCell::UnwatchedToast));
    EXPECT_EQ(received(UnwatchRoute).size(), 1u);

    // Watch again, then unwatch: the confirmation does not come a second time.
    host().advance(3);
    tapWatch();
    ASSERT_TRUE(waitForAnswer([&] { return received(WatchRoute).size() == 1; }));
    host().advance(3);
    tapWatch();
    EXPECT_FALSE(host().isShowing(GoodsCell::RemoveConfirmText));
    EXPECT_EQ(goods->collection_status, 0);
    EXPECT_TRUE(waitForAnswer([&] { return received(UnwatchRoute).size() == 2; }));
    EXPECT_TRUE(waitForToast(GoodsCell::UnwatchedToast));
}

TEST_F(GoodsCellWatchTest, RefusedWatchIsUndoneAndTheUserToldWhy) {
    logIn();
    setApiReply("Goods/addCollection", devserver::envelope(10003, "盯的商品已达上限"));
    tapWatch();
    ASSERT_TRUE(waitForToast("盯的商品已达上限"));
    EXPECT_FALSE(host().isShowing(GoodsCell::WatchedToast));
    EXPECT_EQ(goods->collection_status, 0);
    EXPECT_EQ(goods->collection_count, 12);
    EXPECT_FALSE(cell->dingImage()->currentImage());
    // Lists hear of the undone watch.
    ASSERT_FALSE(postedChanges.empty());
    EXPECT_EQ(postedChanges.back().cell, cell);
    EXPECT_EQ(MMJsonPaserManager::sharedPaser()->getRightGoods()->collection_status, 0);
}

TEST_F(GoodsCellWatchTest, WatchThatNeverReachesTheServerIsUndone) {
    logIn();
    stopServer();
    tapWatch();
    ASSERT_TRUE(waitForAnswer([&] { return goods->collection_status == 0 && !postedChanges.empty(); }));
    EXPECT_EQ(goods->collection_count, 12);
    EXPECT_FALSE(cell->dingImage()->currentImage());
    EXPECT_FALSE(host().isShowing(GoodsCell::WatchedToast));
    EXPECT_TRUE(host().isShowing(MMNetworkNotifcator::NoNetworkTip));
    EXPECT_EQ(MMJsonPaserManager::sharedPaser()->getRightGoods()->collection_status, 0);
}

} // namespace

namespace {

class GoodsCellPictureTest : public testing_support::ScreenTest {};

// Pictures come from the server: a picture that arrives after its cell moved on to other goods
// never shows there.
TEST_F(GoodsCellPictureTest, ReusedCellNeverShowsThePictureOfItsEarlierRow) {
    holdReply("/static/goods/1.png");
    goods_testing::GoodsItems rows;
    for (int i = 0; i < 20; ++i) {
        rows.push_back(goods_testing::makeGoods(100 + i, "商品 " + std::to_string(i), kit::ManualClock::DefaultStart));
    }
    rows[0]->goods_min_image = serverBase() + "/static/goods/1.png";
    rows[15]->goods_min_image = serverBase() + "/static/goods/2.png";
    auto list = std::make_shared<goods_testing::GoodsList>(rows, ListStyleSet::Small);
    showScreen([list] { return std::make_shared<goods_testing::GoodsListScreen>(list); });
    auto screen = std::dynamic_pointer_cast<goods_testing::GoodsListScreen>(nav()->topViewController());
    ASSERT_TRUE(screen);
    screen->collection->layoutIfNeeded();
    auto first = screen->cellAt(0);
    ASSERT_TRUE(first);
    ASSERT_TRUE(waitUntil([&] { return received("/static/goods/1.png").size() == 1; }));

    screen->collection->setContentOffset({0, 225 * 15});
    screen->collection->layoutIfNeeded();
    ASSERT_NE(first->goodsModel(), rows[0]) << "the cell was not reused";
    EXPECT_FALSE(first->showsGoodsPicture());
    // The earlier row's picture is let through first, then the new row's arrives.
    releaseReplies();
    ASSERT_TRUE(waitUntil([&] { return screen->cellAt(15) && screen->cellAt(15)->showsGoodsPicture(); }));
    if (first->goodsModel() != rows[15]) {
        EXPECT_FALSE(first->showsGoodsPicture());
    }
}

} // namespace

} // namespace goods_cell_watch_test
