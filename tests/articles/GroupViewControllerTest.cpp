// The group-buy list screen against the local server's group-buy channel (45 offers): the first
// page under the loading view, further pages when the list is pulled up, a failed page asked for
// again, replies that change nothing, and the rows counting down on the shared timer.
#include "ArticleTesting.h"

#include "articles/GroupView.h"
#include "articles/GroupViewCell.h"
#include "articles/GroupViewController.h"

#include "store/GroupModel.h"
#include "widgets/DreloFooterView.h"
#include "widgets/MMStrikeThroughLabel.h"
#include "widgets/MMTimer.h"

#include "kit/ui/NavigationController.h"

#include "ServerPageText.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace group_view_controller_test {

namespace {

using namespace kit::ui;
using json = nlohmann::json;
using article_testing::ListRoute;

// Tests call open() first: `screen` is null until then, and settle(), the drag helpers, pullUp()
// and rowsShown() all dereference it. The server may be stopped, or its reply replaced or held,
// before open(), because pushing the screen is what sends the request for page 1.
class GroupViewControllerTest : public article_testing::ArticleScreenTest {
protected:
    // The UUID is set up before a screen is made because the list request carries it as device_id,
    // which the paging test compares with Utils::getUUID().
    void SetUp() override {
        ArticleScreenTest::SetUp();
        Utils::initUUID();
    }
    // Returns without waiting for the first page, so a test can still look at the loading state
    // while a reply is held. Tests that need rows call settle() next.
    void open() {
        screen = std::make_shared<GroupViewController>();
        appNav()->pushViewController(screen, false);
        host().settle();
    }
    // Waits on two conditions because pages load in two ways: the first under the screen's own
    // loading state, later ones under the footer's refreshing state. The layout afterwards brings
    // the table's rows up to date with the data before a test counts them or looks up a cell.
    void settle() {
        waitUntil([&] { return screen->footer()->state() != DreloBaseView::StateRefreshing && !screen->isLoading(); });
        screen->groupView()->tableView()->layoutIfNeeded();
    }
    // The finger pulls the list past its end and lets go.
    void dragPastTheEnd() {
        auto table = screen->groupView()->tableView();
        table->layoutIfNeeded();
        // Starts the drag from the end of the content. On an empty or short list the content is
        // lower than the table and the difference is negative, so std::max keeps the offset at 0
        // instead of scrolling above the top.
        table->setContentOffset({0, std::max(0.0, table->contentSize().height - table->bounds().height())});
        // A failed ASSERT in this helper leaves the helper, not the calling test, so the checks
        // after the call still run.
        ASSERT_TRUE(host().drag(table, {0, -150.0}, 0.5));
        advance(0.5);
    }
    // ... and the list asks for a page.
    void pullUp() {
        // The count is taken before the drag so that the wait is for a new request. With one page
        // already asked for, it waits for a second; waiting for any request at all would be met by
        // the first. This also means pullUp() suits only pulls that reach the running server.
        size_t before = received(ListRoute).size();
        dragPastTheEnd();
        ASSERT_TRUE(waitForRequests(ListRoute, before + 1));
        settle();
    }
    // Needs at least one received request, since back() on an empty list is undefined. A request
    // without a page field gives "", which matches no page number.
    std::string lastPageAsked() const { return received(ListRoute).back().pair("page").value_or(""); }
    size_t rowsShown() const { return size_t(screen->groupView()->tableView()->numberOfRows(0)); }

