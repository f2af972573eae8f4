// The credit records screen as a person uses it: which lines of the history show under each tab
// and how high their rows are, the tabs asking their own first page, paging that steps back on a
// failure or an empty page, the loading view and the empty view, and the pages a row opens.
#include "CreditRecordsTesting.h"

#include "credits/CreditEntityCell.h"
#include "credits/CreditEntityViewController.h"
#include "credits/CreditViewController.h"
#include "credits/EarnCreditCell.h"
#include "credits/IntExcViewController.h"
#include "credits/NotExcView.h"
#include "credits/PayCreditCell.h"

#include "widgets/Utils.h"

#include "kit/ui/Button.h"

namespace credit_view_controller_test {

namespace {

using namespace credit_records_testing;

// Goes out as type 1. The tests below see income asked as 2 and exchanges as 3.
constexpr int32_t All = ScoreNotes::AllRecords;

// Sets the server's reply for one page of one type, makes the gesture that should ask for it, and
// then compares the rows, the page number and the count of requests. Replies are keyed by page and
// type, so each has to be in place before its gesture. Held replies open up the time between
// request and answer, where a stale or doubled load would show.
class CreditViewControllerTest : public CreditRecordsScreenTest {
protected:
    // The screen starts on the tab of all records, so its first request is answered under that
    // type.
    std::shared_ptr<CreditViewController> openWith(const json& firstPage) {
        return openWithPage<CreditViewController>(All, firstPage);
    }
    bool tipShows() const { return Utils::shareUtils()->isShowingTip(); }
};

TEST_F(CreditViewControllerTest, EveryEarningAndSpendingLineShowsInItsOwnRow) {
    json longDetail = income(2, "完成了一个名字很长很长很长很长很长很长很长的任务", 4);
    auto screen = openWith(json::array({income(1),
                                        longDetail,
                                        physicalGift(3),
                                        virtualGift(4),
                                        virtualGift(5, 1, ""),
                                        virtualGift(6, 3, ""),
                                        {{"id", 7}, {"source_type", 3}},
                                        "broken"}));
    EXPECT_EQ(lastAsked(), std::make_pair(std::string("1"), std::string("1")));
    EXPECT_EQ(screen->title(), "积分记录");
    // Eight entries come in and six rows show: an unknown source type and an entry that is no
    // object are dropped without spoiling the rest.
    EXPECT_EQ(shownIds(), (std::vector<int64_t>{1, 2, 3, 4, 5, 6}));
    auto table = screen->tableView();
    EXPECT_TRUE(std::dynamic_pointer_cast<EarnCreditCell>(table->cellForRow({0, 0})));
    EXPECT_TRUE(std::dynamic_pointer_cast<CreditEntityCell>(table->cellForRow({0, 2})));
    EXPECT_TRUE(std::dynamic_pointer_cast<PayCreditCell>(table->cellForRow({0, 3})));
    EXPECT_DOUBLE_EQ(rowHeight(0), 65);
    EXPECT_GT(rowHeight(1), 65) << "a detail of two lines makes the earning taller";
    EXPECT_DOUBLE_EQ(rowHeight(2), 100);
    // The code line makes the row 20 points taller than the same gift without one.
    EXPECT_DOUBLE_EQ(rowHeight(3), 85);
    EXPECT_DOUBLE_EQ(rowHeight(4), 65) << "a gift without a code";
    EXPECT_DOUBLE_EQ(rowHeight(5), 65);
    EXPECT_TRUE(isShowing("+5"));
    EXPECT_TRUE(isShowing("已发货   顺丰  SF100"));
    EXPECT_FALSE(screen->isLoading());
}

TEST_F(CreditViewControllerTest, TabsAskTheirTypeFromPageOneAndDropALateReplyOfAnotherTab) {
    auto screen = openWith(json::array({income(10), income(11)}));
    EXPECT_EQ(shownIds(), (std::vector<int64_t>{10, 11}));
    setApiReply(route(1, ScoreNotes::ExchangeRecords), page(json::array({physicalGift(30)})));
    setApiReply(route(1, ScoreNotes::IncomeRecords), page(json::array()));
    setApiReply(route(1, All), page(json::array({income(12)})));
    // Leaves the pull's request unanswered, so that it is still under way when the tab changes.
    holdReply(route(1, All));
    pull(true);
    ASSERT_TRUE(waitForRequests(ScoreNotes::Path, 2));

    // Held as well, or the new rows could arrive before the empty list is checked.
    holdReply(route(1, ScoreNotes::ExchangeRecords));
    ASSERT_TRUE(tapText("兑换记录"));
    ASSERT_TRUE(waitForRequests(ScoreNotes::Path, 3));
    EXPECT_EQ(lastAsked(), std::make_pair(std::string("1"), std::string("3")));
    EXPECT_TRUE(shownIds().empty()) << "a tab starts empty";
    // Lets both replies go: record 12 for the tab that was left and record 30 for the one now
    // selected.
    releaseReplies();
    ASSERT_TRUE(waitForRows(1));
    // Passes when the wait runs out. Both replies hold one record, so the count alone could not
    // tell them apart; the ids in the next line do.
    EXPECT_FALSE(waitUntil([&] { return screen->creditArray().size() != 1; }, 0.5)) << "the late reply is dropped";
    EXPECT_EQ(shownIds(), (std::vector<int64_t>{30}));
    // The pull began under the other tab and its reply was dropped, yet the header must not stay
    // in its refreshing state.
    EXPECT_EQ(screen->header()->state(), DreloBaseView::StateNormal);

    ASSERT_TRUE(tapText("兑换记录"));
    EXPECT_EQ(requests(), 3u) << "the selected tab cannot be tapped";

    ASSERT_TRUE(tapText("收入记录"));
    ASSERT_TRUE(waitForRequests(ScoreNotes::Path, 4));
    EXPECT_EQ(lastAsked(), std::make_pair(std::string("1"), std::string("2")));
    settle();
    ASSERT_TRUE(waitForText("你还没有做过任务哦"));
    EXPECT_TRUE(isShowing("赶紧去做任务吧"));
    EXPECT_FALSE(screen->tableView()->isScrollEnabled());
    // Page 1 was asked and came back empty, so the number steps back to 0.
    EXPECT_EQ(screen->curPage(), 0);

    // Replaces the reply with record 12 set above, so the row seen next comes from this new
    // request.
    setApiReply(route(1, All), page(json::array({income(10)})));
    ASSERT_TRUE(tapText("全部记录"));
    ASSERT_TRUE(waitForRequests(ScoreNotes::Path, 5));
    EXPECT_EQ(lastAsked(), std::make_pair(std::string("1"), std::string("1")));
    EXPECT_FALSE(isShowing("你还没有做过任务哦")) << "the empty view goes with its tab";
    ASSERT_TRUE(waitForRows(1));
    EXPECT_EQ(shownIds(), (std::vector<int64_t>{10}));
    EXPECT_TRUE(screen->tableView()->isScrollEnabled());
}

TEST_F(CreditViewControllerTest, AnEmptyPageEndsThePagingAndAPullDownKeepsTheListUntilItsReply) {
    auto screen = openWith(json::array({income(1), income(2), income(3)}));
    setApiReply(route(2, All), page(json::array({income(4), income(5)})));
    pull(false);
    ASSERT_TRUE(waitForRequests(ScoreNotes::Path, 2));
    settle();
    EXPECT_EQ(shownIds(), (std::vector<int64_t>{1, 2, 3, 4, 5}));

    setApiReply(route(3, All), page(json::array()));
    pull(false);
    ASSERT_TRUE(waitForRequests(ScoreNotes::Path, 3));
    settle();
    // Page 3 was asked and had nothing, so 2 remains as the last page with records.
    EXPECT_EQ(screen->curPage(), 2) << "the page number steps back";
    EXPECT_EQ(shownIds().size(), 5u);
    EXPECT_TRUE(screen->isOver());
    pull(false);
    settle();
    // The count is still that of the empty page's request, so this pull asked for nothing.
    EXPECT_EQ(requests(), 3u) << "an empty page ends the list until it is pulled down";

    setApiReply(route(1, All), page(json::array({income(6), income(7)})));
    holdReply(route(1, All));
    pull(true);
    ASSERT_TRUE(waitForRequests(ScoreNotes::Path, 4));
    // Unlike a change of tab, which empties the list at once.
    EXPECT_EQ(shownIds().size(), 5u) << "the list stays until the reply";
    pull(false);
    EXPECT_EQ(requests(), 4u) << "no second pull while one runs";
    releaseReplies();
    settle();
    // Page 1 replaces the five old rows and is not added to them.
    EXPECT_EQ(shownIds(), (std::vector<int64_t>{6, 7}));
    EXPECT_EQ(screen->footer()->state(), DreloBaseView::StateNormal);

    stopServer();
    pull(true);
    ASSERT_TRUE(waitUntil([&] { return tipShows(); }));
    settle();
    EXPECT_EQ(shownIds(), (std::vector<int64_t>{6, 7})) << "a failure keeps what shows";
    // The failed request was for page 1, so the number goes back to 0 although the two rows stay.
    EXPECT_EQ(screen->curPage(), 0);
}

TEST_F(CreditViewControllerTest, AFailedFirstLoadShowsTheTipAndLeavesTheTabsUsable) {
    stopServer();
    // Opened without openWithPage, which waits for the server to receive a request; a stopped
    // server receives none.
    auto screen = open<CreditViewController>();
    ASSERT_TRUE(waitUntil([&] { return tipShows(); }));
    EXPECT_TRUE(isShowing(CreditViewController::NetworkTip));
    EXPECT_FALSE(screen->isLoading());
    EXPECT_EQ(screen->curPage(), 0);
    advance(2);

    restartServer();
    setApiReply(route(1, ScoreNotes::ExchangeRecords), page(json::array({virtualGift(8)})));
    // The tab sends its own request for page 1, so the screen recovers without being opened again.
    ASSERT_TRUE(tapText("兑换记录"));
    ASSERT_TRUE(waitForRows(1));
    EXPECT_EQ(shownIds(), (std::vector<int64_t>{8}));
}

TEST_F(CreditViewControllerTest, ARowOpensThePageOfItsKind) {
    // The two earnings carry the levels of a physical and a virtual gift. A row that chose its
    // page by level alone would open one for them.
    json earnedAtLevel2 = income(3);
    earnedAtLevel2["level"] = 2;
    json earnedAtLevel1 = income(5);
    earnedAtLevel1["level"] = 1;
    auto screen =
        openWith(json::array({physicalGift(1), virtualGift(2), earnedAtLevel2, virtualGift(4, 3, ""), earnedAtLevel1}));
    tapRow(0);
    auto detail = std::dynamic_pointer_cast<CreditEntityViewController>(appNav()->topViewController());
    ASSERT_TRUE(detail);
    // Compares pointers: the page must hold the list's own record and not a copy.
    EXPECT_EQ(detail->entity(), screen->creditArray()[0]);
    // The page spaces this line differently from the row, so the text cannot be matched by the row
    // in the list.
    EXPECT_TRUE(isShowing("已发货    顺丰 SF100"));
    appNav()->popViewController(true);
    transition();

    tapRow(1);
    auto code = std::dynamic_pointer_cast<IntExcViewController>(appNav()->topViewController());
    ASSERT_TRUE(code);
    EXPECT_EQ(code->exchange(), screen->creditArray()[1]);
    appNav()->popViewController(true);
    transition();

    // Nothing is popped between the taps, since none of them may push a page.
    for (int row : {2, 3, 4}) {
        tapRow(row);
        EXPECT_EQ(appNav()->topViewController(), screen) << "an earning or a reminder opens nothing: row " << row;
    }
}

} // namespace

} // namespace credit_view_controller_test
