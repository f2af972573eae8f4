// The hot-search block in both forms against the local API server: where its search box, recent
// searches and tiles stand, the count texts, a tapped tile recorded with the recent row refreshed at
// once, the boxes that only open the search screen, and the hot-search screen behind the short
// block's link with its own recorded search.
#include "SearchScreenFixture.h"

#include "feeds/HotSearchView.h"
#include "feeds/search/HotSearchController.h"
#include "feeds/search/SearchItemView.h"
#include "feeds/search/SearchListViewController.h"
#include "feeds/search/SearchViewController.h"
#include "store/FootprintsModel.h"
#include "store/SearchHistory.h"

#include "kit/services/AnalyticsClient.h"
#include "kit/ui/Button.h"
#include "kit/ui/Screen.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace hot_search_view_test {

namespace {

using kit::ui::Rect;

// The tests put a block on the root screen through showFull or showShort, read its frames and
// buttons, then tap through to the screen that opens; the last one pushes the hot-search screen
// itself. Expected frames are computed from width() and side(), so no fixed screen width is built
// in.
class HotSearchViewTest : public search_tests::SearchScreenFixture {
protected:
    // Names and ids carry the index, so a test can tell which tile was tapped: tile 1 is 热搜1 with
    // id 701. The tiles of one call share the same count.
    static kit::Value items(size_t count, int64_t nums = 12345) {
        kit::Value list = kit::Value::array();
        for (size_t i = 0; i < count; ++i) {
            list.push_back(
                {{"image_url", ""}, {"name", "热搜" + std::to_string(i)}, {"nums", nums}, {"id", int64_t(700 + i)}});
        }
        return list;
    }
    // The history lists the newest search first, so recording runs from the highest number down: a
    // count of 3 records 最近2, 最近1, 最近0, and 最近0 then leads. The index stays one above the name
    // because an unsigned counter could not step below zero to end the loop.
    static void storeSearches(size_t count) {
        for (size_t i = count; i > 0; --i) {
            SearchHistory::recordTypedSearch("最近" + std::to_string(i - 1));
        }
    }
    static double width() { return kit::ui::Screen::current().applicationFrame().width(); }
    // Three tiles share a row with four gaps of 10 points: a width of 320 gives (320 - 40) / 3,
    // about 93.33.
    static double side() { return (width() - 40) / 3; }

    // A block built as its owners build it, shown on the root screen.
    std::shared_ptr<HotSearchView> show(int64_t type, kit::Value hot, double height) {
        // Below the navigation bar, where the root screen's content shows.
        auto block = HotSearchView::initWithFrame({0, 64, width(), height});
        block->setControllerType(type);
        // The history is read at this moment, so a test has to store or clear its searches before
        // it shows the block.
        block->setRecordsArray(SearchHistory::entries());
        block->setSearchArray(std::move(hot));
        appNav()->topViewController()->view()->addSubview(block);
        // Lays the block out at once, so the tests can read frames and tap views without waiting
        // for a frame.
        host().window()->layoutIfNeeded();
        return block;
    }
    std::shared_ptr<HotSearchView> showFull(kit::Value hot) { return show(HotSearchView::FullBlock, hot, 548 - 44); }
    std::shared_ptr<HotSearchView> showShort(kit::Value hot) {
        // The height depends on the history at the time of the call: without recent searches the
        // head is missing and the block is 98 points lower. At a width of 320 that is about 303.33
        // with searches and 205.33 without.
        return show(HotSearchView::ShortBlock, hot, side() + 210 - (SearchHistory::entries().empty() ? 98 : 0));
    }

