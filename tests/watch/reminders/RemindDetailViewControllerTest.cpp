// The reminder detail as a shopper meets it: opened by a goods id (the goods come from the local
// server) or with a goods item from the history, the reminder strip before the sale turning into
// the time left at its start, the end of the sale, and the watch toggle, whose failures are put
// back and said, and which tells the lists only of a change.
#include "watch/reminders/RemindDetailViewController.h"
#include "watch/reminders/DetailTimeSet.h"

#include "goods/GoodsListHost.h"

#include "goods/AcroScreenViewController.h"
#include "goods/ComingSaleClock.h"
#include "goods/GoodsCell.h"
#include "goods/LoaclDetailShareView.h"
#include "net/state/MMUserInfoManager.h"
#include "net/state/ServerAppFixture.h"
#include "store/GoodsModel.h"
#include "store/ShopModel.h"
#include "store/UserBrowseCache.h"
#include "widgets/MMTimer.h"
#include "widgets/NSString_Hashing.h"

#include "TestPictures.h"

#include "kit/base/AppContext.h"
#include "kit/net/HttpClient.h"
#include "kit/net/ImageLoader.h"
#include "kit/net/Reachability.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace remind_detail_view_controller_test {

namespace {

// Parts of the request paths by which the tests find what the server received. The look is noted
// for both ways of opening the page; the detail is requested when it is opened by id.
constexpr const char* DetailRoute = "Goods/getGoodsDetail";
constexpr const char* LookRoute = "Goods/addGoodsLookNotes";

// Records each call with the goods pointer it was given, so a test can check both how often the
// opener was told and that it got the very object it handed over.
class Opener : public RemindDetailVCDelegate {
public:
    void goodsChanged(const std::shared_ptr<GoodsModel>& goods) override { changed.push_back(goods); }
    std::vector<std::shared_ptr<GoodsModel>> changed;
};

// Opens the page in its two ways, by id or with a goods item, on the app's own navigation stack.
// The host's clock drives the countdowns, and collectChanges counts how often the lists are told
// of a watch change.
class RemindDetailViewControllerTest : public net_tests::ServerAppFixture {
protected:
    void SetUp() override {
        // The base comes first, because the lines after it work on the app it sets up: its network
        // state and its notification centre.
        ServerAppFixture::SetUp();
        goods_testing::setNetwork(kit::NetworkStatus::WiFi);
        changes = kit::AppContext::current().notifications().addObserver(
            GoodsCell::CollectChangeNotification, [this](const kit::Notification&) { ++collectChanges; });
    }
    double now() const { return host().clock().now(); }
    // Both times are seconds from now, and a negative startsIn gives a sale already running. The
    // watch status and count are left at their defaults, and the shop and activity names are the
    // ones the page's texts are checked against.
    std::shared_ptr<GoodsModel> goods(int64_t id, double startsIn, double endsIn) const {
        auto item = std::make_shared<GoodsModel>();
        item->feed_id = id;
        item->title = "长绒棉四件套 床上用品";
        item->price = 139;
        item->publish_time = int64_t(now() + startsIn);
        item->goods_endtime = int64_t(now() + endsIn);
        item->has_wap = true;
        item->shopModel = ShopModel::initShop();
        item->shopModel->shopName = "小鹿家";
        item->activityname = "冬装上新";
        return item;
    }
    std::shared_ptr<RemindDetailViewController> openWithID(int64_t id) {
        auto detail = std::make_shared<RemindDetailViewController>();
        // The id is set before the push, so that the page already knows what to load when it
        // appears.
        detail->setGoodsID(id);
        appNav()->pushViewController(detail, true);
        transition();
        return detail;
    }
    std::shared_ptr<RemindDetailViewController> openWithGoods(const std::shared_ptr<GoodsModel>& item) {
        auto detail = std::make_shared<RemindDetailViewController>();
        detail->setCurGoods(item);
        // This is the way in that sets a delegate; a page opened by id has none, so opener records
        // nothing for it.
        detail->setDelegate(opener);
        appNav()->pushViewController(detail, true);
        transition();
        return detail;
    }
    // The server's detail reply for the goods id, a coming sale `startsIn` seconds away.
    void serveComingSale(int64_t id, double startsIn) {
        // Numbers and times travel as strings, and the shop is a nested object. The start is fixed
        // from the clock at the moment of this call, so call it before moving the clock; the sale
        // lasts a day.
        nlohmann::json goods{{"feed_id", std::to_string(id)},
                             {"goods_id", std::to_string(id)},
                             {"goods_name", "加厚羊羔绒连帽卫衣"},
                             {"price", "59.00"},
                             {"market_price", "168.00"},
                             {"start_time", std::to_string(int64_t(now() + startsIn))},
                             {"stop_time", std::to_string(int64_t(now() + startsIn + 86400))},
                             {"shop", {{"shop_id", "10086"}, {"shop_name", "小鹿家原创女装"}}}};
        setReply("/index.php/Mobile/Goods/getGoodsDetail/goods_id/" + std::to_string(id),
                 devserver::replyOf(200, devserver::envelope(0, "", goods.dump())));
    }
    // Lets every request in flight end: a request that timed out would show the no-network tip,
    // which takes the shared timer.
    void settle() {
        // An ASSERT in a helper ends the helper alone: after a timeout the test is marked as
        // failed but still runs on.
        ASSERT_TRUE(waitUntil([] { return kit::HttpClient::shared()->runningCount() == 0; }));
    }
    void logIn() {
        // Stores a logged-in user directly, without a login request, so the requests a test counts
        // are the page's own.
        MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "7"}, {"user_sign", "u-sign-7"}, {"isActived", true}});
    }

    // Held by the fixture, so the delegate outlives the page however the page refers to it.
    std::shared_ptr<Opener> opener = std::make_shared<Opener>();
    kit::ObserverToken changes;
    int collectChanges = 0;
};

