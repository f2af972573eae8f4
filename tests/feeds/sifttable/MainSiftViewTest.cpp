// The channel sift table as a person uses it in MainSiftView: one channel unfolded at a time, the
// arrow turning, a channel's title and a sub-channel row opening their goods lists, the search
// field opening the search screen, the tree read again on "refreshShowList", the night look; and
// the channel buttons of SiftChannelCell and SiftChanelBtn.
#include "feeds/FeedViewStage.h"

#include "feeds/footprints/GoodsListViewController.h"
#include "feeds/footprints/MainSiftView.h"
#include "feeds/footprints/SiftCell.h"
#include "feeds/footprints/SiftChanelBtn.h"
#include "feeds/footprints/SiftChannelBtn.h"
#include "feeds/footprints/SiftChannelCell.h"
#include "feeds/footprints/SiftChannelHeadCell.h"
#include "feeds/footprints/SiftHeadCell.h"
#include "feeds/search/SearchViewController.h"
#include "store/FootprintsModel.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Settings.h"
#include "kit/ui/NavigationController.h"

#include <gtest/gtest.h>

namespace main_sift_view_test {

namespace {

using feeds_testing::channel;
using kit::ui::IndexPath;

// Shows the sift table over stored channels and follows it through folding, opening lists and
// refreshing. SetUp() stores the channels, and a test must then call showSiftView() before it uses
// a helper that reads sift. Section 0 holds the heading row; each later section is one channel,
// with the channel's own row first and its sub-channels below it while unfolded. tapArrow()
// changes that state, and rowsPerSection() and arrowTurned() read it back. The buttons further
// down have their own fixture and are shown without the table.
class MainSiftViewTest : public feeds_testing::FeedViewStageTest {
protected:
    void SetUp() override {
        feeds_testing::FeedViewStageTest::SetUp();
        // The ids 1 to 3 equal the sections these channels land in, and the folding test relies on
        // it when it compares a section with an open channel id. Channel 3 has no sub-channels on
        // purpose.
        storeChannels({channel(1, "女装", 120, {101, 102}), channel(2, "男装", 80, {201}), channel(3, "美食", 7)});
    }
    void showSiftView() {
        sift = showView<MainSiftView>([](const kit::ui::Rect& bounds) { return MainSiftView::initWithFrame(bounds); });
        ASSERT_TRUE(sift);
        // Lays the table out at once so that its cells exist when a test looks for them.
        sift->tableView()->layoutIfNeeded();
    }
    // Lays out first, because a fold or reload may have changed the cells. The result is null when
    // the cell found is not a SiftHeadCell.
    std::shared_ptr<SiftHeadCell> channelRow(int section) {
        sift->tableView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<SiftHeadCell>(sift->tableView()->cellForRow(IndexPath::forRow(0, section)));
    }
    // A failed ASSERT leaves only this helper, not the test that called it; the test runs on with
    // the failure recorded.
    void tapArrow(int section) {
        auto row = channelRow(section);
        ASSERT_TRUE(row) << section;
        ASSERT_TRUE(host().tap(row->arrowArea())) << section;
        // Lets the arrow finish turning, since arrowTurned() compares with the exact final angle.
        advance(SiftHeadCell::FoldDuration);
        sift->tableView()->layoutIfNeeded();
    }
    std::vector<int> rowsPerSection() const {
        std::vector<int> rows;
        for (int s = 0; s < sift->tableView()->numberOfSections(); ++s) {
            rows.push_back(sift->tableView()->numberOfRows(s));
        }
        return rows;
    }
    bool arrowTurned(int section) {
        auto row = channelRow(section);
        return row && row->imgView()->transform() == kit::ui::AffineTransform::rotation(SiftHeadCell::UnfoldedAngle);
    }
    std::shared_ptr<GoodsListViewController> openedList() {
        transition();
        return std::dynamic_pointer_cast<GoodsListViewController>(appNav()->topViewController());
    }

