// The sort bar and the sort pop-up as a person uses them: tap sequences on the bar and the arrows
// and colours they leave, a sort type shown from elsewhere, and the pop-up's choices.
#include "ScreenTest.h"
#include "net/state/ServerAppFixture.h"

#include "feeds/footprints/GoodsListViewController.h"
#include "feeds/sift/SiftTopView.h"
#include "feeds/sift/SiftView.h"

#include "store/ChannelModel.h"
#include "store/FootprintsModel.h"
#include "widgets/BundlePicture.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/DrawnTexts.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ViewController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sift_top_view_test {

namespace {

using kit::ui::Color;

// A screen that shows one view under its top edge.
class Stage : public kit::ui::ViewController {
public:
    // Takes a finished view, and viewDidLoad puts it on the screen, so one class serves the sort
    // bar, the pair of bars and the pop-up.
    explicit Stage(std::shared_ptr<kit::ui::View> shown) : m_shown(std::move(shown)) {}
    void viewDidLoad() override {
        kit::ui::ViewController::viewDidLoad();
        view()->addSubview(m_shown);
    }

private:
    std::shared_ptr<kit::ui::View> m_shown;
};

Color red() {
    return Color::fromRGB(228, 44, 49);
}

Color grey() {
    return Color::fromRGB(69, 69, 69);
}

class SiftTopViewTest : public testing_support::ScreenTest {
protected:
    void SetUp() override {
        // The callback is set before the bar comes on screen, so handed holds every sort type that
        // the bar reports from the start, in order.
        showScreen([this] {
            bar = SiftTopView::initWithFrame({0, 70, 320, SiftTopView::Height});
            bar->setDidSortype([this](int64_t sortType) { handed.push_back(sortType); });
            return std::make_shared<Stage>(bar);
        });
    }
    void tap(const std::string& title) { ASSERT_TRUE(tapText(title)) << title; }
    // The same number serves as index in btnArray and as the button's tag: 0 is 默认, 1 关注度, 2 价格
    // and 3 最新. redButton returns tags, so its results can be read the same way.
    const kit::ui::Button& button(size_t tag) const { return *bar->btnArray()[tag]; }
    // The arrow of "关注度" (1) or "价格" (2).
    const char* arrowOf(size_t tag) const {
        // Finds the arrow by comparing the button's current image with the bundle's pictures. A
        // button with another image gives "none", which makes a failed comparison readable.
        for (const char* name : {SiftTopView::UpArrow, SiftTopView::DownArrow, SiftTopView::NeutralArrow}) {
            if (button(tag).currentImage() == bundlePicture(name)) {
                return name;
            }
        }
        return "none";
    }
    // Which button shows red.
    int64_t redButton() const {
        // Stays at -1 when no button is red. The loop runs through all buttons instead of stopping
        // at the first red one, so that it also catches a second red button and a button that is
        // neither red nor grey.
        int64_t found = -1;
        for (const auto& each : bar->btnArray()) {
            if (each->currentTitleColor() == red()) {
                EXPECT_EQ(found, -1) << "one red button at a time";
                found = each->tag();
            } else {
                EXPECT_EQ(each->currentTitleColor(), grey());
            }
        }
        return found;
    }

