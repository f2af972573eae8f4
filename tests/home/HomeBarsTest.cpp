// The home page's top bar and channel strip, as a person taps them: the list-style step of every
// "setUserConfig", the bar's buttons, the strip's marking, centring and edge arrows, and its
// "more" button with the editor's title row.
#include "ScreenTest.h"

#include "home/FirstTopScrollView.h"
#include "home/IndexView.h"
#include "home/MMTopNavBar.h"

#include "goods/ListStyleSet.h"
#include "store/TagModel.h"
#include "widgets/BundlePicture.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Settings.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ViewController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace home_bars_test {

namespace {

using kit::ui::Rect;

// The home page as the bar and the strip see it.
class Owner : public MMTopNavBarDelegate, public FirstTopScrollDelegate {
public:
    void navLeftButtonAction() override { calls.push_back("left"); }
    void navRightButtonAction() override { calls.push_back("right"); }
    // The style is read at the moment of the call, so the recorded number also shows that the step
    // was made before the home page was told.
    bool navRfreshListStyleAction() override {
        calls.push_back("style " + std::to_string(ListStyleSet::currentStyle()));
        return true;
    }
    void clickTitleScrollToTopAction() override { calls.push_back("logo"); }
    void didSelectNameButtonIndex(int64_t index) override { calls.push_back("tab " + std::to_string(index)); }
    // The request is recorded before it is answered, so a refused opening shows in the calls as
    // well.
    bool topScrollEdit(bool open) override {
        calls.push_back(open ? "open" : "close");
        return acceptEdit;
    }
    void topScrollIsEdit(bool isEdit) override { calls.push_back(isEdit ? "edit on" : "edit off"); }

    std::vector<std::string> calls;
    bool acceptEdit = true;
};

// The bar and the strip report to one owner, so its calls keep the order of events across both.
class BarsScreen : public kit::ui::ViewController {
public:
    void viewDidLoad() override {
        setEdgesForExtendedLayout(kit::ui::RectEdge::None);
        bar = MMTopNavBar::initWithFrame({0, 0, 320, 44});
        bar->setDelegate(owner);
        view()->addSubview(bar);
        strip = FirstTopScrollView::initWithFrame({0, 44, 320, FirstTopScrollView::StripHeight});
        strip->setMyDelegate(owner);
        view()->addSubview(strip);
    }
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
    std::shared_ptr<MMTopNavBar> bar;
    std::shared_ptr<FirstTopScrollView> strip;
};

std::shared_ptr<TagModel> tab(int64_t id, const std::string& name) {
    auto tag = TagModel::initTag();
    tag->tag_id = id;
    tag->tagName = name;
    return tag;
}

// The search tab comes first and the footprints tab last, so two names give four tabs, and the
// first name is tab 1 with id 10, the second tab 2 with id 11.
std::vector<std::shared_ptr<TagModel>> tabs(const std::vector<std::string>& names) {
    std::vector<std::shared_ptr<TagModel>> list{tab(-99, "搜索")};
    int64_t id = 10;
    for (const auto& name : names) {
        list.push_back(tab(id++, name));
    }
    list.push_back(tab(-10, "足迹"));
    return list;
}

class HomeBarsTest : public testing_support::ScreenTest {
protected:
    void SetUp() override {
        showScreen([] { return std::make_shared<BarsScreen>(); });
        screen = std::dynamic_pointer_cast<BarsScreen>(nav()->topViewController());
        ASSERT_TRUE(screen);
    }
    // The order matters: the buttons are made for the tags just set, and the selection needs its
    // button. Tab 1 is the first channel, since tab 0 is the search. The selection is the
    // program's and adds nothing to the owner's calls.
    void setTabs(const std::vector<std::string>& names) {
        screen->strip->setTagsArray(tabs(names));
        screen->strip->initWithNameButtons();
        screen->strip->resetWithNewSelID(1, false);
    }
    double offset() const { return screen->strip->scrollView()->contentOffset().x; }
    // An arrow that was never made counts as not showing, so a false answer does not tell a
    // missing arrow from a hidden one.
    bool arrowShows(const std::shared_ptr<kit::ui::ImageView>& arrow) const { return arrow && !arrow->isHidden(); }
    void setStyle(int64_t style) { kit::AppContext::current().settings().setInteger(ListStyleSet::SettingKey, style); }