    // Null until showSiftView() has run.
    std::shared_ptr<MainSiftView> sift;
};

TEST_F(MainSiftViewTest, OneChannelAtATimeShowsItsSubChannels) {
    showSiftView();
    // One heading row and three folded channels, each showing only its own row.
    EXPECT_EQ(rowsPerSection(), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_TRUE(std::dynamic_pointer_cast<SiftChannelHeadCell>(sift->tableView()->cellForRow({0, 0})));
    EXPECT_TRUE(isShowing("  分类"));
    EXPECT_TRUE(isShowing("抢购中"));
    EXPECT_EQ(channelRow(1)->lbNum()->text(), "120");
    EXPECT_DOUBLE_EQ(sift->tableView()->rectForRow({1, 0}).height(), 45);

    // tapped is a section, while open is a channel id, with 0 for none open.
    struct Step {
        int tapped;
        std::vector<int> rows;
        int64_t open;
    };
    // The steps build on each other: each starts from the folds the one before left. Channel 1
    // unfolded has its own row and two sub-channels, hence 3.
    const std::vector<Step> steps{
        {1, {1, 3, 1, 1}, 1}, // unfolds
        {2, {1, 1, 2, 1}, 2}, // the open one folds, the tapped one unfolds
        {2, {1, 1, 1, 1}, 0}, // tapping the open one folds it: all folded
        {3, {1, 1, 1, 1}, 3}, // no sub-channels: only the arrow turns
        {1, {1, 3, 1, 1}, 1},
    };
    for (const Step& step : steps) {
        tapArrow(step.tapped);
        EXPECT_EQ(rowsPerSection(), step.rows) << "after tapping " << step.tapped;
        EXPECT_EQ(sift->openChannelID(), step.open);
        for (int section = 1; section <= 3; ++section) {
            // Channel 3 adds no rows when opened, so only its arrow and openChannelID() show that
            // it is the open one.
            EXPECT_EQ(arrowTurned(section), section == step.open) << "section " << section << " after " << step.tapped;
        }
    }
    EXPECT_TRUE(isShowing("子101"));
    EXPECT_TRUE(isShowing("子102"));
    auto sub = std::dynamic_pointer_cast<SiftCell>(sift->tableView()->cellForRow({1, 2}));
    ASSERT_TRUE(sub);
    // Row 0 is the channel itself, so row 2 is the second sub-channel, 102.
    EXPECT_EQ(sub->subChannel()->channelID, 102);
    EXPECT_EQ(sub->lbNum()->text(), "2");
    EXPECT_DOUBLE_EQ(sift->tableView()->rectForRow({1, 2}).height(), 40);
}

TEST_F(MainSiftViewTest, TitleOpensTheWholeChannelAndASubChannelRowOnlyItself) {
    showSiftView();
    ASSERT_TRUE(host().tap(channelRow(1)->titleArea()));
    auto list = openedList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->entrance(), "");
    EXPECT_EQ(list->fpModel()->fpID, 1);
    EXPECT_EQ(list->fpModel()->fpCat, FootprintsModel::KindChannel);
    // The title stands for the whole channel, so the list gets the ids of all its sub-channels,
    // joined by commas.
    EXPECT_EQ(list->fpModel()->subChannels, "101,102");
    // Returns to the table without animation, so the next tap reaches it.
    appNav()->popViewController(false);
    transition();

    // A sub-channel has a row to tap only while its channel is unfolded.
    tapArrow(1);
    ASSERT_TRUE(tapText("子102"));
    list = openedList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->fpModel()->fpID, 102);
    EXPECT_EQ(list->fpModel()->fpName, "子102");
    EXPECT_EQ(list->fpModel()->subChannels, "") << "a sub-channel is listed alone";
    appNav()->popViewController(false);
    transition();

    ASSERT_TRUE(host().tap(channelRow(2)->titleArea()));
    list = openedList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->fpModel()->fpID, 2);
    EXPECT_EQ(list->fpModel()->subChannels, "201");
    appNav()->popViewController(false);
    transition();

    storeChannels({channel(4, "数码", 1, {7})});
    // The table takes the new tree on reload(); channel 4 is then in section 1, so from here
    // sections and ids no longer agree.
    sift->reload();
    ASSERT_TRUE(host().tap(channelRow(1)->titleArea()));
    list = openedList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->fpModel()->subChannels, "") << "one one-digit sub-channel makes no list";
}

TEST_F(MainSiftViewTest, TappingTheSearchFieldOpensTheSearchScreenWithoutAKeyboard) {
    showSiftView();
    EXPECT_EQ(sift->textField()->placeholder(), "输入商品名称、品牌...");
    ASSERT_TRUE(host().tap(sift->textField()));
    // The tap must lead to the search screen without giving this field the cursor.
    EXPECT_FALSE(sift->textField()->isFirstResponder());
    transition();
    EXPECT_TRUE(std::dynamic_pointer_cast<SearchViewController>(appNav()->topViewController()));
}

TEST_F(MainSiftViewTest, RefreshedFollowListKeepsTheUnfoldedChannel) {
    showSiftView();
    EXPECT_TRUE(waitForRequests("Subscribe/getAllUserFollowList_v1")) << "it asks for the follow list";
    tapArrow(2);
    // Channel 2 moves from section 2 to section 3 and grows from one sub-channel to three. The
    // open channel must therefore be kept by id: a kept section number would unfold channel 1
    // instead.
    storeChannels({channel(5, "鞋包", 3), channel(1, "女装", 1, {101}), channel(2, "男装", 80, {201, 202, 203})});
    kit::AppContext::current().notifications().post("refreshShowList");
    sift->tableView()->layoutIfNeeded();
    EXPECT_EQ(sift->openChannelID(), 2);
    // Section 3 has the channel's own row and its three sub-channels, 4 in all.
    EXPECT_EQ(rowsPerSection(), (std::vector<int>{1, 1, 1, 4}));
    EXPECT_TRUE(arrowTurned(3));
}