TEST_F(RemindDetailViewControllerTest, OpenedByIdItShowsTheServersGoodsAndNotesTheLook) {
    auto detail = openWithID(5101);
    ASSERT_TRUE(waitForRequests(DetailRoute));
    auto asked = received(DetailRoute).back();
    EXPECT_EQ(asked.method, "GET");
    EXPECT_EQ(asked.pair("goods_id"), "5101");
    ASSERT_TRUE(waitForRequests(LookRoute));
    auto look = received(LookRoute).back();
    EXPECT_EQ(look.method, "POST");
    EXPECT_EQ(look.pair("goods_id"), "5101");
    EXPECT_TRUE(look.signatureValid);

    // The server having received the request does not mean that the page has handled the reply, so
    // wait for the goods before reading them.
    ASSERT_TRUE(waitUntil([&] { return detail->curGoods() != nullptr; }));
    EXPECT_EQ(detail->curGoods()->feed_id, 5101);
    EXPECT_EQ(detail->title(), detail->curGoods()->title);
    EXPECT_TRUE(isShowing(detail->curGoods()->title));
    EXPECT_EQ(detail->curGoods()->cellTemplate, 1);
    EXPECT_EQ(UserBrowseCache::shareUserBrowseCache()->cacheArray().front()->feed_id, 5101)
        << "first in the browse history";
    // The goods' sale runs from the clock's start: the time left, no strip.
    EXPECT_FALSE(detail->timeSet());
    ASSERT_TRUE(detail->countdownLabel());
    // rfind with position 0 tests for a prefix. The rest of the text depends on the time left, so
    // it is not compared.
    EXPECT_EQ(detail->countdownLabel()->text().rfind("仅剩 ", 0), 0u) << detail->countdownLabel()->text();
}

TEST_F(RemindDetailViewControllerTest, AGoodsIdTheServerDoesNotKnowLeavesThePageEmpty) {
    // An id the server has no goods for; the request is still sent.
    auto detail = openWithID(-5);
    ASSERT_TRUE(waitForRequests(DetailRoute));
    // Without waiting for the reply, the checks below would pass simply because nothing had
    // arrived yet.
    settle();
    EXPECT_FALSE(detail->curGoods());
    EXPECT_FALSE(detail->timeSet());
    EXPECT_FALSE(detail->countdownLabel());
    EXPECT_EQ(detail->linkButton()->currentTitle(), "") << "no shop to name";
}

