// The goods statistics panel as a person sees it: the figures of the server's reply, the four
// filling rings and their shares, the failure toast, skipping, and sharing the figures as a link.
#include "StatisGoodsCountView.h"

#include "MMIndicatorView.h"
#include "ShareView.h"

#include "net/state/ServerAppFixture.h"

#include "kit/base/Settings.h"

#include "kit/base/Dates.h"
#include "kit/base/NotificationCenter.h"
#include "kit/services/WeChatClient.h"

#include <nlohmann/json.hpp>

namespace statis_goods_count_view_test {

namespace {

// Puts a panel on the window and runs it against the local server. showPanel starts the request
// and returns while it is still running; `loaded` waits for the loading view to go and gives the
// rings time to fill, after which labels and counts can be read. Tests that need other figures set
// a reply for this route and ask the same panel again, so the second answer is applied on top of
// the first. The clock is set before the panel appears where a test reads the time.
constexpr const char* Route = "AppFunc/statisGoods";

class StatisGoodsCountViewTest : public net_tests::ServerAppFixture {
protected:
    std::shared_ptr<StatisGoodsCountView> showPanel() {
        auto panel = StatisGoodsCountView::initWithFrame(host().window()->bounds());
        // The panel keeps this block, so the block holds the panel weakly; a strong pointer would
        // make the two keep each other alive. Taking the panel off the window is the owner's part,
        // done here.
        panel->setCloseStatisGoodsCountView([this, weak = std::weak_ptr(panel)] {
            ++closes;
            if (auto shown = weak.lock()) {
                shown->removeFromSuperview();
            }
        });
        host().window()->addSubview(panel);
        panel->getStatisGoods();
        return panel;
    }
    // Waits for the reply and lets the rings fill.
    void loaded(const StatisGoodsCountView& panel) {
        // In a helper, ASSERT leaves only the helper: after a time-out the calling test goes on
        // and fails at its own checks as well.
        ASSERT_TRUE(waitUntil([&] { return !host().isVisible(*panel.loadingView()); }));
        // The rings reach their shares within 0.15 s, as the step test below shows, so 0.2 s is
        // enough.
        advance(0.2);
    }
    int closes = 0;
};

TEST_F(StatisGoodsCountViewTest, ShowsTheServersFiguresAndFillsTheRings) {
    host().clock().set(kit::dateFrom({2026, 12, 12, 21, 5, 9}));
    auto panel = showPanel();
    EXPECT_TRUE(host().isVisible(*panel->loadingView())) << "loading while the request runs";
    loaded(*panel);
    EXPECT_EQ(panel->hourLabel()->text(), "2026-12-12 21:05:09");
    EXPECT_EQ(panel->totalLabel()->text(), "1,234,567 件");
    EXPECT_EQ(panel->checkLabel()->text(), "86,420");
    EXPECT_TRUE(isShowing("商品总数："));

    // Percents are whole, cut off.
    struct Ring {
        const char* title;
        const char* percent;
        // The figures sit just below whole percents to tell cutting from rounding: 246913 /
        // 1234567 is 0.1999997, which reads 19% and would round to 20%. The ring itself takes the
        // exact share.
        double share;
    } rings[] = {{"涨价商品\n246,913件", "占19%", 246913 / 1234567.0},
                 {"降价商品\n370,370件", "占29%", 370370 / 1234567.0},
                 {"下单立减价商品\n123,456件", "占9%", 123456 / 1234567.0},
                 {"当前最低价商品\n61,728件", "占4%", 61728 / 1234567.0}};
    for (size_t i = 0; i < 4; ++i) {
        const auto& view = panel->percentViews()[i];
        EXPECT_EQ(view->titleLabel()->text(), rings[i].title);
        EXPECT_EQ(view->percentLabel()->text(), rings[i].percent);
        EXPECT_DOUBLE_EQ(view->ring()->percent(), rings[i].share) << rings[i].title;
    }
}

TEST_F(StatisGoodsCountViewTest, TheRingFillsInStepsToItsShare) {
    auto panel = showPanel();
    // Waits by hand, because `loaded` would also move the clock 0.2 s on and skip the filling that
    // this test looks at.
    ASSERT_TRUE(waitUntil([&] { return !host().isVisible(*panel->loadingView()); }));
    auto ring = panel->percentViews()[0]->ring();
    double share = 246913 / 1234567.0;
    // With a share of about 0.2 the ring must stand below 0.004 here, between 0.067 and 0.2 after
    // 0.05 s, and at the full share after 0.15 s.
    EXPECT_LT(ring->percent(), share / 50);
    advance(0.05);
    EXPECT_GT(ring->percent(), share / 3);
    EXPECT_LT(ring->percent(), share);
    advance(0.1);
    EXPECT_DOUBLE_EQ(ring->percent(), share);
}

TEST_F(StatisGoodsCountViewTest, NullKeepsACountAMissingKeyClearsItAndNoTotalShowsNoShares) {
    auto panel = showPanel();
    loaded(*panel);
    // The first load gives the panel figures to keep or lose. The null leaves downCount at 370370,
    // while the order and check counts, whose keys are absent, fall to 0. The new share is 250 /
    // 1000, so 25%.
    setApiReply(Route, R"({"all_valid_count": 1000, "up_price_count": 250, "down_price_count": null})");
    panel->getStatisGoods();
    loaded(*panel);
    EXPECT_EQ(panel->counts().downCount, 370370);
    EXPECT_EQ(panel->counts().orderCount, 0);
    EXPECT_EQ(panel->counts().checkCount, 0);
    EXPECT_EQ(panel->percentViews()[0]->titleLabel()->text(), "涨价商品\n250件");
    EXPECT_EQ(panel->percentViews()[0]->percentLabel()->text(), "占25%");

    // Five risen goods out of a total of 0 would be a division by zero; every ring has to show 0
    // instead.
    setApiReply(Route, R"({"all_valid_count": 0, "up_price_count": 5})");
    panel->getStatisGoods();
    loaded(*panel);
    for (const auto& view : panel->percentViews()) {
        EXPECT_EQ(view->percentLabel()->text(), "占0%");
        EXPECT_EQ(view->ring()->percent(), 0);
    }
}

TEST_F(StatisGoodsCountViewTest, NumbersAreGroupedByThree) {
    struct Case {
        int64_t number;
        const char* text;
    } cases[] = {{0, "0"},
                 {123, "123"},
                 {999, "999"},
                 {1000, "1,000"},
                 {1234, "1,234"},
                 {1234567, "1,234,567"},
                 {12345678, "12,345,678"},
                 {100000000, "100,000,000"}};
    // Panel and ring view each have their own formatNumber, so both are held to the same table.
    // 999 and 1000 lie on either side of the first comma.
    for (const Case& c : cases) {
        EXPECT_EQ(StatisGoodsCountView::formatNumber(c.number), c.text);
        EXPECT_EQ(PercentDataView::formatNumber(c.number), c.text);
    }
}

TEST_F(StatisGoodsCountViewTest, AFailedRequestShowsTheToastAndKeepsThePanel) {
    // Stopped before the panel is made, so its very first request fails and the counts are still
    // at their initial 0.
    stopServer();
    auto panel = showPanel();
    ASSERT_TRUE(waitForText("网络不给力"));
    EXPECT_FALSE(host().isVisible(*panel->loadingView()));
    EXPECT_EQ(panel->counts().totalCount, 0);
}

TEST_F(StatisGoodsCountViewTest, SkippingRunsTheOwnersBlockAndOpensMineOnAFirstLogin) {
    auto panel = showPanel();
    loaded(*panel);
    int mineOpened = 0;
    auto token =
        host().context().notifications().addObserver("openMineView", [&](const kit::Notification&) { ++mineOpened; });
    // Set after loading and before the tap, as the notice to open Mine is expected for a first
    // login. The panel's removal comes from the block in showPanel, which also counts the close.
    host().context().settings().setBool("isFirstLogin", true);
    ASSERT_TRUE(host().tap(panel->skipButton()));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(mineOpened, 1);
    EXPECT_FALSE(panel->superview());
}

TEST_F(StatisGoodsCountViewTest, SharingSendsTheFiguresAsALinkWithThe24HourTime) {
    // WeChat has to count as installed and the app has to be registered before the share, or no
    // request could be expected in sentRequests.
    kit::AppURLOpener::shared()->setInstalled("weixin", true);
    auto wechat = kit::WeChatClient::shared();
    ASSERT_TRUE(wechat->registerApp(kit::WeChatClient::configuredAppId(), "zorva"));
    host().clock().set(kit::dateFrom({2026, 12, 12, 21, 5, 0}));
    auto panel = showPanel();
    loaded(*panel);
    // Six different figures, so that two swapped in the link would show.
    setApiReply(Route,
                R"({"all_valid_count": 1000, "monitor_count": 800, "up_price_count": 250, "down_price_count": 300,
                           "order_reduce_count": 50, "zdj_valid_count": 120})");
    panel->getStatisGoods();
    loaded(*panel);