    // Picks the buttons out of the recent row and skips its other subviews. They come in subview
    // order, which the tests read as newest first; a block without a recent row gives an empty
    // list.
    static std::vector<std::shared_ptr<kit::ui::Button>> recordButtons(const HotSearchView& block) {
        std::vector<std::shared_ptr<kit::ui::Button>> buttons;
        if (!block.recordView()) {
            return buttons;
        }
        for (const auto& view : block.recordView()->subviews()) {
            if (auto button = std::dynamic_pointer_cast<kit::ui::Button>(view)) {
                buttons.push_back(button);
            }
        }
        return buttons;
    }
    // Gives null when the top screen is of another type, so one null check proves both that a
    // screen opened and that it is the right one.
    template <class Screen> std::shared_ptr<Screen> top() {
        return std::dynamic_pointer_cast<Screen>(appNav()->topViewController());
    }
};

TEST_F(HotSearchViewTest, TheFullBlockStacksItsBoxRecentSearchesAndEveryTile) {
    struct Case {
        size_t searches;
        size_t tiles;
        double tilesTop;
        int rows;
    };
    // Rows are the tiles divided by three, rounded up: 7 tiles make 3 rows. The tiles start at 142
    // when a head of 102 points sits below the first 40, and at 50 without one.
    for (const Case& c : {Case{2, 7, 142, 3}, Case{0, 7, 50, 3}, Case{6, 3, 142, 1}}) {
        SCOPED_TRACE(testing::Message() << c.searches << " searches, " << c.tiles << " tiles");
        // The history outlives each pass of the loop, so searches of the case before would
        // otherwise show up in the next one.
        SearchHistory::clear();
        storeSearches(c.searches);
        auto block = showFull(items(c.tiles));

        EXPECT_EQ(block->searchText()->frame(), (Rect{10, 10, width() - 20, 30}));
        EXPECT_EQ(block->searchText()->placeholder(), "输入商品名称、品牌...");
        // Each row takes a tile's side plus 58 points. At a width of 320, three rows come to 454,
        // so the content is 610 high with a head and 534 without.
        double content = c.rows * (side() + 58) + 156 - (c.searches == 0 ? 76 : 0);
        EXPECT_DOUBLE_EQ(block->scrollView()->contentSize().height, content);
        if (c.searches == 0) {
            EXPECT_FALSE(block->headView()) << "no recent searches, no head";
        } else {
            ASSERT_TRUE(block->headView());
            EXPECT_EQ(block->headView()->frame(), (Rect{0, 40, width(), 102}));
            size_t shown = std::min<size_t>(c.searches, 4);
            // A slot is always a quarter of the row, however many searches there are. At a width
            // of 320 it is 75 points, so two searches give a row 150 wide whose last button starts
            // at 75 and is 74.5 wide.
            double slot = (width() - 20) / 4;
            EXPECT_EQ(block->recordView()->frame(), (Rect{10, 36, slot * double(shown), 40}));
            auto buttons = recordButtons(*block);
            ASSERT_EQ(buttons.size(), shown) << "the four newest at most";
            EXPECT_EQ(buttons[0]->currentTitle(), "最近0");
            EXPECT_EQ(buttons.back()->frame(), (Rect{slot * double(shown - 1), 0, slot - 0.5, 40}));
            EXPECT_TRUE(isShowing("全部热搜宝贝"));
        }
        EXPECT_EQ(block->searchView()->frame(), (Rect{0, c.tilesTop, width(), content - c.tilesTop}));
        ASSERT_EQ(block->tiles().size(), c.tiles) << "the full block shows every tile";
        size_t last = c.tiles - 1;
        // The last tile checks column and row together: of 7 tiles, index 6 falls in column 0 of
        // row 2, so at a width of 320 it stands at x 10 and y about 307.67.
        EXPECT_EQ(block->tiles()[last]->frame(), (Rect{(side() + 10) * double(last % 3) + 10,
                                                       (side() + 58) * double(last / 3) + 5, side(), side() + 48}));
        EXPECT_FALSE(block->moreLabel()) << "no link in the full block";
        // The next case shows its block at the same place, and texts of this one left on the
        // screen could satisfy its isShowing checks.
        block->removeFromSuperview();
    }
}

TEST_F(HotSearchViewTest, TheShortBlockHasItsSmallBoxThreeTilesAndTheLink) {
    storeSearches(5);
    auto block = showShort(items(5));
    ASSERT_TRUE(block->headView());
    EXPECT_FALSE(block->searchText()) << "no big search box";
    EXPECT_EQ(block->headView()->frame(), (Rect{0, 0, width(), 102}));
    EXPECT_EQ(block->textField()->superview(), block->headView());
    EXPECT_EQ(block->textField()->frame(), (Rect{width() - 120, 6, 100, 20}));
    EXPECT_EQ(block->textField()->text(), HotSearchView::SmallBoxText);
    EXPECT_EQ(recordButtons(*block).size(), 4u);
    EXPECT_TRUE(isShowing("热搜宝贝"));
    EXPECT_EQ(block->tiles().size(), 3u) << "the first three only";
    // Content exactly as high as the block leaves nothing to scroll, unlike the full block, whose
    // content grows with its rows.
    EXPECT_DOUBLE_EQ(block->scrollView()->contentSize().height, block->bounds().height());
    EXPECT_EQ(block->searchView()->frame(), (Rect{0, 102, width(), block->bounds().height() - 102}));
    EXPECT_DOUBLE_EQ(block->moreLabel()->frame().y(), block->searchView()->bounds().height() - 39.5)
        << "under the line 40 points above the end";
    EXPECT_TRUE(host().isVisible(*block->moreLabel()));
    block->removeFromSuperview();

    // Clearing comes before showShort, which takes both the block's height and its records from
    // the history.
    SearchHistory::clear();
    block = showShort(items(2));
    EXPECT_FALSE(block->headView());
    EXPECT_DOUBLE_EQ(block->searchView()->frame().y(), 0) << "with no head the tiles start at the top";
    EXPECT_EQ(block->tiles().size(), 2u);
}

TEST_F(HotSearchViewTest, CountsShowInTensOfThousandsFromTenThousandOn) {
    // Below 10000 the number is shown as it is; from there on it is divided by 10000 and given one
    // decimal: 12345 becomes 1.2345 and shows as 1.2, and 10000 keeps its zero as 1.0.
    for (auto [nums, text] : std::vector<std::pair<int64_t, std::string>>{{0, "搜索0次"},
                                                                          {9999, "搜索9999次"},
                                                                          {10000, "搜索1.0万次"},
                                                                          {10050, "搜索1.0万次"},
                                                                          {12345, "搜索1.2万次"},
                                                                          {235000, "搜索23.5万次"}}) {
        EXPECT_EQ(SearchItemView::countText(nums), text);
    }
    auto block = showFull(items(1, 12345));
    EXPECT_TRUE(isShowing("热搜0"));
    EXPECT_TRUE(isShowing("搜索1.2万次"));
    EXPECT_EQ(block->tiles()[0]->countLabel()->frame(), (Rect{0, side() + 27, side(), 15}));
}

TEST_F(HotSearchViewTest, ATappedTileIsRecordedAndTheRecentRowRefreshesAtOnce) {
    SearchHistory::recordTypedSearch("最近");
    SearchHistory::recordTypedSearch("dress");
    kit::Value hot = items(3);
    // Differs from the stored search only in its capital, so the tap has to match without regard
    // to case. The history stays at two entries, and the matching one takes over the tile's
    // spelling and its id 701.
    hot[1]["name"] = "Dress";
    auto block = showFull(hot);
    ASSERT_TRUE(host().tap(block->tiles()[1]));
    transition();

    auto results = top<SearchListViewController>();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->fpModel()->fpName, "Dress");
    EXPECT_EQ(results->fpModel()->fpID, 701);
    EXPECT_EQ(results->fpModel()->fpCat, FootprintsModel::KindSearchText);
    auto stored = SearchHistory::entries();
    ASSERT_EQ(stored.size(), 2u) << "the same search in other letters is replaced";
    EXPECT_EQ(stored[0]->fpName, "Dress");
    EXPECT_EQ(stored[0]->fpID, 701);
    EXPECT_EQ(historyChanges, 1);
    // The block now lies under the results screen, so its row was rebuilt by the tap itself and
    // not by a return to the root screen.
    auto buttons = recordButtons(*block);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->currentTitle(), "Dress") << "the recent row shows the tile first";
}

