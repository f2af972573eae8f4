// The search screen against the local API server: a search typed key by key opens the results
// and leads the history, and lists the goods whose names carry the word; the history's rows, removes and clear
// question; the hot keywords laid in four lines with "更多", their cache, an operation tag opened instead of a search,
// and the loading view gone also when the keywords never come.
#include "net/state/ServerAppFixture.h"

#include "feeds/optag/OperatTagListViewController.h"
#include "feeds/search/SearchBtn.h"
#include "feeds/search/SearchFootCell.h"
#include "feeds/search/SearchHeaderView.h"
#include "feeds/search/SearchListViewController.h"
#include "feeds/search/SearchNoGoodsView.h"
#include "feeds/search/SearchViewController.h"
#include "goods/GoodsCell.h"
#include "store/FootprintsModel.h"
#include "store/SearchHistory.h"
#include "widgets/MMIndicatorView.h"

#include "kit/base/NotificationCenter.h"
#include "kit/ui/NavigationController.h"

#include <gtest/gtest.h>

#include <set>

namespace search_view_controller_test {

namespace {

// The route names are the keys by which a test reads the requests the server got, with received(),
// and swaps the answer, with setReply() or setApiReply().
constexpr const char* HotRoute = "GoodsAbout/getHotSearchKeywords";
constexpr const char* SearchRoute = "Goods/getSearchKeywordsGoodsList_v2";

// Each test puts SearchViewController on the app's real navigation stack and drives it with taps
// and keys, then compares three things: the stored history, the screen's own copy of it in
// footMarkArray(), and the count of change notifications. The copy and the store can differ while
// a screen is open, so they are read separately.
class SearchViewControllerTest : public net_tests::ServerAppFixture {
protected:
    void SetUp() override {
        net_tests::ServerAppFixture::SetUp();
        // A note counts when its object is a string equal to ChangeObject; objectAs gives a
        // pointer that is tested first, so a note without such an object adds 0 instead of being
        // dereferenced. The callback captures this, which is why its token is kept in the fixture.
        m_changes = kit::AppContext::current().notifications().addObserver(
            SearchHistory::ChangeNotification, [this](const kit::Notification& note) {
                const auto* object = note.objectAs<std::string>();
                historyChanges += object && *object == SearchHistory::ChangeObject ? 1 : 0;
            });
    }

    // Pushes a fresh screen each time, so a test that calls this twice sees the second one read
    // the history and the keyword cache anew. The home flag is set before the push and before
    // view() is asked for, so it is in place when the screen builds itself. The keywords may still
    // be on their way on return.
    void open(bool isHome = true) {
        screen = std::make_shared<SearchViewController>();
        screen->setIsHome(isHome);
        appNav()->pushViewController(screen, false);
        screen->view()->layoutIfNeeded();
    }
    void openWithKeywords(bool isHome = true) {
        open(isHome);
        // The loading view going away is the sign that the keyword request has ended, well or
        // badly; the wait therefore also serves the tests whose server answers with an error or an
        // empty list. A failed ASSERT in a helper leaves the helper, not the test.
        ASSERT_TRUE(waitUntil([&] { return !screen->indicator(); }));
        screen->tableView()->layoutIfNeeded();
    }
    template <class Screen> std::shared_ptr<Screen> top() {
        return std::dynamic_pointer_cast<Screen>(appNav()->topViewController());
    }
    template <class Screen> std::shared_ptr<Screen> topAfterPush() {
        transition();
        return top<Screen>();
    }
    std::vector<std::string> historyNames() const {
        std::vector<std::string> names;
        for (const auto& entry : SearchHistory::entries()) {
            names.push_back(entry->fpName);
        }
        return names;
    }
    // Rows follow the history, newest entry first, with the clear row after the last entry: two
    // entries give rows 0 and 1 and the clear row at 2. A cell of another kind comes back as null.
    std::shared_ptr<SearchFootCell> row(int index) {
        return std::dynamic_pointer_cast<SearchFootCell>(screen->tableView()->cellForRow({0, index}));
    }
    // Looks through the buttons that are laid out, not through fpArray(), so a keyword still held
    // back behind 更多 gives null.
    std::shared_ptr<SearchBtn> keywordButton(const std::string& name) {
        for (const auto& button : screen->searchHeaderView()->btnArray()) {
            if (button->fpModel()->fpName == name) {
                return button;
            }
        }
        return nullptr;
    }

