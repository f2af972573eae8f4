// "Not of interest" from a goods cell's overlay, against the local API server: the reason list
// fetched once per run, the chooser, what the server answers to a dislike and what the list and
// the local dislike table make of it, and the related goods.
#include "GoodsListHost.h"

#include "goods/CollectGoodsView.h"
#include "goods/DislikeAlertView.h"
#include "goods/TagListViewController.h"

#include "net/state/ServerAppFixture.h"
#include "store/MMDBManager.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Settings.h"
#include "kit/net/HttpClient.h"
#include "kit/ui/NavigationController.h"

#include <nlohmann/json.hpp>

namespace collect_goods_view_dislike_test {

namespace {

// Real seconds the server's answers may take on a busy machine (sanitizer builds included).
constexpr const char* ReasonsRoute = "Goods/getDislike";
constexpr const char* DislikeRoute = "Goods/addDislike";
constexpr const char* Reason = "价格不够优惠";

class CollectGoodsViewDislikeTest : public net_tests::ServerAppFixture {
protected:
    void SetUp() override {
        ServerAppFixture::SetUp();
        showList();
    }
    void showList() {
        double now = host().clock().now();
        list = std::make_shared<goods_testing::GoodsList>(
            goods_testing::GoodsItems{goods_testing::makeGoods(900001, "韩版宽松加厚羊羔绒连帽卫衣", now),
                                      goods_testing::makeGoods(900002, "纯棉格子衬衫", now)},
            ListStyleSet::Small);
        screen = std::make_shared<goods_testing::GoodsListScreen>(list);
        appNav()->pushViewController(screen, false);
        goods_testing::setNetwork(kit::NetworkStatus::WiFi);
        screen->collection->layoutIfNeeded();
        // The list drops a disliked item, as every goods list does.
        dislikes = kit::AppContext::current().notifications().addObserver(
            CollectGoodsView::RemoveDislikeGoodsNotification, [this](const kit::Notification& notification) {
                ++posted;
                if (auto goods = notification.objectAs<std::shared_ptr<GoodsModel>>()) {
                    std::erase(list->goods, *goods);
                    screen->collection->reloadData();
                }
            });
    }

    std::shared_ptr<CollectGoodsView> openOverlay(int row) {
        auto cell = screen->cellAt(row);
        EXPECT_TRUE(cell);
        EXPECT_TRUE(host().tap(cell->gRightBtn()));
        advance(0.3);
        return cell->collectView();
    }
    bool reasonsStored() {
        return waitUntil([] {
            return !kit::AppContext::current().settings().arrayForKey(CollectGoodsView::DislikeListSetting).empty();
        });
    }
    // Opens the first cell's overlay, lets the reasons arrive, and picks one; waits until the
    // server has the dislike, or until the request has failed when the server has stopped.
    void dislikeFirst(bool serverUp = true) {
        auto overlay = openOverlay(0);
        ASSERT_TRUE(reasonsStored());
        ASSERT_TRUE(host().tap(overlay->dislikeBtn()));
        ASSERT_TRUE(host().isShowing(CollectGoodsView::DislikeMessage));
        ASSERT_TRUE(tapText(Reason));
        EXPECT_FALSE(host().isShowing(CollectGoodsView::DislikeMessage));
        if (serverUp) {
            ASSERT_TRUE(waitForRequests(DislikeRoute, ++dislikesSent));
        } else {
            ASSERT_TRUE(waitUntil([] { return kit::HttpClient::shared()->runningCount() == 0; }));
        }
    }
    bool waitForToast(const std::string& text) {
        return waitUntil([&] { return isShowing(text); });
    }
    static bool inDislikeTable(int64_t id) {
        auto goods = std::make_shared<GoodsModel>();
        goods->feed_id = id;
        return MMDBManager::sharedManager()->existDislikeOfGoods(goods);
    }
    size_t listSize() const { return list->goods.size(); }

