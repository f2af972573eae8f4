// The filter panel as a person uses it: it opens on the feed's current filter, taps choose one
// option per group, "确定" hands the four choices over and "取消" asks to close; the fourth group
// of categories or promotions.
#include "ScreenTest.h"

#include "feeds/sift/SiftRightView.h"
#include "feeds/sift/SubRadioView.h"

#include "widgets/BundlePicture.h"

#include "kit/ui/NavigationController.h"
#include "kit/ui/ViewController.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace sift_right_view_test {

namespace {

// One delivery of the panel, copied out of the call's references so that a test can look at it
// after siftState has returned.
struct Handed {
    int64_t isYugao;
    int64_t sex;
    std::string shop;
    FeedCustomData custom;
};

// Stands in for the feed behind the panel. Each confirmation overwrites the one before, so a test
// reads the latest choices, and handed stays empty until the first confirmation arrives.
class Opener : public SiftRightViewDelegate {
public:
    void siftState(int64_t isYugao, int64_t sex, const std::string& shop, const FeedCustomData& custom) override {
        handed = Handed{isYugao, sex, shop, custom};
    }
    void cancelSift() override { ++cancels; }

    std::optional<Handed> handed;
    int cancels = 0;
};

// Every call makes a new object, so two promotions with the same id are different pointers. The
// tests below use this to tell a match by id from a match by object.
std::shared_ptr<TagModel> promotion(int64_t id, const std::string& name) {
    auto tag = TagModel::initTag();
    tag->tag_id = id;
    tag->tagName = name;
    return tag;
}

std::shared_ptr<ChannelModel> category(int64_t id, const std::string& title) {
    auto channel = std::make_shared<ChannelModel>();
    channel->channelID = id;
    channel->title = title;
    return channel;
}

class SiftRightViewTest : public testing_support::ScreenTest {
protected:
    void SetUp() override {
        showScreen([] { return std::make_shared<kit::ui::ViewController>(); });
    }
    // The panel as the feed opens it: the custom choices first, then its current filter.
    void open(int64_t moreCat, SiftRightView::CustomArray custom, int64_t isYugao = 0, int64_t sex = 0,
              const std::string& shop = "441981,337590", const FeedCustomData& current = {}) {
        // Below the navigation bar of the test's screen.
        panel = SiftRightView::initWithFrame({0, 64, SiftRightView::Width, 504});
        panel->setDelegate(opener);
        panel->setMoreCat(moreCat);
        panel->setCustomArray(std::move(custom));
        panel->setSiftState(isYugao, sex, shop, current);
        // A test may open several panels in turn. The earlier one has to leave the screen first,
        // or tapText could find its buttons instead of those of the new panel.
        if (shown) {
            shown->removeFromSuperview();
        }
        shown = panel;
        nav()->topViewController()->view()->addSubview(panel);
    }
    // Returns the selected flags in button order. On the way it also checks that each button draws
    // the mark belonging to its flag, so every comparison of marks covers the picture as well as
    // the state.
    static std::vector<bool> marks(const SubRadioView& group) {
        std::vector<bool> selected;
        for (const auto& button : group.radioBtnArray()) {
            selected.push_back(button->isSelected());
            EXPECT_EQ(button->imageView()->image(),
                      bundlePicture(button->isSelected() ? SubRadioButton::SelectedMark : SubRadioButton::PlainMark));
        }
        return selected;
    }
    // The assertion sits in a helper, so a failed tap marks the test as failed but leaves only
    // this function; the caller goes on with its next step.
    void tap(const std::string& text) { ASSERT_TRUE(tapText(text)) << text; }