    std::shared_ptr<SearchViewController> screen;
    // GoogleTest makes a new fixture object for each test, so the count starts at 0 without a
    // reset.
    int historyChanges = 0;

private:
    kit::ObserverToken m_changes;
};

TEST_F(SearchViewControllerTest, ASearchTypedKeyByKeyOpensItsResultsAndLeadsTheHistory) {
    // Seeding through the store adds nothing to historyChanges, so the 1 expected below comes from
    // the screen's own search.
    SearchHistory::recordTypedSearch("围巾");
    openWithKeywords();
    EXPECT_TRUE(screen->textField()->isFirstResponder()) << "opened from the home page the keyboard is up";
    EXPECT_FALSE(screen->textField()->isReturnKeyEnabled());
    ASSERT_TRUE(type("羽绒服"));
    EXPECT_TRUE(screen->textField()->isReturnKeyEnabled());
    screen->textField()->pressReturn();
    transition();
    auto results = top<SearchListViewController>();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->fpModel()->fpName, "羽绒服");
    EXPECT_EQ(results->fpModel()->fpCat, FootprintsModel::KindSearchText);
    // A typed word has no keyword record behind it, and its model carries -1 as its id; a hot
    // keyword brings its own, such as 500 for 羽绒服 in a later test.
    EXPECT_EQ(results->fpModel()->fpID, -1);
    // The goods arrive after the push, so the list is waited for. Once it is filled the request
    // has surely reached the server, and front() below has an element to read.
    ASSERT_TRUE(waitUntil([&] { return results->goodsArray().size() == 38; }));
    EXPECT_EQ(received(SearchRoute).front().pair("keyword_name"), "羽绒服");
    EXPECT_EQ(historyNames(), (std::vector<std::string>{"羽绒服", "围巾"}));
    EXPECT_EQ(screen->footMarkArray().size(), 2u);
    EXPECT_EQ(historyChanges, 1);