    std::shared_ptr<goods_testing::GoodsList> list;
    std::shared_ptr<goods_testing::GoodsListScreen> screen;
    kit::ObserverToken dislikes;
    int posted = 0;
    size_t dislikesSent = 0;
};

TEST_F(CollectGoodsViewDislikeTest, TheReasonsAreAskedForOncePerRun) {
    // The answer waits at the server, so that the tap surely comes before it.
    holdReply(ReasonsRoute);
    auto overlay = openOverlay(0);
    ASSERT_TRUE(waitForRequests(ReasonsRoute));
    // Until the answer is there the dislike row has nothing to offer.
    ASSERT_TRUE(host().tap(overlay->dislikeBtn()));
    EXPECT_FALSE(host().isShowing(CollectGoodsView::DislikeMessage));
    releaseReplies();
    ASSERT_TRUE(reasonsStored());
    auto stored = kit::AppContext::current().settings().arrayForKey(CollectGoodsView::DislikeListSetting);
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(kit::readText(stored[1], "name"), Reason);

    kit::AppContext::current().notifications().post(GoodsCell::RemoveCollectNotification);
    advance(0.4);
    openOverlay(1);
    openOverlay(0);
    advance(1);
    EXPECT_EQ(received(ReasonsRoute).size(), 1u);

    // The next run asks again; until its answer the last run's reasons serve.
    setApiReply(ReasonsRoute, devserver::envelope(0, "", R"([{"id": "9", "name": "看腻了"}])"));
    holdReply(ReasonsRoute);
    ASSERT_TRUE(host().relaunch());
    showList();
    overlay = openOverlay(0);
    ASSERT_TRUE(waitForRequests(ReasonsRoute, 2));
    ASSERT_TRUE(host().tap(overlay->dislikeBtn()));
    EXPECT_TRUE(host().isShowing(Reason));
    ASSERT_TRUE(tapText(DislikeAlertView::CancelTitle));
    releaseReplies();
    ASSERT_TRUE(waitUntil([] {
        auto reasons = kit::AppContext::current().settings().arrayForKey(CollectGoodsView::DislikeListSetting);
        return reasons.size() == 1;
    }));
}

TEST_F(CollectGoodsViewDislikeTest, AReasonListThatIsNotAListIsForgotten) {
    kit::AppContext::current().settings().setObject(CollectGoodsView::DislikeListSetting,
                                                    kit::Value::array({{{"id", "1"}, {"name", "旧的原因"}}}));
    setApiReply(ReasonsRoute, devserver::envelope(0, "", R"({"id": "1"})"));
    openOverlay(0);
    ASSERT_TRUE(
        waitUntil([] { return !kit::AppContext::current().settings().hasKey(CollectGoodsView::DislikeListSetting); }));
}

TEST_F(CollectGoodsViewDislikeTest, CancellingTheChooserSendsNothing) {
    auto overlay = openOverlay(0);
    ASSERT_TRUE(reasonsStored());
    ASSERT_TRUE(host().tap(overlay->dislikeBtn()));
    // Opening the chooser closes every overlay.
    advance(0.4);
    EXPECT_FALSE(screen->cellAt(0)->isCollectViewOpen());
    ASSERT_TRUE(tapText(DislikeAlertView::CancelTitle));
    EXPECT_FALSE(host().isShowing(CollectGoodsView::DislikeMessage));
    advance(1);
    EXPECT_TRUE(received(DislikeRoute).empty());
    EXPECT_EQ(listSize(), 2u);
}

TEST_F(CollectGoodsViewDislikeTest, AnAcceptedDislikeRemovesTheGoodsForGood) {
    dislikeFirst();
    auto request = received(DislikeRoute).back();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, "goods_id=900001&dis_id=2");
    EXPECT_EQ(request.pair("goods_id"), "900001");
    EXPECT_EQ(request.pair("dis_id"), "2");
    EXPECT_TRUE(request.signatureValid);
    ASSERT_TRUE(waitForToast(CollectGoodsView::DislikeAcceptedToast));
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(listSize(), 1u);
    EXPECT_EQ(list->goods[0]->feed_id, 900002);
    EXPECT_TRUE(inDislikeTable(900001));
    EXPECT_EQ(MMDBManager::sharedManager()->getNumberOfTable(), 1);
}

TEST_F(CollectGoodsViewDislikeTest, OnlyAReplySayingSoCountsAsTaken) {
    struct Case {
        const char* name;
        const char* body; // nullptr: the server cannot be reached
        const char* toast;
    };
    const std::vector<Case> cases{
        {"refused", R"({"error": 3, "msg": "操作太频繁"})", CollectGoodsView::DislikeRefusedToast},
        {"no verdict", R"({"msg": "ok"})", CollectGoodsView::DislikeRefusedToast},
        {"not JSON", "<html>502 Bad Gateway</html>", CollectGoodsView::DislikeRefusedToast},
        {"transport failure", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.body) {
            setApiReply(DislikeRoute, c.body);
        } else {
            // The reasons came earlier; the dislike finds no server.
            stopServer();
        }
        ASSERT_NO_FATAL_FAILURE(dislikeFirst(c.body != nullptr));
        if (c.toast) {
            ASSERT_TRUE(waitForToast(c.toast));
        } else {
            EXPECT_FALSE(isShowing(CollectGoodsView::DislikeRefusedToast));
        }
        // The toast fades before the next case.
        advance(3);
        EXPECT_FALSE(isShowing(CollectGoodsView::DislikeRefusedToast));
        EXPECT_EQ(posted, 0);
        EXPECT_EQ(listSize(), 2u);
        EXPECT_FALSE(inDislikeTable(900001));
    }
}

TEST_F(CollectGoodsViewDislikeTest, DislikingAgainAnnouncesAgainButStoresOnce) {
    auto goods = list->goods[0];
    MMDBManager::sharedManager()->insertOneDislikeOfGoods(goods, "已经买过了");
    dislikeFirst();
    ASSERT_TRUE(waitForToast(CollectGoodsView::DislikeAcceptedToast));
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(MMDBManager::sharedManager()->getNumberOfTable(), 1);
}

TEST_F(CollectGoodsViewDislikeTest, RelatedGoodsOpenForTheCellsItem) {
    auto overlay = openOverlay(1);
    ASSERT_TRUE(host().tap(overlay->relevantRec()));
    transition();
    auto related = std::dynamic_pointer_cast<TagListViewController>(appNav()->topViewController());
    ASSERT_TRUE(related);
    EXPECT_EQ(related->type(), 1);
    EXPECT_EQ(related->goods_id(), 900002);
}

} // namespace

} // namespace collect_goods_view_dislike_test
