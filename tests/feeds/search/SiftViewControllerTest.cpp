// The root search screen against the local API server: it slides in from the top with the keyboard
// up, every search opens the footprint goods screen (a typed one unrecorded, a hot keyword recorded
// even when it is an operation tag), the history rows open, go and clear without a question, the
// table makes room for the keyboard, and back leaves downwards.
#include "SearchScreenFixture.h"

#include "feeds/footprints/GoodsListViewController.h"
#include "feeds/search/SiftViewController.h"
#include "store/FootprintsModel.h"
#include "widgets/MMCustomAlertView.h"

#include "kit/ui/Keyboard.h"

#include <gtest/gtest.h>

namespace sift_view_controller_test {

namespace {

// open() waits for a request on this route before it looks for keyword buttons, because the reply
// is what fills them in.
constexpr const char* HotRoute = "GoodsAbout/getHotSearchKeywords";

class SiftViewControllerTest : public search_tests::SearchScreenFixture {
protected:
    // Leaves the screen loaded and ready for taps. The keyboard state has to be sampled between
    // the push and the reply, as the arriving keywords take the focus away. It returns void
    // because the ASSERT macros need that, and every test calls it after putting its history
    // entries in place.
    void open() {
        screen = SiftViewController::present();
        ASSERT_EQ(appNav()->topViewController(), screen) << "pushed without the stack's own animation";
        host().window()->layoutIfNeeded();
        keyboardOnArrival = screen->textField()->isFirstResponder();
        ASSERT_TRUE(waitForRequests(HotRoute));
        // A request seen by the server does not mean its reply has been applied, so a second wait
        // looks for the buttons themselves. The layout pass after it places them before a test
        // taps one.
        ASSERT_TRUE(waitUntil([&] { return !screen->searchHeaderView()->btnArray().empty(); }));
        host().window()->layoutIfNeeded();
    }
    std::shared_ptr<GoodsListViewController> goodsScreen() { return topAfterPush<GoodsListViewController>(); }
    std::shared_ptr<SearchFootCell> row(int index) { return historyRow(*screen->tableView(), index); }
    // The qualified call is needed because this one-argument member hides the base class's
    // function of the same name.
    std::shared_ptr<SearchBtn> keywordButton(const std::string& name) {
        return SearchScreenFixture::keywordButton(*screen->searchHeaderView(), name);
    }

    // A tap where the holder of a bar button shows it (the holder is narrower than its button).
    void tapBarItem(const kit::ui::BarButtonItem& item) {
        // The visible holder is measured rather than the button, and the tap lands 5 points inside
        // its left edge at half height. A holder starting at x 300 is tapped at x 305.
        kit::ui::Rect shown = item.customView()->convertRectTo(item.customView()->bounds(), nullptr);
        host().tapAt({shown.x() + 5, shown.midY()});
    }

