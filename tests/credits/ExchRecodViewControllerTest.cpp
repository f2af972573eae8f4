// The exchange records screen as a person uses it: only gifts of level 1 and 2 show, their row
// heights, a pull-down and a pull-up running side by side each applied as asked, the empty view,
// a failed first load and the page a gift opens.
#include "CreditRecordsTesting.h"

#include "credits/CreditEntityViewController.h"
#include "credits/ExchRecodViewController.h"

#include "widgets/Utils.h"

namespace exch_recod_view_controller_test {

namespace {

using namespace credit_records_testing;

constexpr int32_t Exchanges = ScoreNotes::ExchangeRecords;

class ExchRecodViewControllerTest : public CreditRecordsScreenTest {
protected:
    // Keeps the route in one place, so a test gives just the JSON entries of the first page and
    // gets the screen back with that page asked for.
    std::shared_ptr<ExchRecodViewController> openWith(const json& firstPage) {
        return openWithPage<ExchRecodViewController>(Exchanges, firstPage);
    }
};

TEST_F(ExchRecodViewControllerTest, OnlyVirtualAndPhysicalGiftsShowWithTheirRowHeights) {
    json longName = virtualGift(4);
    longName["detail"] = "一张可以在很多很多很多很多很多很多家门店使用的礼品卡";
    // Five entries go in and three rows come out: income 1 and gift 3, built with 3 as its second
    // argument, are left out, and 2, 5 and 4 keep the order of the reply.
    auto screen = openWith(json::array({income(1), virtualGift(2), virtualGift(3, 3), physicalGift(5), longName}));
    // The first half of the pair is the page number, which the paging tests below read on its own
    // through lastAsked().first.
    EXPECT_EQ(lastAsked(), std::make_pair(std::string("1"), std::string("3")));
    EXPECT_EQ(screen->title(), "兑换记录");
    EXPECT_EQ(shownIds(), (std::vector<int64_t>{2, 5, 4}));
    EXPECT_DOUBLE_EQ(rowHeight(0), 85);
    EXPECT_DOUBLE_EQ(rowHeight(1), 100);
    // Just a lower bound, since the exact height depends on how the long name wraps in the font
    // used.
    EXPECT_GT(rowHeight(2), 85) << "a gift name of two lines";
    EXPECT_TRUE(isShowing("AB12"));
}

TEST_F(ExchRecodViewControllerTest, OnePageRequestRunsAtATimeAndAPullDownReplacesANextPageOnItsWay) {
    auto screen = openWith(json::array({virtualGift(1), virtualGift(2), virtualGift(3)}));
    setApiReply(route(2, Exchanges), page(json::array({virtualGift(4)})));
    // The hold has to be in place before the footer starts, or page 2 could arrive before the
    // pull-down that is meant to overtake it.
    holdReply(route(2, Exchanges));
    screen->footer()->beginRefreshing();
    // The count runs from the start of the test: the first load is request 1 and this next page is
    // request 2.
    ASSERT_TRUE(waitForRequests(ScoreNotes::Path, 2));
    EXPECT_EQ(lastAsked().first, "2");

    // Page 1 now has two gifts where the list holds three, so a size of 2 shows that the list was
    // replaced and not added to.
    setApiReply(route(1, Exchanges), page(json::array({virtualGift(7), virtualGift(8)})));
    pull(true);
    ASSERT_TRUE(waitForRequests(ScoreNotes::Path, 3));
    ASSERT_TRUE(waitUntil([&] { return screen->creditArray().size() == 2; }));
    EXPECT_EQ(shownIds(), (std::vector<int64_t>{7, 8})) << "the first page replaces the list";
    // The held answer for page 2, with gift 4, is let go after the new first page is in place. If
    // the screen still took it, the list would grow to 3.
    releaseReplies();
    // Waits half a second for a change that must not come, so running out of time is the passing
    // result.
    EXPECT_FALSE(waitUntil([&] { return screen->creditArray().size() != 2; }, 0.5)) << "the dropped page stays out";

    setApiReply(route(2, Exchanges), page(json::array({virtualGift(4)})));
    // The dropped page did not move the paging on, so this pull-up asks for page 2 and not page 3.
    // Its one gift joins the two shown, which makes the three rows waited for below.
    screen->footer()->beginRefreshing();
    ASSERT_TRUE(waitForRequests(ScoreNotes::Path, 4));
    EXPECT_EQ(lastAsked().first, "2") << "the dropped page is asked for again";
    ASSERT_TRUE(waitForRows(3));
    EXPECT_EQ(shownIds(), (std::vector<int64_t>{7, 8, 4}));
}

TEST_F(ExchRecodViewControllerTest, AGiftlessPageMovesOnAFailedOneIsAskedAgainAndAnEmptyOneEnds) {
    auto screen = openWith(json::array({virtualGift(1), physicalGift(2)}));
    // The page has an entry but no gift. That differs from the empty page further down: here the
    // rows stay and the list is not over, there the list ends.
    setApiReply(route(1, Exchanges), page(json::array({income(9)})));
    pull(true);
    ASSERT_TRUE(waitForRequests(ScoreNotes::Path, 2));
    // Nothing on screen changes in this case, so there is no text or row count to wait for.
    settle();
    EXPECT_EQ(shownIds(), (std::vector<int64_t>{1, 2})) << "a page of no gifts keeps the list";
    EXPECT_EQ(screen->curPage(), 1);
    EXPECT_FALSE(screen->isOver());

    stopServer();
    pull(false);
    ASSERT_TRUE(waitUntil([] { return Utils::shareUtils()->isShowingTip(); }));
    settle();
    EXPECT_TRUE(isShowing(ExchRecodViewController::NetworkTip));
    EXPECT_EQ(shownIds(), (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(screen->curPage(), 1) << "page 2 failed: the next pull-up asks it again";

    restartServer();
    // Counted after the restart, so the checks below hold whatever number of requests the failed
    // pull-up added.
    size_t before = requests();
    setApiReply(route(2, Exchanges), page(json::array()));
    pull(false);
    ASSERT_TRUE(waitForRequests(ScoreNotes::Path, before + 1));
    settle();
    EXPECT_EQ(lastAsked().first, "2");
    EXPECT_TRUE(screen->isOver());
    // Once isOver is set a pull-up sends nothing, so the request count must stand still.
    pull(false);
    settle();
    EXPECT_EQ(requests(), before + 1) << "after an empty page the list has ended";
    EXPECT_EQ(shownIds(), (std::vector<int64_t>{1, 2}));
}

TEST_F(ExchRecodViewControllerTest, AnEmptyFirstPageShowsTheEmptyViewAndAFailedOneTheTip) {
    auto screen = openWith(json::array());
    EXPECT_TRUE(isShowing("还没有兑换记录哦"));
    EXPECT_TRUE(isShowing("赶紧兑换吧"));
    EXPECT_FALSE(screen->tableView()->isScrollEnabled());
    // The first screen leaves before the server stops, so the failure tested next belongs to the
    // second one.
    appNav()->popViewController(false);

    stopServer();
    // Opened without a page to wait for, because this load cannot succeed; the tip is the sign
    // that it has failed.
    auto failed = open<ExchRecodViewController>();
    ASSERT_TRUE(waitUntil([] { return Utils::shareUtils()->isShowingTip(); }));
    EXPECT_FALSE(failed->isLoading()) << "the loading view goes";
}

TEST_F(ExchRecodViewControllerTest, APhysicalGiftOpensItsShippingDetail) {
    auto screen = openWith(json::array({physicalGift(1, 3)}));
    tapRow(0);
    auto detail = std::dynamic_pointer_cast<CreditEntityViewController>(appNav()->topViewController());
    ASSERT_TRUE(detail);
    // The detail page must hold the entry behind the tapped row, not one it looked up elsewhere.
    EXPECT_EQ(detail->entity(), screen->creditArray()[0]);
    EXPECT_TRUE(isShowing("积分已退回    +200"));
}

} // namespace

} // namespace exch_recod_view_controller_test