TEST_F(HotSearchViewTest, TheFirstTileTappedAddsTheHeadAndMovesTheTilesDown) {
    auto block = showFull(items(4));
    EXPECT_DOUBLE_EQ(block->searchView()->frame().y(), 50);
    ASSERT_TRUE(host().tap(block->tiles()[0]));
    // Read straight after the tap, with no transition() in between: the head has to be there
    // before the results screen has finished sliding in.
    ASSERT_TRUE(block->headView());
    EXPECT_DOUBLE_EQ(block->searchView()->frame().y(), 142);
    // Four tiles make two rows, about 458.67 points at a width of 320. The tile area has to end
    // exactly there, so moving it down must not leave it with its old height.
    double content = 2 * (side() + 58) + 156;
    EXPECT_DOUBLE_EQ(block->scrollView()->contentSize().height, content);
    EXPECT_DOUBLE_EQ(block->searchView()->frame().maxY(), content);
    EXPECT_EQ(block->tiles().size(), 4u) << "the tiles stay";
}

TEST_F(HotSearchViewTest, TheSearchBoxesOnlyOpenTheSearchScreenWithTheKeyboardUp) {
    storeSearches(1);
    auto full = showFull(items(3));
    ASSERT_TRUE(host().tap(full->searchText()));
    transition();
    auto search = top<SearchViewController>();
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->isHome());
    EXPECT_FALSE(full->searchText()->isFirstResponder()) << "the block's box takes no input";
    // Popping without animation puts the block back on top at once, so the next tap reaches it.
    appNav()->popViewController(false);

    auto magnifier = std::dynamic_pointer_cast<kit::ui::Button>(full->searchText()->leftView()->subviews().front());
    ASSERT_TRUE(host().tap(magnifier));
    transition();
    EXPECT_NE(top<SearchViewController>(), nullptr);
    appNav()->popViewController(false);
    // Both blocks are placed at the same point, so the full one has to go before the short one can
    // be tapped.
    full->removeFromSuperview();

    auto small = showShort(items(3));
    ASSERT_TRUE(host().tap(small->textField()));
    transition();
    EXPECT_NE(top<SearchViewController>(), nullptr);
    EXPECT_EQ(small->textField()->text(), HotSearchView::SmallBoxText);
    EXPECT_EQ(historyChanges, 0);
}