TEST_F(RemindDetailViewControllerTest, TheStripCountsDownToTheSaleAndGivesWayToTheTimeLeft) {
    serveComingSale(77, 2 * 3600);
    auto detail = openWithID(77);
    ASSERT_TRUE(waitUntil([&] { return detail->timeSet() != nullptr; }));
    settle();
    // Keeps its own reference, so the strip can still be examined after the page has let go of it.
    auto strip = detail->timeSet();
    EXPECT_TRUE(host().isVisible(*strip));
    EXPECT_EQ(strip->lbTitle()->text(), DetailTimeSet::CountdownTitle);
    EXPECT_FALSE(detail->countdownLabel());

    // The sale is two hours away, well outside the five-minute limit, so the tap sets a reminder
    // and the button turns into the one that cancels it.
    ASSERT_TRUE(host().tap(strip->btnSet()));
    EXPECT_TRUE(isShowing(ComingSaleClock::SetToast));
    EXPECT_TRUE(ComingSaleClock::hasReminder(detail->curGoods()));
    EXPECT_EQ(strip->btnSet()->currentTitle(), DetailTimeSet::CancelButton);
    advance(3);
    // The toast took the shared timer; the page takes it back when it shows again.
    detail->viewDidAppear(false);

    std::string before = strip->lbTime()->text();
    advance(60);
    EXPECT_NE(strip->lbTime()->text(), before);

    // With the 3 s and 60 s before it, this makes 7263 s, past the start at 7200 s. The strip has
    // to leave both the page and the view tree, and the label with the time left takes its place.
    advance(2 * 3600);
    EXPECT_FALSE(detail->timeSet());
    EXPECT_FALSE(strip->superview());
    ASSERT_TRUE(detail->countdownLabel());
    EXPECT_TRUE(host().isVisible(*detail->countdownLabel()));
    EXPECT_EQ(detail->countdownLabel()->text().rfind("仅剩 ", 0), 0u);
    EXPECT_GE(detail->countdownLabel()->frame().y(), 10 + 20 + 43) << "under the price block";
}

TEST_F(RemindDetailViewControllerTest, OpenedWithAGoodsItemItAsksNothingAndStopsTheTimerAtTheEnd) {
    // A sale that began an hour ago and ends in 150 s, so the page starts with the time left and
    // soon reaches the end.
    auto item = goods(31, -3600, 150);
    item->goods_image = serverBase() + "/static/goods/31.png";
    setReply("/static/goods/31.png",
             devserver::Reply{200, testing_support::blankPng(400, 300), "image/png", {}, false});
    auto detail = openWithGoods(item);
    ASSERT_TRUE(waitForRequests(LookRoute));
    EXPECT_EQ(received(LookRoute).back().pair("goods_id"), "31");
    settle();
    // The picture shown is kept where the goods share looks for it.
    ASSERT_TRUE(waitForQuiet());
    EXPECT_TRUE(kit::ImageLoader::shared()->isOnDisk(MD5Hash(item->goods_image)));
    // The goods came with the page, so no detail is requested; the look is noted all the same.
    EXPECT_TRUE(received(DetailRoute).empty());
    EXPECT_EQ(item->cellTemplate, 1);
    EXPECT_TRUE(isShowing("去小鹿家购买"));
    EXPECT_TRUE(isShowing("小鹿家 冬装上新"));
    ASSERT_TRUE(detail->countdownLabel());
    // 150 s is 2 minutes and 30 seconds.
    EXPECT_EQ(detail->countdownLabel()->text(), "仅剩 2分30秒");
    EXPECT_TRUE(MMTimer::sharedTimer()->isScheduled());

    // 30 s past the end of the sale: the label is hidden and the shared timer stopped, as there is
    // nothing left to count.
    advance(180);
    EXPECT_FALSE(host().isVisible(*detail->countdownLabel()));
    EXPECT_FALSE(MMTimer::sharedTimer()->isScheduled());

    // Going back tells the opener once, with the same object it passed in rather than a copy.
    detail->navLeftButtonAction();
    transition();
    ASSERT_EQ(opener->changed.size(), 1u);
    EXPECT_EQ(opener->changed[0], item);
}

