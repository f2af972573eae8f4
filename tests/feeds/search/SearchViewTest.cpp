// The search box view placed on a screen, against the local API server: its bar, field and table,
// the table and cover following the keyboard's notifications, and searches, keywords and history
// rows handled as on the search screen without ever telling other views of a history change.
#include "SearchScreenFixture.h"

#include "feeds/optag/OperatTagListViewController.h"
#include "feeds/search/SearchListViewController.h"
#include "feeds/search/SearchView.h"
#include "feeds/search/SearchViewController.h"
#include "store/FootprintsModel.h"

#include "kit/ui/Keyboard.h"

#include <gtest/gtest.h>

namespace search_view_test {

namespace {

using kit::ui::Rect;

// Unlike the search screen, SearchView is not a controller: it is laid over the root screen, and
// what it opens is pushed on the app's navigation stack. The shared fixture supplies the counter
// and the readings; the helpers here bind them to this view.
class SearchViewTest : public search_tests::SearchScreenFixture {
protected:
    void place() {
        auto root = appNav()->topViewController()->view();
        // Below the navigation bar, where the root screen's content shows.
        kit::ui::Rect area = root->bounds();
        // The view starts 64 down and is shortened by the same 64, so its bottom edge meets the
        // root's: a root 667 high gives it 603.
        view = SearchView::initWithFrame({0, 64, area.width(), area.height() - 64});
        root->addSubview(view);
        host().window()->layoutIfNeeded();
        // The keyword request must have ended before the table is laid out, since the keywords set
        // the height of the header above the rows.
        ASSERT_TRUE(waitUntil([&] { return !view->indicator(); }));
        view->tableView()->layoutIfNeeded();
    }
    // Runs the push's transition before looking, so the tests here need no transition() of their
    // own.
    template <class Screen> std::shared_ptr<Screen> top() { return topAfterPush<Screen>(); }
    std::shared_ptr<SearchFootCell> row(int index) { return historyRow(*view->tableView(), index); }
    std::shared_ptr<SearchBtn> keywordButton(const std::string& name) {
        // The qualified name is needed: this one-argument function hides the fixture's, and an
        // unqualified call with two arguments would not compile.
        return SearchScreenFixture::keywordButton(*view->searchHeaderView(), name);
    }

    std::shared_ptr<SearchView> view;
};

TEST_F(SearchViewTest, TheRedBarHoldsTheFieldAndTheTableFillsTheRest) {
    place();
    double w = view->bounds().width();
    EXPECT_EQ(view->titleView()->frame(), (Rect{0, 0, w, 44}));
    EXPECT_EQ(view->textField()->frame(), (Rect{20, 5, w - 40, 30}));
    // The table begins at 43, one point under the bar's lower edge at 44, and loses the same 43 in
    // height so that it ends with the view.
    EXPECT_EQ(view->tableView()->frame(), (Rect{0, 43, w, view->bounds().height() - 43}));
    EXPECT_EQ(view->tableView()->tableHeaderView(), view->searchHeaderView());
    EXPECT_TRUE(view->coverView()->isHidden());
}

TEST_F(SearchViewTest, TheTableAndCoverFollowTheKeyboardNotifications) {
    place();
    Rect resting = view->tableView()->frame();
    // A will-hide that no will-show came before only hides the cover.
    kit::ui::Keyboard::postHide(nullptr, nullptr);
    EXPECT_EQ(view->tableView()->frame(), resting);
    EXPECT_TRUE(view->coverView()->isHidden());

    ASSERT_TRUE(host().tap(view->textField()));
    EXPECT_TRUE(view->keyboardShow());
    // The top edge stays and the height gives way to the keyboard, except for KeyboardOverlap,
    // which is left to the table.
    Rect raised{0, 43, resting.width(), resting.height() - kit::ui::Keyboard::Height + SearchView::KeyboardOverlap};
    EXPECT_EQ(view->tableView()->frame(), raised);
    EXPECT_FALSE(view->coverView()->isHidden());
    kit::ui::Keyboard::postShow(nullptr, nullptr);
    EXPECT_EQ(view->tableView()->frame(), raised) << "a second will-show does not shrink it again";

    ASSERT_TRUE(host().tap(view->coverView()));
    EXPECT_FALSE(view->textField()->isFirstResponder());
    EXPECT_FALSE(view->keyboardShow());
    // The exact resting frame comes back, so the hide returns just what the one shrink took,
    // although will-show was posted twice.
    EXPECT_EQ(view->tableView()->frame(), resting);
    EXPECT_TRUE(view->coverView()->isHidden());
}

TEST_F(SearchViewTest, ATypedSearchIsRecordedAndOpensItsResultsUntold) {
    SearchHistory::recordTypedSearch("Dress");
    place();
    ASSERT_TRUE(host().tap(view->textField()));
    // The words differ in their first letter's case alone, and are taken as the same search: the
    // history stays at one entry, which with the clear row makes 2 rows.
    ASSERT_TRUE(type("dress"));
    view->textField()->pressReturn();
    auto results = top<SearchListViewController>();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->fpModel()->fpName, "Dress") << "the earlier search keeps its letters";
    EXPECT_FALSE(view->keyboardShow());
    EXPECT_EQ(view->tableView()->numberOfRows(0), 2);
    EXPECT_EQ(historyChanges, 0);
    // No reload callback: a search made on the results leaves this view's copy as it was.
    results->textField()->setText("连衣裙");
    results->searchAction();
    EXPECT_EQ(view->footMarkArray().front()->fpName, "Dress");