TEST_F(HotSearchViewTest, ARecentSearchOpensItsResultsAndLeavesTheHistory) {
    storeSearches(3);
    auto block = showShort(items(3));
    auto before = historyNames();
    // Index 2 is the oldest of the three searches. Were opening it recorded as a new search, it
    // would move to the front and the names would no longer equal those taken before the tap.
    ASSERT_TRUE(host().tap(recordButtons(*block)[2]));
    transition();
    auto results = top<SearchListViewController>();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->fpModel()->fpName, "最近2");
    EXPECT_EQ(historyNames(), before);
    EXPECT_EQ(historyChanges, 0);
}

TEST_F(HotSearchViewTest, TheLinkOpensTheHotSearchScreenWithEveryTile) {
    storeSearches(2);
    // The short block shows three of these 8 tiles but has to hand on the whole list, as the tile
    // count of the opened screen checks.
    auto block = showShort(items(8));
    ASSERT_TRUE(host().tap(block->moreLabel()));
    transition();
    auto screen = top<HotSearchController>();
    ASSERT_NE(screen, nullptr);
    const auto& events = kit::AnalyticsClient::shared()->records();
    EXPECT_NE(std::find(events.begin(), events.end(),
                        kit::AnalyticsRecord{kit::AnalyticsRecord::Kind::Event, HotSearchView::MoreEvent, "", 0}),
              events.end());
    auto full = screen->searchView();
    EXPECT_EQ(full->controllerType(), HotSearchView::FullBlock);
    EXPECT_EQ(full->tiles().size(), 8u);
    EXPECT_EQ(recordButtons(*full).size(), 2u);
    EXPECT_EQ(screen->navigationItem().titleView(), screen->textField()->superview());
    EXPECT_EQ(screen->textField()->placeholder(), HotSearchController::Placeholder);

    // A search typed there is recorded, and both blocks show it first.
    ASSERT_TRUE(host().tap(screen->textField()));
    ASSERT_TRUE(type("围巾"));
    screen->textField()->pressReturn();
    transition();
    auto results = top<SearchListViewController>();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->fpModel()->fpName, "围巾");
    EXPECT_EQ(SearchHistory::entries().front()->fpName, "围巾");
    EXPECT_EQ(historyChanges, 1);
    EXPECT_EQ(screen->recordsArray().front()->fpName, "围巾");
    EXPECT_EQ(recordButtons(*full)[0]->currentTitle(), "围巾");
    // This block is still on the root screen, two screens below the results, and yet has to show
    // the new search.
    EXPECT_EQ(recordButtons(*block)[0]->currentTitle(), "围巾");
}

TEST_F(HotSearchViewTest, OnTheHotSearchScreenATileStillOpensWhileTheKeyboardGoes) {
    auto screen = std::make_shared<HotSearchController>();
    screen->setSearchArray(items(4));
    appNav()->pushViewController(screen, false);
    host().window()->layoutIfNeeded();
    ASSERT_TRUE(host().tap(screen->textField()));
    ASSERT_TRUE(screen->textField()->isFirstResponder());
    // The tap arrives while the text field has the keyboard. One tap has to do both: end the input
    // at once and open the tile's results, not be used up by closing the keyboard.
    ASSERT_TRUE(host().tap(screen->searchView()->tiles()[3]));
    EXPECT_FALSE(screen->textField()->isFirstResponder());
    transition();
    auto results = top<SearchListViewController>();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->fpModel()->fpName, "热搜3");

    appNav()->popViewController(false);
    ASSERT_TRUE(host().tap(screen->textField()));
    screen->textField()->setText("  ");
    // Calls the search directly instead of pressing return. Two blanks count as no keyword: the
    // keyboard closes and this screen stays on top.
    screen->searchAction();
    EXPECT_FALSE(screen->textField()->isFirstResponder());
    EXPECT_EQ(appNav()->topViewController(), screen) << "a blank search opens nothing";
}

} // namespace

} // namespace hot_search_view_test
