// The category page as a person sees it: the followed channels as tiles three to a row, their
// pictures until the icons load, a tapped tile opening its channel's feed, the rows coming in with
// the wave, the category screen around the page, and page 4 of the root screen.
#include "feeds/FeedViewStage.h"

#include "MainView.h"
#include "app/RootScreenTest.h"

#include "SiftFeedListViewController.h"
#include "SortOneView.h"
#include "SortOntCell.h"
#include "SortView.h"
#include "SortViewController.h"
#include "widgets/BundlePicture.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/UITableView_Wave.h"

#include "store/FootprintsModel.h"

#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"

#include <gtest/gtest.h>

namespace sort_view_test {

namespace {

using feeds_testing::channel;
using kit::ui::Color;
using kit::ui::IndexPath;
using kit::ui::TableView;

// Long enough for every row of a page to have slid in.
constexpr double WaveSettles = 2;

class SortViewTest : public feeds_testing::FeedViewStageTest {
protected:
    // Builds the page from the channels stored so far, so storeChannels has to come first. The
    // wait lets the wave finish, since rows that are still hidden or moving would upset taps and
    // checks of what is showing.
    std::shared_ptr<SortView> showPage() {
        auto page = showView<SortView>([](const kit::ui::Rect& bounds) { return SortView::initWithFrame(bounds); });
        advance(WaveSettles);
        return page;
    }
    // Gives null when the table has no cell for the row or the cell is of another class, so
    // callers check the result before using it.
    std::shared_ptr<SortOntCell> row(SortView& page, int index) {
        return std::dynamic_pointer_cast<SortOntCell>(page.tableView()->cellForRow(IndexPath::forRow(index, 0)));
    }
    // Counts only direct subviews with exactly this size and the line colour. The caller therefore
    // has to pass the view that holds the lines: the cell for vertical ones, its contentView for
    // horizontal ones.
    static size_t lineCount(const kit::ui::View& holder, double width, double height) {
        size_t found = 0;
        for (const auto& view : holder.subviews()) {
            kit::ui::Rect frame = view->frame();
            if (frame.width() == width && frame.height() == height &&
                view->backgroundColor() == Color::fromRGB(224, 224, 224)) {
                ++found;
            }
        }
        return found;
    }
};

TEST_F(SortViewTest, SevenChannelsMakeThreeRowsOfTilesWithTheirNamesCountsAndPictures) {
    ChannelManager::Channels channels;
    for (int64_t id = 1; id <= 7; ++id) {
        // The count is ten times the id, so every tile shows a different number and 70件 can only
        // belong to channel 7.
        channels.push_back(channel(id, "频道" + std::to_string(id), id * 10));
    }
    storeChannels(channels);
    auto page = showPage();
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->indicator()) << "the loading view goes once the cached list is in";
    EXPECT_EQ(page->tableView()->numberOfRows(0), 3);
    // Three tiles share the width of 320, about 106.67 points each. Tiles are square, so this is
    // also the height of a row.
    double side = 320.0 / 3;
    EXPECT_DOUBLE_EQ(page->tableView()->rectForRow(IndexPath::forRow(0, 0)).height(), side);

    // Seven channels fill two rows and leave one tile for the third: 3 + 3 + 1.
    const std::vector<size_t> tilesPerRow{3, 3, 1};
    for (int r = 0; r < 3; ++r) {
        auto cell = row(*page, r);
        ASSERT_TRUE(cell) << r;
        ASSERT_EQ(cell->tiles().size(), tilesPerRow[size_t(r)]) << r;
        EXPECT_EQ(lineCount(*cell, 0.5, side), 2u) << "both vertical lines, also in a short row " << r;
        EXPECT_EQ(lineCount(*cell->contentView(), 320, 0.5), 1u) << r;
        for (size_t t = 0; t < cell->tiles().size(); ++t) {
            // Tile t starts at t times the side. Thirds of 320 have no exact binary value, so the
            // frames are compared with a tolerance.
            feeds_testing::expectNearRect(cell->tiles()[t]->frame(), {side * double(t), 0, side, side});
        }
    }
    // Row 2, tile 0 is position 2 * 3 + 0 = 6 counted from 0, which is the seventh channel.
    auto last = row(*page, 2)->tiles()[0];
    EXPECT_EQ(last->channel()->channelID, 7);
    EXPECT_TRUE(isShowing("频道7"));
    EXPECT_TRUE(isShowing("70件"));
    EXPECT_EQ(last->logoIcon()->image(), bundlePicture("channel_7.png"))
        << "the channel's picture until its icon loads";
    // Without this check the comparison above would also pass if neither the tile nor the bundle
    // had a picture, since two nulls are equal.
    EXPECT_NE(bundlePicture("channel_7.png"), nullptr);
    EXPECT_TRUE(waitForRequests("Subscribe/getAllUserFollowList_v1")) << "the follow list is refreshed for next time";
}

TEST_F(SortViewTest, EmptyChannelCacheGivesAnEmptyPage) {
    storeChannels({});
    auto page = showPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->tableView()->numberOfRows(0), 0);
    EXPECT_FALSE(page->indicator());
}

