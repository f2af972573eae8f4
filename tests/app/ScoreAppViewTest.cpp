// The rating prompt as a person answers it: the tick box, rating (the store page opens) and
// refusing, what each stores, and the root screen's rule of when the prompt is due.
#include "ScoreAppView.h"

#include "AppConfig.h"

#include "net/state/ServerAppFixture.h"

#include "kit/base/Settings.h"

namespace score_app_view_test {

namespace {

constexpr double Day = 86400;

// Each test starts with a prompt already on the window. The fixture stands in for the screen that
// owns the prompt: it supplies the block that takes it away and counts how often that block runs.
class ScoreAppViewTest : public net_tests::ServerAppFixture {
protected:
    void SetUp() override {
        ServerAppFixture::SetUp();
        showPrompt();
    }
    // May be called again once a prompt is gone. It replaces the prompt but leaves the removal
    // count running.
    void showPrompt() {
        prompt = ScoreAppView::initWithFrame(host().window()->bounds());
        // The block reads the member when it runs, so it acts on the latest prompt. The fixture's
        // pointer keeps the removed view alive, which lets a test still ask for its superview.
        prompt->setRemoveBlock([this] {
            ++removals;
            prompt->removeFromSuperview();
        });
        host().window()->addSubview(prompt);
    }
    kit::Settings& settings() { return host().context().settings(); }
    double now() { return host().context().now(); }

    std::shared_ptr<ScoreAppView> prompt;
    int removals = 0;
};

TEST_F(ScoreAppViewTest, ShowsTheCardAndTheTickBoxFlipsWithoutClosing) {
    // The tick box's text begins with a space, which tapText below repeats.
    for (const char* text :
         {"感谢你对露米购物助手的支持,我们每天都会为你带来惊喜", " 不再显示", "支持一下", "残忍拒绝"}) {
        EXPECT_TRUE(isShowing(text)) << text;
    }
    ASSERT_TRUE(tapText(" 不再显示"));
    EXPECT_TRUE(prompt->selectStatus());
    EXPECT_EQ(prompt->notShowBtn()->currentTitleColor(), kit::ui::Color::fromRGB(238, 88, 88));
    ASSERT_TRUE(tapText(" 不再显示"));
    EXPECT_FALSE(prompt->selectStatus());
    EXPECT_EQ(prompt->notShowBtn()->currentTitleColor(), kit::ui::Color::fromRGB(181, 181, 181));
    EXPECT_EQ(removals, 0);
    EXPECT_TRUE(prompt->superview());
}

TEST_F(ScoreAppViewTest, RefusingAsksAgainUnlessTicked) {
    ASSERT_TRUE(tapText("残忍拒绝"));
    EXPECT_EQ(removals, 1);
    EXPECT_FALSE(prompt->superview());
    // A plain refusal stores only its time, which the rule later counts from; the flag that ends
    // the asking stays unset.
    EXPECT_FALSE(settings().boolForKey("scoreApp"));
    EXPECT_DOUBLE_EQ(settings().doubleForKey("scoreAppTime"), now());

    showPrompt();
    ASSERT_TRUE(tapText(" 不再显示"));
    ASSERT_TRUE(tapText("残忍拒绝"));
    EXPECT_TRUE(settings().boolForKey("scoreApp")) << "a ticked refusal ends the asking";
    EXPECT_DOUBLE_EQ(settings().doubleForKey("scoreAppTime"), now());
}

TEST_F(ScoreAppViewTest, RatingOpensTheStorePage) {
    ASSERT_TRUE(tapText("支持一下"));
    auto opened = kit::AppURLOpener::shared()->openedURLs();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.back(), AppConfig::shared()->appStoreUrl());
    EXPECT_TRUE(settings().boolForKey("scoreApp"));
    EXPECT_EQ(removals, 1);
}

TEST_F(ScoreAppViewTest, RatingWhenTheStoreCannotOpenStillStoresAndCloses) {
    // With this address the opener records nothing as opened, yet the answer must be stored and
    // the prompt closed just as after a successful opening.
    AppConfig::shared()->setValue("app_store_url", "itms-apps://itunes.apple.com/app/id1000000000");
    ASSERT_TRUE(tapText("支持一下"));
    EXPECT_TRUE(kit::AppURLOpener::shared()->openedURLs().empty());
    EXPECT_TRUE(settings().boolForKey("scoreApp"));
    EXPECT_EQ(removals, 1);
}

TEST_F(ScoreAppViewTest, TheRootScreensRuleAsksADayAfterANewVersionThenEveryThreeDaysAfterARefusal) {
    double start = now();
    settings().setBool("firstLaunch", true);
    settings().setDouble("firstLaunchTime", start);
    // The rule takes the time as an argument, so the clock stays still. At 86399 seconds it says
    // no and keeps the first-launch flag; at 86400 it says yes and clears the flag itself, so
    // asking has a side effect and the order of these checks matters.
    EXPECT_FALSE(ScoreAppView::shouldOpenScoreView(start + Day - 1));
    EXPECT_TRUE(settings().boolForKey("firstLaunch"));
    EXPECT_TRUE(ScoreAppView::shouldOpenScoreView(start + Day));
    EXPECT_FALSE(settings().boolForKey("firstLaunch"));

    // With the first-launch flag cleared, the refusal time decides. A refusal at day 1 plus three
    // days (259200 seconds) gives day 4: one second earlier is still too soon.
    settings().setDouble("scoreAppTime", start + Day);
    EXPECT_FALSE(ScoreAppView::shouldOpenScoreView(start + 4 * Day - 1));
    EXPECT_TRUE(ScoreAppView::shouldOpenScoreView(start + 4 * Day));
    // The flag outweighs the elapsed time: day 40 is 39 days after the refusal, and the answer is
    // still no.
    settings().setBool("scoreApp", true);
    EXPECT_FALSE(ScoreAppView::shouldOpenScoreView(start + 40 * Day)) << "never again once rated or ticked";
}

} // namespace

} // namespace score_app_view_test