    std::shared_ptr<BarsScreen> screen;
};

TEST_F(HomeBarsTest, EverySetUserConfigMovesTheStyleOneStepAndRestyles) {
    auto& center = kit::AppContext::current().notifications();
    setStyle(ListStyleSet::Small);
    center.post(MMTopNavBar::SetUserConfigNotification);
    // This post carries a 3, yet the style goes from 3 to 1: the step starts from the stored
    // style, and the number sent along is not taken as the new one.
    center.post(MMTopNavBar::SetUserConfigNotification, int64_t{3});
    EXPECT_EQ(screen->owner->calls, (std::vector<std::string>{"style 3", "style 1"}));

    setStyle(ListStyleSet::Middle);
    center.post(MMTopNavBar::SetUserConfigNotification);
    EXPECT_EQ(ListStyleSet::currentStyle(), ListStyleSet::Big);

    // Lets go of the owner the screen holds. The next post then has nobody to restyle for, and the
    // stored style must stay where it is.
    screen->owner.reset();
    center.post(MMTopNavBar::SetUserConfigNotification);
    EXPECT_EQ(ListStyleSet::currentStyle(), ListStyleSet::Big) << "no home page, no step";
}

TEST_F(HomeBarsTest, TheBarsButtonsAndLogoReachTheHomePage) {
    ASSERT_TRUE(tapText(MMTopNavBar::LeftTitle));
    ASSERT_TRUE(host().tap(screen->bar->rightButton()));
    ASSERT_TRUE(host().tap(screen->bar->logoImg()));
    EXPECT_EQ(screen->owner->calls, (std::vector<std::string>{"left", "right", "logo"}));
}

TEST_F(HomeBarsTest, TheSelectedTabIsCentredWhereItCanBeAndArrowsShowWhatLiesBeyond) {
    setTabs({"推荐", "热门", "女装", "男装", "鞋包", "美食", "美妆", "母婴", "数码", "家居", "运动", "文具"});
    auto& strip = *screen->strip;
    double w = strip.scrollView()->bounds().width();
    double content = strip.scrollView()->contentSize().width;
    // A strip more than two widths long leaves room on both sides of a tab in the middle;
    // otherwise the offset could stop at an end and the formula below would not hold.
    ASSERT_GT(content, 2 * w);
    EXPECT_EQ(offset(), 0);
    EXPECT_FALSE(arrowShows(strip.leftImgView()));
    EXPECT_TRUE(arrowShows(strip.rightImgView()));

    strip.resetWithNewSelID(7, false);
    const auto& button = strip.btnArray()[7];
    // The middle of the tab minus half the visible width: a tab 60 wide at x 400 in a strip 280
    // wide would give 400 + 30 - 140 = 290.
    EXPECT_DOUBLE_EQ(offset(), button->frame().minX() + button->frame().width() / 2 - w / 2);
    EXPECT_TRUE(arrowShows(strip.leftImgView()));
    EXPECT_TRUE(arrowShows(strip.rightImgView()));
    EXPECT_EQ(strip.lbArray()[7]->textColor(), kit::ui::Color::fromRGB(228, 44, 49));

    int64_t last = int64_t(strip.btnArray().size()) - 1;
    // Twelve names make fourteen tabs, so this is index 13. The offset stops 2 short of the far
    // end, and the right arrow is hidden there all the same.
    strip.resetWithNewSelID(last, false);
    EXPECT_DOUBLE_EQ(offset(), content - w - 2) << "the last tab is never centred";
    EXPECT_FALSE(arrowShows(strip.rightImgView()));
    EXPECT_EQ(strip.lbArray()[7]->textColor(), kit::ui::Color::black());
    EXPECT_EQ(strip.btnArray()[size_t(last)]->currentImage(), bundlePicture("footer_h.png"));
}

TEST_F(HomeBarsTest, AFewTabsFitAndTapsAreReportedEvenOnTheSelectedTab) {
    setTabs({"推荐", "女装"});
    auto& strip = *screen->strip;
    EXPECT_EQ(offset(), 0);
    EXPECT_FALSE(arrowShows(strip.leftImgView()));
    EXPECT_FALSE(arrowShows(strip.rightImgView()));

    ASSERT_TRUE(host().tap(strip.btnArray()[0]));
    EXPECT_EQ(strip.btnArray()[0]->currentImage(), bundlePicture("navi_search_on.png"));
    ASSERT_TRUE(host().tap(strip.btnArray()[2]));
    // The second tap on the same tab is meant: it changes no selection but must be reported again.
    ASSERT_TRUE(host().tap(strip.btnArray()[2]));
    EXPECT_EQ(strip.btnArray()[0]->currentImage(), bundlePicture("navi_search_off.png"));
    EXPECT_EQ(screen->owner->calls, (std::vector<std::string>{"tab 0", "tab 2", "tab 2"}));
}

TEST_F(HomeBarsTest, TheMoreButtonOpensTheTitleRowOnlyWhenTheHomePageAgrees) {
    setTabs({"推荐", "女装"});
    auto& strip = *screen->strip;
    auto& settings = kit::AppContext::current().settings();
    // The home page refuses first: the strip has to stay closed and must not store the selected
    // tab's id.
    screen->owner->acceptEdit = false;
    ASSERT_TRUE(host().tap(strip.moreBtn()));
    EXPECT_FALSE(strip.moreEdit());
    EXPECT_FALSE(isShowing(FirstTopScrollView::TitleText));
    EXPECT_FALSE(settings.hasKey(FirstTopScrollView::SelectTagSetting));

    screen->owner->acceptEdit = true;
    ASSERT_TRUE(host().tap(strip.moreBtn()));
    advance(0.3);
    EXPECT_TRUE(strip.moreEdit());
    EXPECT_TRUE(isShowing(FirstTopScrollView::TitleText));
    EXPECT_EQ(settings.integerForKey(FirstTopScrollView::SelectTagSetting), 10) << "the selected tab's id";
    EXPECT_FALSE(isShowing(FirstTopScrollView::HintText));

    ASSERT_TRUE(host().tap(strip.editBtn()));
    EXPECT_TRUE(isShowing(FirstTopScrollView::HintText));
    EXPECT_EQ(strip.editBtn()->currentImage(), bundlePicture("tag_done.png"));

    // Closing by notification while editing also ends the editing; the calls gain a "close" but no
    // "edit off", so an owner cannot wait for one here.
    kit::AppContext::current().notifications().post(FirstTopScrollView::MoreActionNotification);
    advance(0.3);
    EXPECT_FALSE(strip.moreEdit());
    EXPECT_FALSE(strip.isEdit());
    EXPECT_FALSE(isShowing(FirstTopScrollView::TitleText));
    EXPECT_EQ(screen->owner->calls, (std::vector<std::string>{"open", "open", "edit on", "close"}));
}

TEST_F(HomeBarsTest, TheTodayBadgeCountsTheRecommendedGoodsBeyondARow) {
    auto badge = IndexView::init();
    badge->setIndex(5);
    EXPECT_EQ(badge->label()->text(), "295") << "300 without a stored count";
    // Stored after the first setIndex, so the second must read the count anew: 120 - 20 = 100,
    // where the default would give 280.
    kit::AppContext::current().settings().setInteger("recommend_count", 120);
    badge->setIndex(20);
    EXPECT_EQ(badge->label()->text(), "100");
}

} // namespace

} // namespace home_bars_test