    appNav()->popViewController(false);
    ASSERT_TRUE(host().tap(view->textField()));
    view->textField()->setText("好看😀");
    view->searchAction();
    EXPECT_TRUE(view->textField()->isFirstResponder());
    EXPECT_TRUE(isShowing(SearchViewController::EmojiToast));
}

TEST_F(SearchViewTest, KeywordsOpenResultsOrTheOperationTagOnceTheCoverIsGone) {
    place();
    ASSERT_TRUE(host().tap(view->textField()));
    // While typing the cover lies over the keywords: a tap there only ends the typing.
    auto tagButton = keywordButton("年货节会场");
    kit::ui::Rect shown = tagButton->convertRectTo(tagButton->bounds(), nullptr);
    // The tap is aimed at a point, not at the button, so the view lying on top there takes it,
    // which is the cover.
    host().tapAt({shown.midX(), shown.midY()});
    EXPECT_FALSE(view->textField()->isFirstResponder());
    // The root screen is still on top: the view's parent is its root view, so nothing was pushed.
    EXPECT_EQ(appNav()->topViewController()->view(), view->superview());

    ASSERT_TRUE(host().tap(tagButton));
    auto tag = top<OperatTagListViewController>();
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->entrance(), "搜索");
    EXPECT_TRUE(SearchHistory::entries().empty());
    appNav()->popViewController(false);

    ASSERT_TRUE(host().tap(keywordButton("羽绒服")));
    auto results = top<SearchListViewController>();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->fpModel()->fpID, 500);
    EXPECT_EQ(historyNames(), (std::vector<std::string>{"羽绒服"}));
    // The keyword was recorded without a notification, where the search screen counts 1 for the
    // same tap.
    EXPECT_EQ(historyChanges, 0);
    // Opened from a keyword, the results' own search refreshes this view's history.
    results->textField()->setText("连衣裙");
    results->searchAction();
    EXPECT_EQ(view->footMarkArray().front()->fpName, "连衣裙");
}

TEST_F(SearchViewTest, HistoryRowsOpenGoAndClearAfterTheQuestionUntold) {
    SearchHistory::recordTypedSearch("围巾");
    SearchHistory::recordTypedSearch("毛衣");
    place();
    // Opening 围巾 moves it to the front, so after the return row 1 is 毛衣, and that is the entry
    // removed next.
    ASSERT_TRUE(host().tap(row(1)));
    auto results = top<SearchListViewController>();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->fpModel()->fpName, "围巾");
    EXPECT_EQ(historyNames(), (std::vector<std::string>{"围巾", "毛衣"}));
    appNav()->popViewController(false);

    ASSERT_TRUE(host().tap(row(1)->rmBtn()));
    EXPECT_EQ(historyNames(), (std::vector<std::string>{"围巾"}));
    EXPECT_EQ(view->tableView()->numberOfRows(0), 2);

    ASSERT_TRUE(tapText(SearchFootCell::ClearTitle));
    ASSERT_TRUE(tapText("取消"));
    EXPECT_EQ(historyNames().size(), 1u);
    ASSERT_TRUE(tapText(SearchFootCell::ClearTitle));
    ASSERT_TRUE(tapText("清除"));
    EXPECT_TRUE(SearchHistory::entries().empty());
    EXPECT_EQ(view->tableView()->numberOfRows(0), 0);
    // Reopening, removing, cancelling and clearing have all been done by now, and none was
    // announced.
    EXPECT_EQ(historyChanges, 0);
}

} // namespace

} // namespace search_view_test
