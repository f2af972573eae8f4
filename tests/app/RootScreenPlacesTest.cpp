// The root screen's places for the goods statistics panel (shown at most once a day on "GetData"
// with YES, taken away by its skip button) and for the rating prompt (laid over the window when
// its rule says so).
#include "MainViewController.h"
#include "ScoreAppView.h"
#include "MMIndicatorView.h"
#include "StatisGoodsCountView.h"

#include "RootScreenTest.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Settings.h"
#include "kit/ui/Window.h"

namespace {

constexpr const char* StatisRoute = "AppFunc/statisGoods";

class RootScreenPlacesTest : public RootScreenTest {};

TEST_F(RootScreenPlacesTest, ThePanelShowsOnceADayOnGetDataAndSkipTakesItAway) {
    auto root = showRoot();
    root->setGoodsCountView(StatisGoodsCountView::initWithFrame(root->view()->bounds()));
    auto& notifications = kit::AppContext::current().notifications();
    notifications.post("GetData", true);
    ASSERT_TRUE(waitForRequests(StatisRoute));
    ASSERT_TRUE(waitUntil([&] { return !host().isVisible(*root->goodsCountView()->loadingView()); }));
    EXPECT_TRUE(isShowing("1,234,567 件"));
    EXPECT_EQ(settings().integerForKey("LastTimeGoodsCountView"), static_cast<int64_t>(kit::AppContext::current().now()));

    ASSERT_TRUE(tapText("跳过"));
    EXPECT_FALSE(isShowing("商品总数："));
    notifications.post("GetData", true);
    host().settle();
    EXPECT_FALSE(isShowing("商品总数：")) << "once a day";
    EXPECT_EQ(received(StatisRoute).size(), 1u);

    advance(24 * 3600);
    notifications.post("GetData", true);
    ASSERT_TRUE(waitForRequests(StatisRoute, 2));
    EXPECT_TRUE(isShowing("商品总数："));
}

TEST_F(RootScreenPlacesTest, TheRatingPromptIsLaidOverTheWindowWhenItsRuleSaysSo) {
    auto root = showRoot();
    settings().setBool("firstLaunch", true);
    settings().setDouble("firstLaunchTime", kit::AppContext::current().now());
    root->loadScoreView();
    EXPECT_FALSE(isShowing("支持一下"));
    advance(24 * 3600);
    root->loadScoreView();
    ASSERT_TRUE(isShowing("支持一下"));
    ASSERT_TRUE(tapText("残忍拒绝"));
    EXPECT_FALSE(isShowing("支持一下"));
    EXPECT_FALSE(host().find<ScoreAppView>());
}

} // namespace