    std::shared_ptr<SiftTopView> bar;
    std::vector<int64_t> handed;
};

TEST_F(SiftTopViewTest, TapSequencesToggleTheArrowsAndHandOverEverySortType) {
    // One tap sequence with the sort types it must report, in order, and the look of the bar after
    // the last tap: the tag of the red button and the two arrows.
    struct Case {
        std::vector<std::string> taps;
        std::vector<int64_t> handed;
        int64_t red;
        const char* attentionArrow;
        const char* priceArrow;
    };
    const char* up = SiftTopView::UpArrow;
    const char* down = SiftTopView::DownArrow;
    const char* neutral = SiftTopView::NeutralArrow;
    // 价格 starts at 1 with the up arrow and alternates with 2; 关注度 starts at 4 with the down arrow
    // and alternates with 3. Leaving a button forgets its direction: 价格, 价格, 关注度, 价格 reports 1, 2,
    // 4, 1, not 1, 2, 4, 2. 默认 and 最新 have no direction and report the same value again on every
    // tap.
    const std::vector<Case> cases = {
        {{"价格"}, {1}, 2, neutral, up},
        {{"价格", "价格"}, {1, 2}, 2, neutral, down},
        {{"价格", "价格", "价格"}, {1, 2, 1}, 2, neutral, up},
        {{"价格", "价格", "默认"}, {1, 2, 0}, 0, neutral, neutral},
        {{"关注度"}, {4}, 1, down, neutral},
        {{"关注度", "关注度"}, {4, 3}, 1, up, neutral},
        {{"关注度", "价格"}, {4, 1}, 2, neutral, up},
        {{"价格", "价格", "关注度", "价格"}, {1, 2, 4, 1}, 2, neutral, up},
        {{"最新", "最新"}, {5, 5}, 3, neutral, neutral},
        {{"默认", "默认"}, {0, 0}, 0, neutral, neutral},
    };
    EXPECT_EQ(redButton(), 0) << "the bar starts on the default order";
    EXPECT_EQ(arrowOf(1), neutral);
    for (const Case& sequence : cases) {
        std::string name;
        for (const auto& title : sequence.taps) {
            name += title + " ";
        }
        // All cases share one bar, so each begins by going back to the default order. The list is
        // cleared after that tap, because the tap itself reports a 0 that is not part of the
        // sequence.
        tap("默认");
        handed.clear();
        for (const auto& title : sequence.taps) {
            tap(title);
        }
        EXPECT_EQ(handed, sequence.handed) << name;
        EXPECT_EQ(bar->sortype(), sequence.handed.back()) << name;
        EXPECT_EQ(redButton(), sequence.red) << name;
        EXPECT_STREQ(arrowOf(1), sequence.attentionArrow) << name;
        EXPECT_STREQ(arrowOf(2), sequence.priceArrow) << name;
    }
}

TEST_F(SiftTopViewTest, SortTypeChosenElsewhereShowsWithoutCallingBack) {
    // Setting the type from outside moves the red title and the arrow just as a tap would, but
    // handed must stay empty up to the tap at the end.
    bar->setDefSortype(4);
    EXPECT_EQ(redButton(), 1);
    EXPECT_STREQ(arrowOf(1), SiftTopView::DownArrow);
    // The stored type changes to 5 while the bar keeps showing the earlier choice, so sortype()
    // and the red button may disagree after this call.
    bar->setDefSortype(5);
    EXPECT_EQ(bar->sortype(), 5);
    EXPECT_EQ(redButton(), 1) << "5 changes nothing visible";
    bar->setDefSortype(1);
    EXPECT_EQ(redButton(), 2);
    EXPECT_STREQ(arrowOf(2), SiftTopView::UpArrow);
    EXPECT_STREQ(arrowOf(1), SiftTopView::NeutralArrow);
    EXPECT_TRUE(handed.empty());
    // The bar was showing 1 with the up arrow, so this tap reports 2. A first tap on a 价格 button
    // that was not selected would have reported 1.
    tap("价格");
    EXPECT_EQ(handed, std::vector<int64_t>{2}) << "the next tap flips the shown direction";
}

// The distance from the end of a sort title's glyphs to its arrow: 关注度 (1) or 价格 (2).
double arrowGap(const SiftTopView& bar, size_t tag) {
    const kit::ui::Button& button = *bar.btnArray()[tag];
    std::vector<kit::ui::DrawnText> drawn = kit::ui::textsDrawnBy(*button.titleLabel());
    if (drawn.size() != 1) {
        // A title drawn in no piece or in several leaves no single rectangle to measure. The
        // returned 0 also fails the caller's check that the gap exceeds 5.
        ADD_FAILURE() << "one title";
        return 0;
    }
    // Glyphs and arrow lie in different views, so both rectangles are converted to the same outer
    // coordinates before their edges are subtracted.
    kit::ui::Rect glyphs = button.titleLabel()->convertRectTo(drawn.front().ink, nullptr);
    kit::ui::Rect arrow = button.imageView()->convertRectTo(button.imageView()->bounds(), nullptr);
    return arrow.minX() - glyphs.maxX();
}

// The sort bar on a phone wider than the 320 points its arrows' insets were made for (a quarter of
// it per button), beside one of those 320 points.
class SiftTopViewWidthsTest : public testing_support::ScreenTest {};

TEST_F(SiftTopViewWidthsTest, EachArrowStandsBesideItsTitleAsOnThePhoneItsInsetsWereMadeFor) {
    headless::HostOptions options;
    options.screenSize = {414, 896};
    std::shared_ptr<SiftTopView> narrow;
    std::shared_ptr<SiftTopView> wide;
    showScreen(
        [&] {
            // Holds both bars one above the other on the same wide screen, so that the two gaps
            // come from one layout and differ only by the bar's width.
            auto bars = std::make_shared<kit::ui::View>(kit::ui::Rect{0, 70, 414, 2 * SiftTopView::Height});
            narrow = SiftTopView::initWithFrame({0, 0, 320, SiftTopView::Height});
            // A quarter of 414 is 103.5 points against 80 on the narrow bar. An arrow placed by
            // distances that suit only 80 would stand off its title by some of the 23.5 extra
            // points.
            wide = SiftTopView::initWithFrame({0, SiftTopView::Height, 414, SiftTopView::Height});
            bars->addSubview(narrow);
            bars->addSubview(wide);
            return std::make_shared<Stage>(bars);
        },
        options);
    for (size_t tag : {1, 2}) {
        SCOPED_TRACE(tag == 1 ? "关注度" : "价格");
        // The narrow bar sets the measure for the wide one. It is checked against 5 first, because
        // two arrows lying equally on top of their titles would otherwise agree and pass.
        double made = arrowGap(*narrow, tag);
        EXPECT_GT(made, 5) << "beside the title, not on it";
        EXPECT_NEAR(arrowGap(*wide, tag), made, 0.5);
    }
}

// On the app's own navigation stack, where the pop-up's channel choice opens its list.
class SiftViewTest : public net_tests::ServerAppFixture {
protected:
    void show(int64_t page) {
        popUp = SiftView::init();
        // Moves the pop-up down to y = 80 and keeps the size that it gave itself in init.
        popUp->setFrame({{0, 80}, popUp->bounds().size});
        // The page decides under which setting a choice is stored: page 2 writes ListSetting, and
        // page 0 writes neither of the two settings.
        popUp->setIndexPage(page);
        popUp->setSortingBlock([this](int64_t choice) { chosen.push_back(choice); });
        appNav()->pushViewController(std::make_shared<Stage>(popUp), false);
    }