TEST_F(SortViewTest, TappedTileOpensItsChannelFeedWithTheSubChannelsAsOneText) {
    struct Case {
        std::vector<int64_t> subChannels;
        std::string sent;
    };
    // Ids are joined by commas. A single one-digit id gives an empty text just like no
    // sub-channels at all, while a single id of three digits is sent as it is.
    const std::vector<Case> cases{{{12, 345}, "12,345"}, {{}, ""}, {{7}, ""}, {{101}, "101"}};
    for (const Case& each : cases) {
        auto women = channel(5, "女装", 3);
        // Empties the list first, so the text sent depends on nothing but the ids of this case.
        women->subChannels.clear();
        for (int64_t id : each.subChannels) {
            women->subChannels.push_back(feeds_testing::subChannel(id));
        }
        women->latestGoodsId = 888;
        women->isFollowed = true;
        women->desc = "当季女装";
        women->ios_fengmian_icon_url = "http://example.cn/none.png";
        storeChannels({women, channel(6, "男装")});
        auto page = showPage();
        ASSERT_TRUE(tapText("女装"));
        transition();
        auto feed = std::dynamic_pointer_cast<SiftFeedListViewController>(appNav()->topViewController());
        ASSERT_TRUE(feed);
        ASSERT_TRUE(feed->fpModel());
        const FootprintsModel& entry = *feed->fpModel();
        EXPECT_EQ(entry.subChannels, each.sent);
        EXPECT_EQ(entry.fpCat, FootprintsModel::KindChannel);
        EXPECT_EQ(entry.fpID, 5);
        EXPECT_EQ(entry.fpName, "女装");
        EXPECT_EQ(entry.fpLatestGoodsId, 888);
        EXPECT_TRUE(entry.fPinup);
        EXPECT_EQ(entry.fpLogo, "http://example.cn/none.png");
        EXPECT_EQ(entry.fpDesc, "当季女装");
        EXPECT_EQ(feed->sex(), 0);
        EXPECT_EQ(feed->sortType(), 0);
        // The feed opened from a tile has its fourth filter group switched on, while a tile sets
        // neither sex nor sort type.
        EXPECT_TRUE(feed->moreRadioCat());
        // Takes the feed off the stack, so that the next round cannot mistake it for the screen
        // opened by its own tap.
        appNav()->popToRootViewController(false);
        transition();
    }
}

TEST_F(SortViewTest, CategoryScreenShowsThePageUnderItsTitle) {
    storeChannels({channel(1, "女装"), channel(2, "男装")});
    appNav()->pushViewController(SortViewController::init(), false);
    transition();
    auto screen = std::dynamic_pointer_cast<SortViewController>(appNav()->topViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "分类");
    ASSERT_TRUE(screen->sortView());
    // Only the width is checked this early. The height is compared after more time has passed,
    // when it must match the screen's laid-out view.
    EXPECT_EQ(screen->sortView()->frame().width(), 320);
    advance(WaveSettles);
    EXPECT_EQ(screen->sortView()->frame().height(), screen->view()->bounds().height())
        << "the page follows the screen's height under the navigation bar";
    EXPECT_TRUE(isShowing("男装"));
}

// Rows of 40 points: ten or more show at once.
class Rows : public kit::ui::TableViewDataSource {
public:
    // Twenty rows of 40 points make 800, twice the height of the table in the test, so half of
    // them lie outside the visible part and take no part in the counts.
    int numberOfRows(TableView&, int) override { return 20; }
    std::shared_ptr<kit::ui::TableViewCell> cellForRow(TableView&, const IndexPath& path) override {
        auto cell = std::make_shared<kit::ui::TableViewCell>();
        cell->textLabel()->setText("行" + std::to_string(path.row));
        return cell;
    }
};