TEST_F(RemindDetailViewControllerTest, TheWatchToggleIsPutBackWhenTheServerRefusesAndTellsOnlyOfChanges) {
    // The same goods object is followed through four taps: logged out, accepted, refused and
    // without a network. Each part relies on the state the one before it left.
    auto item = goods(8, 3600, 86400);
    auto detail = openWithGoods(item);
    settle();
    EXPECT_TRUE(isShowing(RemindDetailViewController::UnwatchedTitle));

    // Logged out: only the login prompt.
    ASSERT_TRUE(tapText(RemindDetailViewController::UnwatchedTitle));
    EXPECT_TRUE(isShowing("这个功能需要登录才能使用哦"));
    EXPECT_EQ(item->collection_status, 0);
    EXPECT_EQ(collectChanges, 0);
    ASSERT_TRUE(tapText("关闭"));
    // Gives the login prompt time to close before the same button is tapped again.
    advance(0.5);

    logIn();
    ASSERT_TRUE(tapText(RemindDetailViewController::UnwatchedTitle));
    // The title, the status, the count and the notice to the lists all change at the tap, before
    // the request is waited for.
    EXPECT_TRUE(isShowing(RemindDetailViewController::WatchedTitle));
    EXPECT_EQ(item->collection_status, 1);
    EXPECT_EQ(item->collection_count, 1);
    EXPECT_EQ(collectChanges, 1);
    ASSERT_TRUE(waitForRequests("Goods/addCollection"));
    EXPECT_EQ(received("Goods/addCollection").back().pair("goods_id"), "8");
    settle();
    EXPECT_EQ(item->collection_status, 1) << "the server took it";

    // The server refuses the unwatch: the button and the goods go back, the lists hear of it
    // again, and the user is told.
    setApiReply("Goods/removeCollection", devserver::envelope(1, "商品已下架", "null"));
    // Holds the refusal back, so the page can be seen in its switched state before the answer
    // arrives and undoes it.
    holdReply("Goods/removeCollection");
    ASSERT_TRUE(tapText(RemindDetailViewController::WatchedTitle));
    EXPECT_TRUE(isShowing(RemindDetailViewController::UnwatchedTitle));
    EXPECT_EQ(collectChanges, 2);
    ASSERT_TRUE(waitForRequests("Goods/removeCollection"));
    releaseReplies();
    ASSERT_TRUE(waitUntil([&] { return isShowing("商品已下架"); }));
    EXPECT_TRUE(isShowing(RemindDetailViewController::WatchedTitle));
    EXPECT_EQ(item->collection_status, 1);
    EXPECT_EQ(item->collection_count, 1);
    // One notice for the watch, one for the unwatch and one for putting it back make three.
    // Without the last, lists would go on showing the goods as unwatched.
    EXPECT_EQ(collectChanges, 3);
    advance(3);

    // Without a network: the tip, nothing changes and the lists hear nothing.
    goods_testing::setNetwork(kit::NetworkStatus::NotReachable);
    // Counts the requests sent so far; the same number a second after the tap shows that the
    // attempt without a network was not sent.
    size_t sent = received("Goods/removeCollection").size();
    ASSERT_TRUE(tapText(RemindDetailViewController::WatchedTitle));
    EXPECT_TRUE(isShowing(RemindDetailViewController::WatchedTitle));
    EXPECT_EQ(item->collection_status, 1);
    EXPECT_EQ(collectChanges, 3);
    advance(1);
    EXPECT_EQ(received("Goods/removeCollection").size(), sent);
}

TEST_F(RemindDetailViewControllerTest, TheShareSheetsComputerChoiceClosesItAndOpensTheComputerScreen) {
    auto item = goods(9, 3600, 86400);
    auto detail = openWithGoods(item);
    settle();
    detail->navRightButtonAction();
    // Lets the sheet finish sliding in before its visibility is checked.
    advance(0.5);
    ASSERT_TRUE(detail->shareView());
    EXPECT_TRUE(host().isVisible(*detail->shareView()));

    // Passes the choice's code straight to the page instead of tapping the sheet.
    detail->startShareWithShareChannel(LoaclDetailShareView::AcroScreenCode);
    advance(0.5);
    // The page must drop the sheet altogether, not merely hide it.
    EXPECT_FALSE(detail->shareView());
    // The cast gives null if any other kind of page is on top, so the check below proves that the
    // computer screen was opened.
    auto computer = std::dynamic_pointer_cast<AcroScreenViewController>(appNav()->topViewController());
    ASSERT_TRUE(computer);
}

} // namespace

} // namespace remind_detail_view_controller_test