    std::shared_ptr<GroupViewController> screen;
};

TEST_F(GroupViewControllerTest, PagesThroughTheGroupBuyChannel) {
    open();
    ASSERT_TRUE(waitForRequests(ListRoute));
    EXPECT_EQ(screen->title(), "露米团");
    auto first = received(ListRoute).front();
    EXPECT_EQ(first.pair("page"), "1");
    EXPECT_EQ(first.pair("limit"), "40");
    EXPECT_EQ(first.pair("sort_type"), "1");
    EXPECT_EQ(first.pair("attr_id"), "0");
    EXPECT_EQ(first.pair("qid"), "1");
    EXPECT_EQ(first.pair("channel_id"), "33");
    // The two fallbacks differ on purpose: if the field and the UUID were both missing, "-" would
    // not equal "", and the check would fail instead of passing on two absent values.
    EXPECT_EQ(first.pair("device_id").value_or("-"), Utils::getUUID().value_or(""));
    EXPECT_TRUE(first.signatureValid);
    settle();
    // An ASSERT, because front() is called on this list two lines further on and needs an element.
    ASSERT_EQ(screen->dataSource().size(), 40u);
    EXPECT_EQ(rowsShown(), 40u);
    EXPECT_EQ(screen->dataSource().front()->article_id, "33001");
    EXPECT_TRUE(isShowing("    夏季凉席 竹席三件套"));
    EXPECT_TRUE(isShowing("￥39.90"));
    EXPECT_TRUE(isShowing("市场价￥99"));
    EXPECT_TRUE(isShowing("仅剩 1天02时03分"));
    EXPECT_TRUE(isShowing("仅剩 59分05秒"));
    EXPECT_FALSE(isShowing(GroupView::MoreLinkText));
    auto firstRow = std::dynamic_pointer_cast<GroupViewCell>(screen->groupView()->tableView()->cellForRow({0, 0}));
    ASSERT_TRUE(firstRow);
    // The row is on screen before its pictures have arrived, so the test waits for both images.
    // The frame checks below do not depend on the loading.
    EXPECT_TRUE(waitUntil([&] { return firstRow->shopImage()->image() && firstRow->goodsImage()->image(); }))
        << "the goods picture and the shop's logo load";
    EXPECT_EQ(firstRow->shopImage()->superview(), firstRow);
    EXPECT_FALSE(firstRow->shopImage()->isHidden());
    EXPECT_EQ(firstRow->shopImage()->frame(), Rect(130, 10, 14, 14));

    // The second page brings the remaining 5 of the 45 offers, ids up to 33045. Being shorter than
    // the limit of 40 does not end the list: the next pull still asks for page 3.
    pullUp();
    EXPECT_EQ(lastPageAsked(), "2");
    EXPECT_EQ(screen->dataSource().size(), 45u);
    EXPECT_EQ(screen->dataSource().back()->article_id, "33045");
    EXPECT_EQ(rowsShown(), 45u);

    // An empty last page appends nothing and ends the list: a further pull asks for nothing.
    pullUp();
    EXPECT_EQ(lastPageAsked(), "3");
    EXPECT_EQ(screen->dataSource().size(), 45u);
    EXPECT_TRUE(screen->isOver());
    size_t asked = received(ListRoute).size();
    // The bare drag is used here because pullUp() would wait for one more request and fail when
    // none comes. The footer has to come back to its normal state even though nothing was sent.
    dragPastTheEnd();
    settle();
    EXPECT_EQ(received(ListRoute).size(), asked);
    EXPECT_EQ(screen->footer()->state(), DreloBaseView::StateNormal);
}

// The page an offer opens writes its group price and its price alone as its row shows them.
TEST_F(GroupViewControllerTest, EachOffersPageWritesItsPricesAsItsRowShowsThem) {
    open();
    settle();
    // Offers 41 to 45 come with the second page, so the loop needs this pull to cover the whole
    // channel.
    pullUp();
    ASSERT_EQ(screen->dataSource().size(), 45u);
    for (const auto& offer : screen->dataSource()) {
        SCOPED_TRACE(offer->article_id);
        // A row made outside a table is enough, since setGroupModel() fills in the price texts by
        // itself.
        auto row = std::make_shared<GroupViewCell>();
        row->setGroupModel(offer);
        std::string page =
            server()
                .answer("GET", "/index.php/AppWeb/FxArticle/articleDetail?article_id=" + offer->article_id, {})
                .body;
        std::string text = testing_support::articleOfPage(page).value("text", "");
        std::string market = row->marketPrice()->text();
        // Cuts the label off the price: "市场价￥99" becomes "￥99". Without a ￥ sign, find() gives
        // npos, and std::min turns that into the text's size, so substr() returns an empty string
        // instead of throwing.
        std::string alone = market.substr(std::min(market.find("￥"), market.size()));
        // The punctuation after each price is part of the search, so a price cannot match the
        // start of a longer one: "￥39，" is not found in "￥39.90，".
        EXPECT_NE(text.find("团购价 " + row->groupPrice()->text() + "，"), std::string::npos) << text;
        EXPECT_NE(text.find("单买 " + alone + "。"), std::string::npos) << alone << ": " << text;
    }
}

TEST_F(GroupViewControllerTest, AFailedPageIsAskedForAgain) {
    // Stopped before the screen opens, so that the very first page fails. The page counter then
    // stays at 0, and the pull after the restart asks for page 1 again.
    stopServer();
    open();
    settle();
    EXPECT_FALSE(screen->isLoading());
    EXPECT_TRUE(screen->dataSource().empty());
    EXPECT_EQ(screen->curPage(), 0);

    restartServer();
    pullUp();
    EXPECT_EQ(lastPageAsked(), "1");
    EXPECT_EQ(screen->dataSource().size(), 40u);

    stopServer();
    auto table = screen->groupView()->tableView();
    // The drag is written out because pullUp() waits for a request to be received, and the stopped
    // server receives none. Forty rows are higher than the table, so the offset needs no lower
    // limit of 0.
    table->setContentOffset({0, table->contentSize().height - table->bounds().height()});
    ASSERT_TRUE(host().drag(table, {0, -150.0}, 0.5));
    advance(0.5);
    settle();
    // The counter moves on with a page that arrived, not with one that was asked for. It stays at
    // 1 here, which is why the pull after the restart asks for page 2 and no offers are skipped.
    EXPECT_EQ(screen->curPage(), 1);
    EXPECT_EQ(screen->dataSource().size(), 40u) << "the rows stay";
    restartServer();
    pullUp();
    EXPECT_EQ(lastPageAsked(), "2");
    EXPECT_EQ(screen->dataSource().size(), 45u);
}

TEST_F(GroupViewControllerTest, RepliesWithoutAPageChangeNothing) {
    json offers = json::array();
    for (int id = 1; id <= 40; ++id) {
        offers.push_back({{"article_id", std::to_string(id)}, {"goods_name", "凉席"}, {"goods_image", "http://p/1"}});
    }
    setApiReply(ListRoute, devserver::envelope(0, "", offers.dump()));
    // Holding the reply gives the test a moment when the request has arrived but the answer has
    // not. Without it the page could be in before isLoading() is looked at.
    holdReply(ListRoute);
    open();
    ASSERT_TRUE(waitForRequests(ListRoute));
    EXPECT_TRUE(screen->isLoading());
    releaseReplies();
    settle();
    EXPECT_FALSE(screen->isLoading());
    ASSERT_EQ(screen->dataSource().size(), 40u);
    // A refusal (even one carrying a list) and an unreadable body change nothing, and the same page
    // is asked for again.
    json scarf = json::array({{{"article_id", "9"}, {"goods_name", "围巾"}, {"goods_image", "http://p/9"}}});
    // One reply is well formed but has a non-zero code, the other is not JSON at all. Both must
    // leave the counter at 1, so each round of the loop asks for page 2.
    const std::string failures[] = {devserver::envelope(7, "稍后再试", scarf.dump()), "<html>busy</html>"};
    for (const auto& reply : failures) {
        setApiReply(ListRoute, reply);
        pullUp();
        EXPECT_EQ(lastPageAsked(), "2") << reply;
        EXPECT_EQ(screen->dataSource().size(), 40u) << reply;
        EXPECT_EQ(rowsShown(), 40u) << reply;
        EXPECT_TRUE(isShowing(GroupViewController::NetworkTip)) << reply;
    }
    // A reply without a list ends the list.
    setApiReply(ListRoute, devserver::envelope(0, "", R"({"article_id": "1", "goods_name": "x", "goods_image": "y"})"));
    pullUp();
    EXPECT_EQ(screen->dataSource().size(), 40u);
    EXPECT_TRUE(screen->isOver());
}

TEST_F(GroupViewControllerTest, VisibleRowsTickTogetherAndAgainAfterATip) {
    open();
    ASSERT_TRUE(waitForRequests(ListRoute));
    settle();
    // Looks the cell up again on each call, so a reused or replaced cell is no problem. A row
    // without a cell gives "no row", which fails the comparison with a readable message instead of
    // a null dereference.
    auto timeOf = [&](int row) {
        auto cell = std::dynamic_pointer_cast<GroupViewCell>(screen->groupView()->tableView()->cellForRow({0, row}));
        return cell ? cell->timeLabel()->text() : std::string("no row");
    };
    EXPECT_EQ(timeOf(0), "仅剩 1天02时03分");
    EXPECT_EQ(timeOf(1), "仅剩 59分05秒");
    EXPECT_EQ(timeOf(3), "团购已结束");
    // One minute off each: 1天02时03分 becomes 02分, and 59分05秒 becomes 58分05秒. With a day or more
    // left the seconds are not shown, so a shorter step might leave row 0 unchanged.
    advance(60);
    EXPECT_EQ(timeOf(0), "仅剩 1天02时02分");
    EXPECT_EQ(timeOf(1), "仅剩 58分05秒");
    EXPECT_EQ(timeOf(2), "仅剩 2天01时29分");

    // Another screen takes the screen's countdown; the rows tick on their own subscription.
    auto other = std::make_shared<ViewController>();
    appNav()->pushViewController(other, false);
    // Replaces the shared timer's target action with one that does nothing. If the rows depended
    // on that action, they would still read 02时02分 and 58分05秒 after the next minute.
    MMTimer::sharedTimer()->setTargetAction(other, [] {});
    appNav()->popViewController(false);
    host().settle();
    advance(60);
    EXPECT_EQ(timeOf(0), "仅剩 1天02时01分");
    EXPECT_EQ(timeOf(1), "仅剩 57分05秒");
}

} // namespace

} // namespace group_view_controller_test