TEST_F(SortViewTest, WaveHidesTheTableThenSlidesTheRowsInOneAfterAnother) {
    auto rows = std::make_shared<Rows>();
    auto table = showView<TableView>([rows](const kit::ui::Rect&) {
        // The size is fixed here and the offered bounds are ignored, because the count of ten
        // visible rows follows from 400 / 40.
        auto made = std::make_shared<TableView>(kit::ui::Rect{0, 0, 320, 400});
        made->setRowHeight(40);
        made->setDataSource(rows);
        return made;
    });
    ASSERT_TRUE(table);
    advance(0.1);
    UITableView_Wave::reloadDataAnimateWithWave(table, 1);
    // The table disappears within the call itself. By the next check it is back, but with each
    // visible row hidden, so the old rows never stand still on screen before the wave.
    EXPECT_TRUE(table->isHidden());
    advance(0.2);
    EXPECT_FALSE(table->isHidden());
    std::vector<IndexPath> visible = table->indexPathsForVisibleRows();
    ASSERT_EQ(visible.size(), 10u);
    auto shownRows = [&] {
        size_t count = 0;
        // Asks for the cells again on every call, so the count shows the state at that moment of
        // the wave.
        for (const IndexPath& path : visible) {
            count += table->cellForRow(path)->isHidden() ? 0 : 1;
        }
        return count;
    };
    EXPECT_EQ(shownRows(), 0u) << "every row waits for its turn";
    auto first = table->cellForRow(visible[0]);
    // The resting place is taken from the table's layout and not from the cell, whose centre is
    // moved about by the animation.
    kit::ui::Rect firstRect = table->rectForRow(visible[0]);
    kit::ui::Point settled{firstRect.midX(), firstRect.midY()};
    // Rows start 0.06 s apart, and 0.061 is just past the first start. The following steps add up
    // to 0.261, after the fourth start at 0.24 and before the fifth at 0.30, then to 0.591, after
    // the ninth at 0.54 and just before the tenth at 0.60.
    advance(0.061);
    EXPECT_EQ(shownRows(), 1u);
    // The presentation is where the row is drawn at this moment, while center already holds the
    // end of the running stage. That is why the row can be right of its place and have a target
    // left of it at once.
    EXPECT_GT(first->presentation().center.x, settled.x) << "it comes in from the right";
    EXPECT_DOUBLE_EQ(first->center().x, settled.x - 2) << "and overshoots 2 points to the left";
    advance(0.1);
    // Each stage of the swing takes 0.1 s, so one step further on the target has moved from 2
    // points left to 2 points right, and the step after that ends on the resting place.
    EXPECT_DOUBLE_EQ(first->center().x, settled.x + 2) << "then swings 2 points to the right";
    advance(0.1);
    EXPECT_EQ(first->center(), settled);
    EXPECT_EQ(shownRows(), 4u);
    advance(0.33);
    EXPECT_EQ(shownRows(), 9u);
    EXPECT_TRUE(table->cellForRow(visible[9])->isHidden()) << "the tenth row starts 0.6 s after the reload";
    advance(0.06);
    EXPECT_EQ(shownRows(), 10u);
}

} // namespace

namespace {

class CategoryPageOfTheRootScreenTest : public RootScreenTest {};

TEST_F(CategoryPageOfTheRootScreenTest, PageFourShowsTheFollowedChannelsAndGoesWhenLeft) {
    // The root screen's own follow-list refresh never arrives: the tree is the one stored here.
    holdReply("Subscribe/getAllUserFollowList_v1");
    auto root = showRoot();
    ASSERT_TRUE(waitUntil([&] { return root->mainView() != nullptr; }));
    // Stored once the root screen is up and before page 4 is chosen, because the page builds its
    // tiles from the stored channels when it is made.
    ChannelManager::sharedManager()->keyedArchiverChannelArray({channel(1, "女装", 12), channel(2, "男装", 5)});
    root->mainView()->didselectControlIndex(4);
    advance(WaveSettles);
    // Holding this pointer keeps the first page alive after it has left the screen. The comparison
    // at the end relies on that: a freed page's address could be used again for the new one and
    // look the same.
    auto page = std::dynamic_pointer_cast<SortView>(root->mainView()->curShowView());
    ASSERT_TRUE(page);
    EXPECT_TRUE(isShowing("女装"));
    EXPECT_TRUE(isShowing("12件"));
    root->mainView()->didselectControlIndex(MainView::HomePage);
    EXPECT_FALSE(page->superview()) << "another page takes its place";
    root->mainView()->didselectControlIndex(4);
    EXPECT_NE(root->mainView()->curShowView(), page) << "each visit builds the page afresh";
}

} // namespace

} // namespace sort_view_test