    ASSERT_TRUE(host().tap(panel->shareButton()));
    advance(0.4);
    ASSERT_TRUE(panel->shareView());
    EXPECT_EQ(panel->shareView()->frame().minY(), 568 - 288);
    // A tap on the dimmed background only closes the sheet.
    host().tapAt({160, 100});
    advance(0.4);
    EXPECT_FALSE(panel->shareView());
    EXPECT_TRUE(wechat->sentRequests().empty());

    ASSERT_TRUE(host().tap(panel->shareButton()));
    advance(0.4);
    ASSERT_TRUE(host().tap(panel->shareView()->targetButton(0))) << "the timeline target";
    advance(0.4);
    EXPECT_FALSE(panel->shareView()) << "the sheet closes";
    ASSERT_EQ(wechat->sentRequests().size(), 1u);
    EXPECT_EQ(wechat->sentRequests().back().scene, kit::WeChatScene::Timeline);
    // The figures follow as total, monitored, risen, fallen, order reduction and lowest price,
    // then the time. Risen (250) comes before fallen (300).
    EXPECT_EQ(wechat->sentRequests().back().message.webpageUrl, "http://t.zorva.com/t/1000-800-250-300-50-120-21:05/");
    // A morning hour keeps its leading zero, 09:05, while 21:05 above shows that the hours run to
    // 24.
    EXPECT_EQ(panel->shareLink(kit::dateFrom({2026, 12, 12, 9, 5, 0})),
              "http://t.zorva.com/t/1000-800-250-300-50-120-09:05/");
}

} // namespace

} // namespace statis_goods_count_view_test