    // A search made on the results shows in this screen's history on the way back.
    results->textField()->setText("连衣裙");
    // The results screen is still on top here: the search screen beneath takes the new entry at
    // once, without waiting to appear again.
    results->searchAction();
    EXPECT_EQ(screen->footMarkArray().front()->fpName, "连衣裙");
}

// The names a person reads down the results of a word typed into the field, as far as the screen
// shows them, and how many goods it lists: the goods on sale first, then the advance notices.
TEST_F(SearchViewControllerTest, ATypedWordListsTheGoodsWhoseNamesCarryItAndTheGoodsOfTheKindItNames) {
    struct Case {
        const char* word;
        std::vector<std::string> names;
        // Defaults to the number of names, for words whose goods fit on the screen. It reads
        // names, so it must stay declared after it, since members are initialised in order of
        // declaration. Where the list is longer the case gives the figure: 运动鞋 shows 4 names and
        // lists 10.
        size_t listed = names.size();
    };
    const Case cases[] = {
        // The running shoes of every name on sale (the four the screen shows of them), then the coming
        // 运动鞋: ten in all.
        {"运动鞋", {"轻便慢跑鞋 男款", "百搭慢跑鞋 女款", "缓震慢跑鞋 男款", "轻便慢跑鞋 女款"}, 10},
        // The nuts of every name, not only those called 坚果; the ended 坚果大礼包 is neither on sale
        // nor coming.
        {"坚果", {"每日坚果 混合装 500g", "手剥巴旦木 奶香味 500g", "碧根果 长寿果 500g", "夏威夷果 奶油味 500g"}, 16},
        // The snow boots on sale, then the coming ones (the first of them shown).
        {"雪地靴",
         {"加厚雪地靴 女款 防滑保暖", "加绒雪地靴 男款 高帮", "儿童雪地靴 防水加绒", "加绒保暖雪地靴 防滑厚底"},
         5},
        {"潜水艇", {}},
        {"保温", {"便携保温杯 316不锈钢", "不锈钢保温饭盒 多层", "不锈钢保温杯 男女学生便携水杯 500ml"}},
    };
    openWithKeywords();
    for (const auto& c : cases) {
        ASSERT_TRUE(host().tap(screen->textField()));
        // The same search screen serves every case, so the previous word is removed before the
        // next is typed; otherwise the second search would be for 运动鞋坚果.
        screen->textField()->setText("");
        ASSERT_TRUE(type(c.word));
        screen->textField()->pressReturn();
        auto results = topAfterPush<SearchListViewController>();
        ASSERT_NE(results, nullptr) << c.word;
        // Waiting for a number of goods would not do: 潜水艇 expects none, which is also what the
        // list holds before its reply. The end of paging with no request running tells the two
        // apart.
        ASSERT_TRUE(waitUntil([&] { return results->isOver() && !results->isRequesting(); })) << c.word;
        results->collectionView()->layoutIfNeeded();
        std::vector<std::string> names;
        for (int item = 0; item < results->collectionView()->numberOfItems(0); ++item) {
            // Items without a GoodsCell are passed over, so names holds what has a cell on the
            // screen while goodsArray() below gives the whole list.
            if (auto cell = std::dynamic_pointer_cast<GoodsCell>(results->collectionView()->cellForItem({0, item}))) {
                std::string name = cell->gNameLabel()->text();
                names.push_back(name.substr(name.find_first_not_of(' '))); // the shop's logo stands before it
            }
        }
        EXPECT_EQ(names, c.names) << c.word;
        EXPECT_EQ(results->goodsArray().size(), c.listed) << c.word;
        EXPECT_EQ(isShowing(SearchNoGoodsView::Message), c.names.empty()) << c.word;
        appNav()->popViewController(false);
    }
}

TEST_F(SearchViewControllerTest, BlanksDoNothingAndAnEmojiKeepsTheKeyboardWithItsToast) {
    openWithKeywords();
    ASSERT_TRUE(type("   "));
    // Called directly, so the test does not depend on whether the return key is enabled for
    // blanks.
    screen->searchAction();
    EXPECT_FALSE(screen->textField()->isFirstResponder());
    EXPECT_EQ(appNav()->topViewController(), screen);
    // The blank search gave up the focus. It must be taken again, or the check that the emoji
    // keeps the keyboard would have nothing to keep.
    ASSERT_TRUE(host().tap(screen->textField()));
    screen->textField()->setText("好看😀");
    screen->searchAction();
    EXPECT_TRUE(screen->textField()->isFirstResponder());
    EXPECT_TRUE(isShowing(SearchViewController::EmojiToast));
    // Covers both attempts: neither the blanks nor the emoji text was recorded or announced.
    EXPECT_TRUE(SearchHistory::entries().empty());
    EXPECT_EQ(historyChanges, 0);
}

TEST_F(SearchViewControllerTest, TheHistoryRowsEndWithTheClearRowAndGoWithTheLastEntry) {
    openWithKeywords();
    EXPECT_EQ(screen->tableView()->numberOfRows(0), 0) << "no clear row for an empty history";
    appNav()->popViewController(false);

    // Recorded while no search screen is on the stack; the next one opened reads both, 毛衣 first as
    // the newer.
    SearchHistory::recordTypedSearch("围巾");
    SearchHistory::recordTypedSearch("毛衣");
    openWithKeywords(false);
    // Two entries and the clear row. The clear row is a SearchFootCell too, which is why its
    // remove button has to be hidden.
    ASSERT_EQ(screen->tableView()->numberOfRows(0), 3);
    EXPECT_TRUE(isShowing("毛衣"));
    EXPECT_TRUE(isShowing(SearchFootCell::ClearTitle));
    EXPECT_TRUE(row(2)->rmBtn()->isHidden());

    ASSERT_TRUE(host().tap(row(0)->rmBtn()));
    EXPECT_EQ(historyNames(), (std::vector<std::string>{"围巾"}));
    EXPECT_EQ(screen->tableView()->numberOfRows(0), 2);
    // The table's own check of a row update: 3 rows less the removed one must be the 2 now
    // reported, and an empty text means that it agreed.
    EXPECT_EQ(screen->tableView()->lastUpdateError(), "");
    EXPECT_EQ(historyChanges, 1);
    // Removing the last entry takes two rows away, the entry and the clear row, so the count goes
    // from 2 to 0 in one step.
    ASSERT_TRUE(host().swipeToDelete(*screen->tableView(), {0, 0}));
    EXPECT_TRUE(SearchHistory::entries().empty());
    EXPECT_EQ(screen->tableView()->numberOfRows(0), 0) << "the clear row goes with the last entry";
    EXPECT_EQ(historyChanges, 2);
}

TEST_F(SearchViewControllerTest, ClearingAsksFirstAndOnlyTheLeftButtonClears) {
    SearchHistory::recordTypedSearch("围巾");
    openWithKeywords(false);
    ASSERT_TRUE(tapText(SearchFootCell::ClearTitle));
    ASSERT_TRUE(isShowing(SearchViewController::ClearAlertMessage));
    ASSERT_TRUE(tapText("取消"));
    EXPECT_EQ(historyNames(), (std::vector<std::string>{"围巾"}));
    // The refused question is gone and has to be asked again. The count of 1 at the end shows that
    // cancelling announced nothing and that the clear announced itself once.
    ASSERT_TRUE(tapText(SearchFootCell::ClearTitle));
    ASSERT_TRUE(tapText("清除"));
    EXPECT_TRUE(SearchHistory::entries().empty());
    EXPECT_EQ(screen->tableView()->numberOfRows(0), 0);
    EXPECT_EQ(historyChanges, 1);
}

TEST_F(SearchViewControllerTest, ATappedHistoryRowMovesToTheFrontAndOpensItsResults) {
    SearchHistory::recordTypedSearch("围巾");
    SearchHistory::recordTypedSearch("毛衣");
    openWithKeywords(false);
    // Row 1 is 围巾, the older of the two. Opening it reorders the history but posts no change,
    // unlike a typed search or a tapped hot keyword, which count 1 each.
    ASSERT_TRUE(host().tap(row(1)));
    transition();
    auto results = top<SearchListViewController>();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->fpModel()->fpName, "围巾");
    EXPECT_EQ(historyNames(), (std::vector<std::string>{"围巾", "毛衣"}));
    EXPECT_EQ(screen->footMarkArray().front()->fpName, "围巾");
    EXPECT_EQ(historyChanges, 0);
}