    std::shared_ptr<SiftView> popUp;
    std::vector<int64_t> chosen;
};

TEST_F(SiftViewTest, ChoicesReachTheListAndArePutByForTheirPage) {
    show(2);
    auto& settings = kit::AppContext::current().settings();
    ASSERT_EQ(popUp->btnArray().size(), 4u);
    EXPECT_EQ(popUp->btnArray()[3]->frame(), (kit::ui::Rect{0, 129, popUp->bounds().width(), SiftView::RowHeight}));
    // What the four buttons report, from top to bottom. The values are not the button positions,
    // so a new row needs its own value here.
    const std::vector<int64_t> values{6, 7, 1, 4};
    for (size_t at = 0; at < values.size(); ++at) {
        // All four taps go to the same pop-up without showing it again, so a choice by itself must
        // leave it on screen. Each tap overwrites the stored value of the one before.
        ASSERT_TRUE(host().tap(popUp->btnArray()[at]));
        EXPECT_EQ(chosen.back(), values[at]);
        EXPECT_EQ(settings.integerForKey(SiftView::ListSetting), values[at]);
    }
    EXPECT_FALSE(settings.hasKey(SiftView::HomeSetting)) << "page 2 leaves the home page's choice alone";
}

TEST_F(SiftViewTest, PopUpOfAnotherPageRemembersNothing) {
    show(0);
    // The choice still reaches the callback; only the storing is left out.
    ASSERT_TRUE(host().tap(popUp->btnArray()[0]));
    EXPECT_EQ(chosen, std::vector<int64_t>{6});
    auto& settings = kit::AppContext::current().settings();
    EXPECT_FALSE(settings.hasKey(SiftView::HomeSetting));
    EXPECT_FALSE(settings.hasKey(SiftView::ListSetting));
}

TEST_F(SiftViewTest, ChannelOpensItsGoodsListAsAChannelFootprint) {
    show(2);
    auto channel = std::make_shared<ChannelModel>();
    channel->channelID = 100;
    channel->title = "女装";
    channel->latestGoodsId = 4321;
    channel->isFollowed = true;
    channel->ios_fengmian_icon_url = "http://example.cn/c.png";
    // The ids of the sub-channels become one text joined by commas, 101 and 102 giving "101,102".
    for (int64_t id : {101, 102}) {
        auto sub = std::make_shared<SubChannelModel>();
        sub->channelID = id;
        channel->subChannels.push_back(sub);
    }
    // Calls the pop-up's method directly with a channel. It pushes the goods list and also hides
    // the pop-up, as the last check of this part shows.
    popUp->selectSiftChanelBtn(*channel);
    transition();
    auto list = std::dynamic_pointer_cast<GoodsListViewController>(appNav()->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->entrance(), "筛选");
    const FootprintsModel& entry = *list->fpModel();
    EXPECT_EQ(entry.fpCat, FootprintsModel::KindChannel);
    EXPECT_EQ(entry.fpID, 100);
    EXPECT_EQ(entry.fpName, "女装");
    EXPECT_EQ(entry.fpLatestGoodsId, 4321);
    EXPECT_TRUE(entry.fPinup);
    EXPECT_EQ(entry.fpLogo, "http://example.cn/c.png");
    EXPECT_EQ(entry.subChannels, "101,102");
    EXPECT_TRUE(popUp->isHidden());

    // Cuts the channel down to one sub-channel with a one-digit id and converts it again without
    // opening a screen. The text would be "7", but a single id this short is taken as no
    // sub-channels.
    channel->subChannels.resize(1);
    channel->subChannels[0]->channelID = 7;
    EXPECT_EQ(SiftView::channelFootprint(*channel)->subChannels, "") << "one short sub-channel is none";
}

} // namespace

} // namespace sift_top_view_test