    std::shared_ptr<Opener> opener = std::make_shared<Opener>();
    std::shared_ptr<SiftRightView> panel;
    std::shared_ptr<kit::ui::View> shown;
};

TEST_F(SiftRightViewTest, OpensOnTheFeedsFilterAndHandsOverTheTappedChoices) {
    // The three values pick buttons by position: isYugao 1 selects the second of two, sex 2 the
    // third of three, and the single shop id the middle one. With no custom choices the fourth
    // group is not built.
    open(0, {}, 1, 2, "337590");
    EXPECT_EQ(marks(*panel->radioView1()), (std::vector<bool>{false, true}));
    EXPECT_EQ(marks(*panel->radioView2()), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(marks(*panel->radioView3()), (std::vector<bool>{false, true, false})) << "天猫";
    EXPECT_FALSE(panel->radioView4());

    // One tap in each group moves away from the opening filter: isYugao goes from 1 to 0, sex from
    // 2 to 1, and the shop from 337590 to 441981. The confirmation must carry the new values, not
    // those given to setSiftState.
    tap("抢购中");
    tap("男");
    tap("淘宝");
    EXPECT_EQ(marks(*panel->radioView3()), (std::vector<bool>{false, false, true}));
    tap("确定");
    ASSERT_TRUE(opener->handed);
    EXPECT_EQ(opener->handed->isYugao, 0);
    EXPECT_EQ(opener->handed->sex, 1);
    EXPECT_EQ(opener->handed->shop, "441981");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(opener->handed->custom)) << "no fourth group: nothing";

    // Goes through the third group's own button instead of its text, so the tap does not depend on
    // the word standing only once on the screen. The same panel confirms a second time, which
    // shows that confirming does not use up its state.
    ASSERT_TRUE(host().tap(panel->radioView3()->radioBtnArray()[0])) << "全部";
    tap("确定");
    EXPECT_EQ(opener->handed->shop, "441981,337590");
    tap("取消");
    EXPECT_EQ(opener->cancels, 1);
}

TEST_F(SiftRightViewTest, ShopTextsOtherThanOneMallSelectAll) {
    // The two ids in either order, an empty text and an unknown id all end on the first button.
    // Only a text that is exactly one known id selects a single mall.
    for (const std::string shop : {"441981,337590", "337590,441981", "", "1"}) {
        open(0, {}, 0, 0, shop);
        EXPECT_EQ(marks(*panel->radioView3()), (std::vector<bool>{true, false, false})) << shop;
    }
}

TEST_F(SiftRightViewTest, CustomGroupNeedsTwoChoicesAndGrowsByRowsOfThree) {
    struct Case {
        size_t count;
        double height;
    };
    // Heights are multiples of 42: one row for the all entry, one for every three further choices
    // or part of three, and one row more. Five choices give 1 + 2 + 1 = 4 rows, so 168; eight give
    // 1 + 3 + 1 = 5 rows, so 210. A lone entry builds no group, written here as height 0.
    for (const Case& sized : {Case{1, 0}, Case{2, 126}, Case{4, 126}, Case{5, 168}, Case{7, 168}, Case{8, 210}}) {
        SiftRightView::CustomArray custom;
        for (size_t at = 0; at < sized.count; ++at) {
            // The entry at position 0 plays the all entry, so a count of 1 means that there is
            // nothing to choose besides it.
            custom.emplace_back(promotion(int64_t(at), at == 0 ? "全部促销" : "促销" + std::to_string(at)));
        }
        open(2, custom);
        if (sized.height == 0) {
            EXPECT_FALSE(panel->radioView4());
            tap("确定");
            EXPECT_TRUE(std::holds_alternative<std::monostate>(opener->handed->custom)) << "only the all entry";
            continue;
        }
        ASSERT_TRUE(panel->radioView4()) << sized.count;
        EXPECT_EQ(panel->radioView4()->frame().height(), sized.height) << sized.count;
        EXPECT_EQ(panel->radioView4()->frame().minY(), panel->radioView3()->frame().maxY());
        // The scrolled content ends 10 points below the fourth group, so it has to grow with the
        // group or the lower rows could not be reached.
        EXPECT_EQ(panel->scrollView()->contentSize().height, panel->radioView4()->frame().maxY() + 10);
        EXPECT_EQ(panel->radioView4()->titleLabel()->text(), "促销选择");
    }
    // Seven choices: the all entry alone, then two full rows of three.
    const auto& buttons = panel->radioView4()->radioBtnArray();
    // The panel is still that of the last case with its eight entries. Button 0 has the first row
    // to itself, buttons 1 to 3 fill the second, and button 4 starts the third at y = 2 * 42 = 84.
    ASSERT_EQ(buttons.size(), 8u);
    double width = (SiftRightView::Width - 10) / 3;
    EXPECT_EQ(buttons[0]->frame(), (kit::ui::Rect{10, 0, width, 42}));
    EXPECT_EQ(buttons[3]->frame(), (kit::ui::Rect{10 + 2 * width, 42, width, 42}));
    EXPECT_EQ(buttons[4]->frame(), (kit::ui::Rect{10, 84, width, 42}));
}

TEST_F(SiftRightViewTest, FourthGroupHandsOverTheChosenObjectAllEntryIncluded) {
    // Both objects are kept here because the checks below compare pointers: the panel must hand
    // back the very object it was given in the array.
    auto all = promotion(0, "全部促销");
    auto sale = promotion(31, "满减");
    open(2, {all, sale, promotion(32, "包邮")});
    // Nothing was tapped and the current filter was empty, so the group stands on its first entry,
    // and that entry is what the confirmation hands over.
    tap("确定");
    ASSERT_TRUE(opener->handed);
    EXPECT_EQ(customTag(opener->handed->custom), all) << "the all entry is a choice, not nothing";

    // A fresh object with id 31 selects the second button. The later confirmation still returns
    // sale, the array's own object, and not this look-alike.
    panel->setSiftState(0, 0, "441981,337590", promotion(31, "满减"));
    EXPECT_EQ(marks(*panel->radioView4()), (std::vector<bool>{false, true, false})) << "found by tag id";
    panel->setSiftState(0, 0, "441981,337590", promotion(99, "别的"));
    EXPECT_EQ(marks(*panel->radioView4()), (std::vector<bool>{false, true, false})) << "no match keeps the choice";
    tap("确定");
    EXPECT_EQ(customTag(opener->handed->custom), sale);
    // An empty custom choice goes back to the first entry, unlike the unknown id 99 above, which
    // left the selection where it was.
    panel->setSiftState(0, 0, "441981,337590", {});
    EXPECT_EQ(marks(*panel->radioView4()), (std::vector<bool>{true, false, false}));
}

TEST_F(SiftRightViewTest, CategoriesAreFoundByChannelId) {
    auto women = category(12, "女装");
    // The same group filled with channels: moreCat 1 gives it the category title where 2 gave the
    // promotion title. The current category is a second object with id 12, so only a comparison of
    // ids can find it.
    open(1, {category(0, "全部分类"), women, category(15, "鞋包")}, 0, 0, "441981,337590", category(12, "女装"));
    EXPECT_EQ(panel->radioView4()->titleLabel()->text(), "分类选择");
    EXPECT_EQ(marks(*panel->radioView4()), (std::vector<bool>{false, true, false}));
    tap("鞋包");
    tap("确定");
    ASSERT_TRUE(customChannel(opener->handed->custom));
    EXPECT_EQ(customChannel(opener->handed->custom)->channelID, 15);
}

TEST_F(SiftRightViewTest, WithoutAListeningOpenerBothButtonsDoNothing) {
    open(0, {});
    // The test gives up its own reference to the delegate before tapping. There is nothing to
    // compare afterwards: the test passes when both taps find their button and return.
    opener.reset();
    tap("确定");
    tap("取消");
    // The delegate's base class can be created as it is, so an opener need not override either
    // method. Here a delegate is present but reacts to neither button.
    auto silent = std::make_shared<SiftRightViewDelegate>();
    panel->setDelegate(silent);
    tap("确定");
    tap("取消");
}

} // namespace

} // namespace sift_right_view_test