TEST_F(SearchViewControllerTest, AnOperationTagInTheHistoryIsSearchedLikeAnyRecentSearch) {
    auto tag = FootprintsModel::initFootprintsModel();
    tag->fpID = 801;
    tag->fpName = "年货节会场";
    tag->fpCat = SearchHeaderView::KindOperationTag;
    // Recorded before 围巾, so the tag stands second and is tapped as row 1. Tapped among the hot
    // keywords the same tag would open its own screen; from the history its name goes out as
    // keyword_name.
    SearchHistory::recordChosenEntry(tag);
    SearchHistory::recordTypedSearch("围巾");
    openWithKeywords(false);
    ASSERT_TRUE(host().tap(row(1)));
    transition();
    auto results = top<SearchListViewController>();
    ASSERT_NE(results, nullptr) << "a recent search opens its results, whatever its kind";
    EXPECT_EQ(results->fpModel()->fpCat, SearchHeaderView::KindOperationTag);
    ASSERT_TRUE(waitUntil([&] { return !received(SearchRoute).empty(); }));
    EXPECT_EQ(received(SearchRoute).front().pair("keyword_name"), "年货节会场");
    EXPECT_EQ(historyNames(), (std::vector<std::string>{"年货节会场", "围巾"}));
}

TEST_F(SearchViewControllerTest, SearchesRecordedElsewhereWhileTheScreenIsOpenAreKept) {
    SearchHistory::recordTypedSearch("围巾");
    SearchHistory::recordTypedSearch("毛衣");
    openWithKeywords(false);
    // Another view (the home page's hot-search tiles) records a search behind this screen's back.
    auto tile = FootprintsModel::initFootprintsModel();
    tile->fpID = 505;
    tile->fpName = "保温杯";
    tile->fpCat = FootprintsModel::KindSearchText;
    SearchHistory::recordChosenEntry(tile);
    ASSERT_EQ(screen->footMarkArray().size(), 2u) << "the screen still shows what it read";

    // The screen shows 毛衣, 围巾 while the store holds 保温杯, 毛衣, 围巾. Row 0 is therefore not the
    // store's first entry, and a removal by position would drop 保温杯; the entry itself has to be
    // found.
    ASSERT_TRUE(host().tap(row(0)->rmBtn()));
    EXPECT_EQ(historyNames(), (std::vector<std::string>{"保温杯", "围巾"})) << "removing 毛衣 keeps 保温杯";
    EXPECT_EQ(screen->tableView()->lastUpdateError(), "");
    EXPECT_EQ(screen->footMarkArray().size(), 2u);
    // The removal also brings in 保温杯: one row leaves and one arrives, so the table stays at 3
    // rows, two entries and the clear row, and its update still has to add up.
    EXPECT_EQ(screen->tableView()->numberOfRows(0), 3);

    ASSERT_TRUE(host().tap(screen->textField()));
    ASSERT_TRUE(type("手套"));
    screen->textField()->pressReturn();
    EXPECT_EQ(historyNames(), (std::vector<std::string>{"手套", "保温杯", "围巾"}));
}