TEST_F(MainSiftViewTest, AtNightTheTableLiesUnderTheOverlay) {
    // Set before the view is made, so that it is built with the night look.
    kit::AppContext::current().settings().setBool("nightMode", true);
    showSiftView();
    EXPECT_DOUBLE_EQ(sift->textField()->alpha(), 0.9);
    // The last subview is drawn over the others, so the overlay has to be there to cover the
    // table.
    auto overlay = sift->subviews().back();
    // Made at the size the screen loads in, it follows the screen's visible area under the bar.
    EXPECT_EQ(overlay->frame(), (kit::ui::Rect{0, 43, 320, 504}));
    EXPECT_EQ(sift->tableView()->frame().y(), 43);
}

// Each test here shows a single cell or button with a frame of its own and hands it its channels
// directly.
class SiftChannelButtonsTest : public feeds_testing::FeedViewStageTest {};

TEST_F(SiftChannelButtonsTest, CellShowsUpToThreeChannelsAndOpensTheTappedOne) {
    auto cell = showView<SiftChannelCell>([](const kit::ui::Rect&) {
        auto made = SiftChannelCell::make();
        made->setFrame({0, 0, 320, 110});
        return made;
    });
    ASSERT_TRUE(cell);
    cell->setChannelArray({channel(1, "女装", 0, {101, 102}), channel(2, "男装")});
    const auto& buttons = cell->siftBtnArray();
    // Three buttons exist even for two channels; the spare one is hidden.
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_FALSE(buttons[1]->isHidden());
    EXPECT_TRUE(buttons[2]->isHidden());
    // With 2 points free at each side of 320, a button is 316 / 3, about 105.33 wide, so the
    // second starts at about 107.33.
    feeds_testing::expectNearRect(buttons[1]->frame(), {2 + 316.0 / 3, 0, 316.0 / 3, 104});
    // The same cell is filled again, as happens with reused rows: the hidden third button must
    // come back, and a fourth channel gets no button.
    cell->setChannelArray({channel(1, "女装"), channel(2, "男装"), channel(3, "美食"), channel(4, "数码")});
    EXPECT_FALSE(buttons[2]->isHidden());
    EXPECT_EQ(buttons[2]->label()->text(), "美食");
    EXPECT_FALSE(isShowing("数码"));

    cell->setChannelArray({channel(1, "女装", 0, {101, 102})});
    ASSERT_TRUE(tapText("女装"));
    transition();
    auto list = std::dynamic_pointer_cast<GoodsListViewController>(appNav()->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->fpModel()->subChannels, "101,102");
}

TEST_F(SiftChannelButtonsTest, TextButtonTurnsRedUnderTheFingerAndReportsWhenLifted) {
    auto button = showView<SiftChanelBtn>([](const kit::ui::Rect&) {
        auto made = SiftChanelBtn::init();
        made->setFrame({10, 10, 80, 30});
        return made;
    });
    ASSERT_TRUE(button);
    button->setChannel(channel(9, "美妆"));
    std::vector<int64_t> chosen;
    // The block writes to chosen by reference, so chosen has to outlive every touch sent to the
    // button.
    button->setSelectBlock([&](SiftChanelBtn& sender) { chosen.push_back(sender.channel()->channelID); });
    // The label gets its size in layout, so its frame is read only after this.
    button->layoutIfNeeded();
    EXPECT_EQ(button->titleLabel()->frame(), button->bounds());
    EXPECT_EQ(button->titleLabel()->textColor(), kit::ui::Color::white());
    // The touch is sent in two halves so that the colour can be checked while the finger is down;
    // a tap would run through both at once.
    button->touchesBegan({});
    EXPECT_EQ(button->titleLabel()->textColor(), kit::ui::Color::fromRGB(225, 47, 55));
    // Nothing is reported on touching down, only on lifting.
    EXPECT_TRUE(chosen.empty());
    button->touchesEnded({});
    EXPECT_EQ(button->titleLabel()->textColor(), kit::ui::Color::white());
    EXPECT_EQ(chosen, std::vector<int64_t>{9});
    ASSERT_TRUE(host().tap(button));
    // The full tap through the host adds one more report, so a press counts once and not for both
    // of its halves.
    EXPECT_EQ(chosen, (std::vector<int64_t>{9, 9}));
}

} // namespace

} // namespace main_sift_view_test
