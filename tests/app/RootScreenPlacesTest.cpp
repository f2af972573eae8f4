// The root screen's places for the goods statistics panel (shown at most once a day on "GetData"
// with YES, taken away by its skip button), for the home page's new-tag reminder (laid at once, or
// after the panel) and for the rating prompt (laid over the window when its rule says so).
#include "MMIndicatorView.h"
#include "MainViewController.h"
#include "NewTagView.h"
#include "ScoreAppView.h"
#include "StatisGoodsCountView.h"
#include "TagModel.h"

#include "RootScreenTest.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Settings.h"
#include "kit/ui/Window.h"

#include <nlohmann/json.hpp>

namespace root_screen_places_test {

namespace {

constexpr const char* StatisRoute = "AppFunc/statisGoods";

// The tests drive the root screen through posted notifications, stored settings and a clock moved
// by hand, then look at what the window shows. The panel has to be given to the root screen before
// "GetData" is posted, and the reminder tests post their tags through remind().
class RootScreenPlacesTest : public RootScreenTest {
protected:
    static std::shared_ptr<TagModel> tag(int64_t id, const char* name) {
        auto made = TagModel::initTag();
        made->tag_id = id;
        made->tagName = name;
        return made;
    }
    // Takes std::any so that a test can also post a payload that is no tag, or none at all.
    static void remind(std::any object) {
        kit::AppContext::current().notifications().post("ShowRemindTagView", std::move(object));
    }
};

TEST_F(RootScreenPlacesTest, ThePanelShowsOnceADayOnGetDataAndSkipTakesItAway) {
    auto root = showRoot();
    root->setGoodsCountView(StatisGoodsCountView::initWithFrame(root->view()->bounds()));
    auto& notifications = kit::AppContext::current().notifications();
    notifications.post("GetData", true);
    ASSERT_TRUE(waitForRequests(StatisRoute));
    // The request arriving is not enough: the total can be read only once the reply has hidden the
    // loading view.
    ASSERT_TRUE(waitUntil([&] { return !host().isVisible(*root->goodsCountView()->loadingView()); }));
    EXPECT_TRUE(isShowing("1,234,567 件"));
    // The time of showing is stored in whole seconds, so the clock's fraction is cut off before
    // comparing.
    EXPECT_EQ(settings().integerForKey("LastTimeGoodsCountView"),
              static_cast<int64_t>(kit::AppContext::current().now()));

    ASSERT_TRUE(host().tap(root->goodsCountView()->skipButton()));
    EXPECT_FALSE(isShowing("商品总数："));
    notifications.post("GetData", true);
    // Settling gives a wrongly started second showing the chance to appear before its absence is
    // checked.
    host().settle();
    EXPECT_FALSE(isShowing("商品总数：")) << "once a day";
    EXPECT_EQ(received(StatisRoute).size(), 1u);

    // The clock moves on 86400 seconds after the first showing, so the panel is due again. The 2
    // below counts every request of the test, the first included.
    advance(24 * 3600);
    notifications.post("GetData", true);
    ASSERT_TRUE(waitForRequests(StatisRoute, 2));
    EXPECT_TRUE(isShowing("商品总数："));
}

TEST_F(RootScreenPlacesTest, TheRatingPromptIsLaidOverTheWindowWhenItsRuleSaysSo) {
    auto root = showRoot();
    settings().setBool("firstLaunch", true);
    // The first launch is stamped with the present time, so no time has passed and the prompt is
    // not due; 86400 seconds later it is.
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

TEST_F(RootScreenPlacesTest, ANewTagIsAnnouncedOnceOverTheRootScreenUntilTheUserLeavesIt) {
    auto root = showRoot();
    // Tag 7 is stored beforehand, keyed by its id as text, to prove that recording tag 12 adds to
    // the stored tags and does not replace them.
    settings().setObject("RemindedTags", kit::Value{{"7", true}});
    // Each button must take the reminder away. The second round posts tag 12 when it is already
    // recorded, and the reminder still shows: the record does not hold back a posted tag.
    for (bool closing : {true, false}) {
        SCOPED_TRACE(closing ? "closed" : "gone on");
        remind(tag(12, "运动鞋"));
        ASSERT_TRUE(isShowing("运动鞋"));
        EXPECT_TRUE(NewTagView::wasReminded(12));
        EXPECT_TRUE(NewTagView::wasReminded(7));
        auto reminder = host().find<NewTagView>();
        ASSERT_TRUE(host().tap(closing ? reminder->closeButton() : reminder->goButton()));
        EXPECT_FALSE(host().find<NewTagView>());
        EXPECT_FALSE(isShowing("运动鞋"));
    }
    // A payload of another type and an empty one are both ignored.
    remind(std::string("运动鞋"));
    remind({});
    EXPECT_FALSE(host().find<NewTagView>());
}

TEST_F(RootScreenPlacesTest, ANewTagWaitsWhileThePanelIsUp) {
    auto root = showRoot();
    root->setGoodsCountView(StatisGoodsCountView::initWithFrame(root->view()->bounds()));
    kit::AppContext::current().notifications().post("GetData", true);
    ASSERT_TRUE(waitForRequests(StatisRoute));
    ASSERT_TRUE(waitUntil([&] { return !host().isVisible(*root->goodsCountView()->loadingView()); }));
    // The home page's own tag reply can post a reminder of its own: let it come first.
    ASSERT_TRUE(waitForQuiet());
    remind(tag(3, "家居"));
    EXPECT_FALSE(host().find<NewTagView>());
    // Skipping the panel lays the waiting reminder without a second post, and the root screen then
    // lets go of the tag it held.
    ASSERT_TRUE(host().tap(root->goodsCountView()->skipButton()));
    EXPECT_TRUE(isShowing("家居"));
    EXPECT_FALSE(root->remindTag());
}

} // namespace

} // namespace root_screen_places_test