TEST_F(SearchViewControllerTest, HotKeywordsFillFourLinesAndMoreShowsTheRest) {
    openWithKeywords();
    auto header = screen->searchHeaderView();
    // The latest request is the one made by the screen just opened.
    auto request = received(HotRoute).back();
    EXPECT_EQ(request.pair("page"), "1");
    EXPECT_EQ(request.pair("limit"), "50");
    EXPECT_EQ(request.pair("is_hot_only"), "0");
    ASSERT_EQ(header->fpArray().size(), 50u) << "as many as the screen asks for";
    ASSERT_LT(header->btnArray().size(), header->fpArray().size());
    // Buttons on one line share the same y, so the number of distinct values is the number of
    // lines.
    std::set<double> lines;
    for (const auto& button : header->btnArray()) {
        lines.insert(button->frame().y());
        EXPECT_LE(button->frame().maxX(), header->bounds().width() - 10);
    }
    EXPECT_EQ(lines.size(), 4u);
    auto last = header->btnArray().back()->frame();
    // 20 and 60 are kept free at the right: in a header 375 wide the last button must end at 295
    // or before.
    EXPECT_LE(last.maxX(), header->bounds().width() - 20 - 60) << "the fourth line leaves room for 更多";
    ASSERT_TRUE(host().isVisible(*header->moreBtn()));
    EXPECT_DOUBLE_EQ(header->moreBtn()->frame().maxY(), header->contentView()->frame().height());
    EXPECT_DOUBLE_EQ(header->moreBtn()->frame().maxX(), header->bounds().width());
    EXPECT_DOUBLE_EQ(header->frame().height(), last.maxY() + 20);

    double shortHeight = header->frame().height();
    ASSERT_TRUE(host().tap(header->moreBtn()));
    // After 更多 each keyword has its button, the header has grown by the added lines, and the 更多
    // button has left its parent view.
    EXPECT_EQ(header->btnArray().size(), header->fpArray().size());
    EXPECT_GT(header->frame().height(), shortHeight);
    EXPECT_EQ(header->moreBtn()->superview(), nullptr);
    EXPECT_DOUBLE_EQ(screen->tableView()->rectForSection(0).y(), header->frame().height())
        << "the table takes the taller header again";
}