    std::shared_ptr<SiftViewController> screen;
    // Sampled by open() straight after the push; reading the field later would only show that the
    // keywords have taken the keyboard down.
    bool keyboardOnArrival = false;
};

TEST_F(SiftViewControllerTest, ItMovesInFromTheTopWithTheKeyboardUpAndLeavesDownwards) {
    open();
    EXPECT_TRUE(appNav()->view()->hasRunningAnimations()) << "the move-in from the top";
    EXPECT_FALSE(appNav()->isNavigationBarHidden());
    EXPECT_TRUE(keyboardOnArrival);
    EXPECT_FALSE(screen->textField()->isFirstResponder()) << "the keywords' arrival takes the keyboard down";
    EXPECT_EQ(screen->navigationItem().titleView(), screen->textField()->superview());
    EXPECT_EQ(screen->textField()->placeholder(), "输入商品名称、品牌...");
    EXPECT_EQ(screen->tableView()->tableHeaderView(), screen->searchHeaderView());
    // The move-in must be finished before the way out is tested, or the last check could find the
    // old animation still running instead of the reveal.
    advance(SiftViewController::TransitionDuration);
    EXPECT_FALSE(appNav()->view()->hasRunningAnimations());

    tapBarItem(*screen->rightBtnItem());
    EXPECT_EQ(appNav()->topViewController(), screen) << "the right button leaves nothing";
    tapBarItem(*screen->leftBtnItem());
    EXPECT_NE(appNav()->topViewController(), screen) << "popped without the stack's own animation";
    EXPECT_TRUE(appNav()->view()->hasRunningAnimations()) << "the reveal downwards";
}

// The text is typed with a space on each side and must arrive trimmed, with id -1 and the
// typed-text kind. The older entry is there to show that the history stays exactly as it was.
TEST_F(SiftViewControllerTest, ATypedSearchOpensTheGoodsScreenAndLeavesTheHistory) {
    SearchHistory::recordTypedSearch("围巾");
    open();
    // Loading the keywords has ended editing, so the field needs the focus again before type() can
    // reach it.
    ASSERT_TRUE(host().tap(screen->textField()));
    ASSERT_TRUE(type(" 羽绒服 "));
    screen->textField()->pressReturn();
    auto goods = goodsScreen();
    ASSERT_NE(goods, nullptr);
    EXPECT_EQ(goods->fpModel()->fpName, "羽绒服");
    EXPECT_EQ(goods->fpModel()->fpID, -1);
    EXPECT_EQ(goods->fpModel()->fpCat, FootprintsModel::KindSearchText);
    EXPECT_EQ(goods->entrance(), "");
    EXPECT_EQ(historyNames(), (std::vector<std::string>{"围巾"}));
    EXPECT_EQ(historyChanges, 0);
}

// Starting from one recorded entry, the tag goes in front of it, making two. The second keyword
// has the same name as the older entry, so it moves to the front instead of being listed twice,
// and the count stays two.
TEST_F(SiftViewControllerTest, HotKeywordsAreRecordedEvenAnOperationTagButAKeywordKindDoesNothing) {
    SearchHistory::recordTypedSearch("羽绒服");
    open();
    ASSERT_TRUE(host().tap(keywordButton("年货节会场")));
    auto goods = goodsScreen();
    ASSERT_NE(goods, nullptr) << "an operation tag opens the goods screen too";
    EXPECT_EQ(goods->fpModel()->fpID, 801);
    EXPECT_EQ(goods->fpModel()->fpCat, SearchHeaderView::KindOperationTag);
    EXPECT_EQ(goods->entrance(), SiftViewController::ChosenEntrance);
    EXPECT_EQ(historyNames(), (std::vector<std::string>{"年货节会场", "羽绒服"}));
    appNav()->popViewController(false);

    ASSERT_TRUE(host().tap(keywordButton("羽绒服")));
    goods = goodsScreen();
    ASSERT_NE(goods, nullptr);
    EXPECT_EQ(goods->fpModel()->fpID, 500);
    EXPECT_EQ(historyNames(), (std::vector<std::string>{"羽绒服", "年货节会场"}));
    EXPECT_EQ(screen->footMarkArray().size(), 2u);
    EXPECT_EQ(historyChanges, 0);
    appNav()->popViewController(false);

    // This kind is handed straight to selectedFpModel() instead of being tapped. It must neither
    // push a screen nor touch the two entries already recorded.
    auto keyword = FootprintsModel::initFootprintsModel();
    keyword->fpName = "店铺关键字";
    keyword->fpCat = FootprintsModel::KindKeyword;
    screen->selectedFpModel(keyword);
    EXPECT_EQ(appNav()->topViewController(), screen);
    EXPECT_EQ(historyNames().size(), 2u);
}

TEST_F(SiftViewControllerTest, HistoryRowsOpenGoAndClearWithoutAQuestion) {
    SearchHistory::recordTypedSearch("围巾");
    SearchHistory::recordTypedSearch("毛衣");
    SearchHistory::recordTypedSearch("手套");
    open();
    // Three entries and the clearing row below them make four rows.
    ASSERT_EQ(screen->tableView()->numberOfRows(0), 4);
    // Entries are listed newest first, so row 2 holds the first one recorded. Opening it records
    // it again, which moves it from the end to the front.
    ASSERT_TRUE(host().tap(row(2)));
    auto goods = goodsScreen();
    ASSERT_NE(goods, nullptr);
    EXPECT_EQ(goods->fpModel()->fpName, "围巾");
    EXPECT_EQ(goods->entrance(), SiftViewController::ChosenEntrance);
    EXPECT_EQ(historyNames(), (std::vector<std::string>{"围巾", "手套", "毛衣"}));
    appNav()->popViewController(false);

    // After the reordering row 1 is the entry that used to be on top; its own button removes it
    // without opening it.
    ASSERT_TRUE(host().tap(row(1)->rmBtn()));
    EXPECT_EQ(historyNames(), (std::vector<std::string>{"围巾", "毛衣"}));
    EXPECT_EQ(screen->tableView()->numberOfRows(0), 3);
    EXPECT_TRUE(screen->tableView()->lastUpdateError().empty()) << "the row went in one batch";

    // With two entries left, at rows 0 and 1, the clearing row has moved up to index 2. Once the
    // history is empty that row goes as well, hence zero rows rather than one.
    ASSERT_TRUE(host().tap(row(2)));
    EXPECT_FALSE(host().find<MMCustomAlertView>()) << "no question";
    EXPECT_TRUE(SearchHistory::entries().empty());
    EXPECT_EQ(screen->tableView()->numberOfRows(0), 0);
    EXPECT_EQ(historyChanges, 0);
}

// Deleting the only entry has to take away two rows, the entry and the clearing row, so the table
// ends at zero.
TEST_F(SiftViewControllerTest, RemovingTheLastEntryLeavesAnEmptyTable) {
    SearchHistory::recordTypedSearch("围巾");
    open();
    ASSERT_TRUE(host().swipeToDelete(*screen->tableView(), {0, 0}));
    EXPECT_TRUE(SearchHistory::entries().empty());
    EXPECT_EQ(screen->tableView()->numberOfRows(0), 0);
}

TEST_F(SiftViewControllerTest, TheTableEndsAboveTheKeyboardOnceAndTakesTheViewAgain) {
    open();
    kit::ui::Rect bounds = screen->view()->bounds();
    EXPECT_EQ(screen->tableView()->frame(), bounds);
    ASSERT_TRUE(host().tap(screen->textField()));
    double keyboard = kit::ui::Keyboard::Height;
    EXPECT_DOUBLE_EQ(screen->tableView()->frame().height(), bounds.height() - keyboard);
    // Posts the notice again while the keyboard is already up. If the table subtracted the height
    // from its current frame each time, it would now be two keyboard heights short.
    kit::ui::Keyboard::postShow(nullptr, nullptr);
    EXPECT_DOUBLE_EQ(screen->tableView()->frame().height(), bounds.height() - keyboard)
        << "a second will-show does not shrink it again";
    screen->textField()->resignFirstResponder();
    EXPECT_FALSE(screen->textField()->isFirstResponder());
    EXPECT_EQ(screen->tableView()->frame(), bounds);
}

} // namespace

} // namespace sift_view_controller_test