TEST_F(SearchViewControllerTest, AHotKeywordIsRecordedAndSearchedAnOperationTagOpensItsScreen) {
    SearchHistory::recordTypedSearch("羽绒服");
    openWithKeywords();
    // Both names are within the four lines, so keywordButton finds them without a tap on 更多.
    EXPECT_EQ(keywordButton("年货节会场")->fpModel()->fpCat, SearchHeaderView::KindOperationTag);
    EXPECT_EQ(keywordButton("雪地靴")->fpModel()->fpCat, FootprintsModel::KindNone) << "no kind in the reply";

    ASSERT_TRUE(host().tap(keywordButton("年货节会场")));
    transition();
    auto tag = top<OperatTagListViewController>();
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->fpModel()->fpName, "年货节会场");
    EXPECT_EQ(tag->fpModel()->fpID, 801);
    EXPECT_EQ(tag->entrance(), "搜索");
    EXPECT_EQ(historyNames(), (std::vector<std::string>{"羽绒服"})) << "an operation tag is not a search";
    appNav()->popViewController(false);

    ASSERT_TRUE(host().tap(keywordButton("羽绒服")));
    transition();
    auto results = top<SearchListViewController>();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->fpModel()->fpID, 500) << "the keyword itself, not the earlier typed search";
    // The typed 羽绒服 and the keyword share a name, so the history keeps one entry, now with the
    // keyword's id. The single change counted below is this search; the tag before it added none.
    EXPECT_EQ(SearchHistory::entries().size(), 1u);
    EXPECT_EQ(SearchHistory::entries().front()->fpID, 500);
    EXPECT_EQ(historyChanges, 1);
}

TEST_F(SearchViewControllerTest, TheCoverDimsTheHistoryWhileTypingUnlessOpenedFromHome) {
    openWithKeywords(false);
    EXPECT_FALSE(screen->textField()->isFirstResponder()) << "the keyboard waits for a tap";
    ASSERT_NE(screen->coverView(), nullptr);
    EXPECT_TRUE(screen->coverView()->isHidden());
    ASSERT_TRUE(host().tap(screen->textField()));
    EXPECT_FALSE(screen->coverView()->isHidden()) << "editing dims the table";
    // A tap on the cover ends the editing, which in turn hides the cover again.
    ASSERT_TRUE(host().tap(screen->coverView()));
    EXPECT_FALSE(screen->textField()->isFirstResponder());
    EXPECT_TRUE(screen->coverView()->isHidden());
    appNav()->popViewController(false);

    openWithKeywords(true);
    EXPECT_EQ(screen->coverView(), nullptr) << "from the home page the keywords' arrival takes the cover away";
    EXPECT_TRUE(screen->textField()->isFirstResponder());
}

TEST_F(SearchViewControllerTest, KeywordsThatNeverComeLeaveTheCachedOnesAndNoLoadingView) {
    openWithKeywords();
    // The first opening fills the cache that the two later ones rely on. With no cache stored
    // value_or gives an empty list, so the check fails with a size of 0 instead of reading an
    // empty optional.
    ASSERT_EQ(SearchHeaderView::getHotKeyModelsArray().value_or(FootprintsModel::List{}).size(), 50u);
    appNav()->popViewController(false);

    setReply(HotRoute, devserver::replyOf(500, "<html>busy</html>", "text/html"));
    openWithKeywords();
    EXPECT_EQ(screen->searchHeaderView()->fpArray().size(), 50u) << "the cached keywords show";
    appNav()->popViewController(false);

    // Unlike the error before, this is a well-formed reply that happens to hold no keywords: the
    // screen obeys it and shows none, but the cached 50 are not overwritten.
    setApiReply(HotRoute, devserver::envelope(0, "", "[]"));
    openWithKeywords();
    EXPECT_TRUE(screen->searchHeaderView()->btnArray().empty());
    EXPECT_DOUBLE_EQ(screen->searchHeaderView()->frame().height(), SearchHeaderView::EmptyHeight);
    EXPECT_TRUE(isShowing(SearchHeaderView::Title));
    EXPECT_EQ(SearchHeaderView::getHotKeyModelsArray().value_or(FootprintsModel::List{}).size(), 50u)
        << "an empty list keeps the cache";
}

} // namespace

} // namespace search_view_controller_test
