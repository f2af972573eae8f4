// The reminder list of the home page against the local API server, which lists the reminder
// channel's four feeds (status/is_recommend 1/1: 12 goods, 1/2: 45, 2/1: none, 2/2: 6 running
// sales): the feeds in order with their paging, the end, what the list ignores, and the reminder
// strip of its cells as a person taps it.
#include "HomeListHost.h"
#include "ScreenTest.h"

#include "home/RemindListView.h"

#include "goods/ComingSaleClock.h"
#include "goods/GoodsRemindCell.h"
#include "goods/ListStyleSet.h"
#include "goods/TagSetView.h"
#include "net/MMHTTPRequest.h"
#include "store/GoodsModel.h"
#include "widgets/DreloFooterView.h"
#include "widgets/MMCustomAlertView.h"
#include "widgets/MMIndicatorView.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/services/NotificationService.h"
#include "kit/ui/NavigationController.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace remind_list_view_test {

namespace {

// All four feeds come through this one route; only the status and is_recommend values in the
// request body tell them apart.
constexpr const char* Route = "Goods/getTagGoodsList_v1";

// One request to the route, cut down to the values that show which feed and page it asked for and
// where it continues from. They stay strings, exactly as sent, so "1" and "01" would differ.
struct Feed {
    std::string status;
    std::string recommend;
    std::string page;
    std::string marker;
    friend bool operator==(const Feed&, const Feed&) = default;
};

// GoogleTest prints a Feed through this when a comparison fails; without it the message would show
// raw bytes instead of the feed, page and marker.
std::ostream& operator<<(std::ostream& out, const Feed& feed) {
    return out << feed.status << "/" << feed.recommend << " page " << feed.page << " marker " << feed.marker;
}

class RemindListViewTest : public testing_support::ScreenTest {
protected:
    // Stores the big style before the list is made, so a list that read the setting would show it.
    // An ASSERT that fails here only leaves open(), and the test body still runs on.
    void open() {
        showScreen([] {
            return std::make_shared<home_testing::ListScreen>([](const kit::ui::Rect& frame) {
                kit::AppContext::current().settings().setInteger(ListStyleSet::SettingKey, ListStyleSet::Big);
                return RemindListView::initWithFrame(frame, home_testing::channel(55, "提醒", "开抢提醒 不错过"));
            });
        });
        screen = std::dynamic_pointer_cast<home_testing::ListScreen>(nav()->topViewController());
        ASSERT_TRUE(screen);
        list = std::dynamic_pointer_cast<RemindListView>(screen->list);
        ASSERT_TRUE(list);
        list->tableViewReloadDataForce(false);
        settle();
    }
    // The layout comes after the wait, so that cells and content height match the goods just
    // received before a test measures or scrolls them.
    void settle() {
        ASSERT_TRUE(waitUntil([&] { return !list->isRequesting(); }));
        list->collectionView()->layoutIfNeeded();
    }
    // A pair the request lacks becomes an empty string, so a forgotten field shows up as a
    // mismatch with the expected feeds.
    std::vector<Feed> feeds() const {
        std::vector<Feed> seen;
        for (const auto& request : received(Route)) {
            seen.push_back({request.pair("status").value_or(""), request.pair("is_recommend").value_or(""),
                            request.pair("page").value_or(""), request.pair("last_create_time_gid").value_or("")});
        }
        return seen;
    }
    // Drags until the bottom of the view is within 200 points of the content's end: with a
    // 568-point view over 2000 points it stops from offset 1232 on. The content height is read
    // again each round, because pages arriving on the way lengthen it. The cap of 80 drags ends
    // the loop if the list stops moving, so callers check isOver() themselves.
    void scrollToEnd() {
        auto view = list->collectionView();
        for (int i = 0; i < 80 && view->contentOffset().y + view->bounds().height() + 200 < view->contentSize().height;
             ++i) {
            ASSERT_TRUE(host().drag(view, {0, -300}, 0.5));
            advance(3);
        }
        settle();
    }
    // Scrolls the row into view and lays out before asking for its cell. Gives null when there is
    // no cell or it is of another class, so callers assert on it.
    std::shared_ptr<GoodsRemindCell> cellAt(int row) {
        auto view = list->collectionView();
        view->scrollToItem({0, row}, false);
        view->layoutIfNeeded();
        return std::dynamic_pointer_cast<GoodsRemindCell>(view->cellForItem({0, row}));
    }

    // Both pointers are empty until open() fills them.
    std::shared_ptr<home_testing::ListScreen> screen;
    std::shared_ptr<RemindListView> list;
};

TEST_F(RemindListViewTest, ReadsTheFourFeedsInOrderPageByPageThenEnds) {
    open();
    auto requests = received(Route);
    ASSERT_EQ(requests.size(), 2u) << "the first feed's short page moves on to the second at once";
    MMHTTPRequest::Pairs expected{{"tag_id", "55"},
                                  {"status", "1"},
                                  {"sort_type", "1"},
                                  {"sort_rule", "1"},
                                  {"page", "1"},
                                  {"limit", "40"},
                                  {"shops", "441981,337590"},
                                  {"is_total", "1"},
                                  {"is_recommend", "1"},
                                  {"last_create_time_gid", "0"}};
    // Comparing the whole encoded body makes an extra pair fail as well as a missing one.
    EXPECT_EQ(requests[0].body, MMHTTPRequest::formBody(expected));
    EXPECT_TRUE(requests[0].signatureValid);
    // 12 goods of the first feed plus a full page of 40 from the second, whose last 5 are still
    // unread.
    EXPECT_EQ(list->goodsArray().size(), 52u);
    EXPECT_EQ(list->feedListState(), 4);
    EXPECT_TRUE(isShowing("开抢提醒 不错过"));

    scrollToEnd();
    ASSERT_TRUE(waitUntil([&] { return list->isOver(); }));
    // Page 2 of the second feed carries the key of its page 1's last goods, after the first feed's 12.
    ASSERT_GT(list->goodsArray().size(), 51u);
    // Index 51 is 12 + 40 - 1, the last of the second feed's first 40 goods.
    std::string marker = std::to_string(list->goodsArray()[51]->last_create_time_gid);
    // Each feed starts at page 1 with marker 0. The second feed's page 2 holds 5 goods, fewer than
    // the limit of 40, so no page 3 follows, and the empty third feed is passed over without
    // ending the list.
    std::vector<Feed> expectedFeeds{{"1", "1", "1", "0"},
                                    {"1", "2", "1", "0"},
                                    {"1", "2", "2", marker},
                                    {"2", "1", "1", "0"},
                                    {"2", "2", "1", "0"}};
    EXPECT_EQ(feeds(), expectedFeeds);
    EXPECT_EQ(list->goodsArray().size(), 12u + 45u + 6u);
    std::set<int64_t> ids;
    for (const auto& goods : list->goodsArray()) {
        ids.insert(goods->feed_id);
    }
    EXPECT_EQ(ids.size(), list->goodsArray().size()) << "no goods twice";
    EXPECT_TRUE(list->indicatior()->isHidden());

    // Ended: the footer stops at once and nothing is sent.
    list->footer()->beginRefreshing();
    // Read with no wait in between, so the footer must be back to normal within the call itself.
    EXPECT_EQ(list->footer()->state(), DreloBaseView::StateNormal);
    scrollToEnd();
    EXPECT_EQ(received(Route).size(), expectedFeeds.size());

    // A full reload starts again from the first feed.
    list->resortList();
    settle();
    // The reload runs through the short first feed straight into the second, so the last request
    // is the second feed's. The 52 goods replace the earlier 63.
    EXPECT_EQ(feeds().back(), (Feed{"1", "2", "1", "0"}));
    EXPECT_EQ(list->goodsArray().size(), 52u);
}

TEST_F(RemindListViewTest, KeepsOneColumnAndItsRequestWhenTheStyleChanges) {
    open();
    EXPECT_EQ(list->curCellModel(), ListStyleSet::Small) << "the stored big style is not read";
    auto cell = cellAt(0);
    ASSERT_TRUE(cell);
    EXPECT_DOUBLE_EQ(cell->frame().width(), list->collectionView()->bounds().width());
    EXPECT_GE(cell->frame().height(), 142);
    EXPECT_DOUBLE_EQ(cell->priceView()->frame().x(), 132);
    // The strip sits 5 points below the price block: 60 points under the block's top when the
    // goods have a price rate, 30 when not.
    double below = list->goodsArray()[0]->hasPriceRate ? 55 : 25;
    EXPECT_DOUBLE_EQ(cell->timeSet()->frame().y(), cell->priceView()->frame().y() + below + 5);
    EXPECT_TRUE(cell->saleCntLabel()->superview() == nullptr && cell->gTimeLabel()->superview() == nullptr &&
                cell->tagSetView()->superview() == nullptr)
        << "no sales count, time label or tag row";

    // Holding the reply keeps the reload in flight while the style changes; an answered request
    // would make the check below meaningless.
    holdReply(Route);
    list->resortList();
    ASSERT_TRUE(list->isRequesting());
    ListStyleSet::nextStyleFromStyle(ListStyleSet::currentStyle());
    list->toRefreshShowStyleAnimation(true);
    EXPECT_TRUE(list->isRequesting()) << "the style button leaves the request alone";
    EXPECT_EQ(list->curCellModel(), ListStyleSet::Small);
    releaseReplies();
}

TEST_F(RemindListViewTest, TheStripSetsAndCancelsTheReminderAndTellsOfRunningSales) {
    open();
    auto goods = list->goodsArray()[0];
    auto cell = cellAt(0);
    ASSERT_TRUE(cell);
    auto strip = cell->timeSet();
    // Seconds until the sale, measured once here. The later jump of start - 200 - 6 allows for the
    // two advance(3) calls in between, so another advance added before it must be counted there
    // too.
    double start = double(goods->publish_time) - kit::AppContext::current().now();
    ASSERT_GT(start, 600);
    EXPECT_EQ(strip->lbTitle()->text(), RemindTimeSet::CountdownTitle);
    EXPECT_EQ(strip->btnSet()->currentTitle(), RemindTimeSet::RemindButton);

    ASSERT_TRUE(host().tap(strip->btnSet()));
    EXPECT_TRUE(isShowing(ComingSaleClock::SetToast));
    EXPECT_TRUE(ComingSaleClock::hasReminder(goods));
    ASSERT_EQ(kit::NotificationService::shared()->scheduled().size(), 1u);
    EXPECT_EQ(strip->btnSet()->currentTitle(), RemindTimeSet::CancelButton);
    advance(3);

    ASSERT_TRUE(host().tap(strip->btnSet()));
    // The second tap only asks; the reminder goes once the question is confirmed.
    ASSERT_TRUE(isShowing(ComingSaleClock::CancelQuestion));
    ASSERT_TRUE(tapText("确定"));
    EXPECT_FALSE(ComingSaleClock::hasReminder(goods));
    EXPECT_EQ(strip->btnSet()->currentTitle(), RemindTimeSet::RemindButton);
    advance(3);

    // 200 s before the sale the strip only says it starts soon, and a tap sets nothing.
    advance(start - 200 - 6);
    // Called directly, so the strip reflects the new time before its title is read.
    list->refreshCountDownAction();
    EXPECT_EQ(strip->btnSet()->currentTitle(), RemindTimeSet::StartsSoonButton);
    EXPECT_FALSE(strip->btnSet()->currentImage());
    ASSERT_TRUE(host().tap(strip->btnSet()));
    EXPECT_TRUE(isShowing(ComingSaleClock::StartingToast));
    EXPECT_FALSE(ComingSaleClock::hasReminder(goods));
    advance(3);

    // A running sale: the strip counts down to its end; a tap only says so.
    scrollToEnd();
    ASSERT_TRUE(waitUntil([&] { return list->isOver(); }));
    auto view = list->collectionView();
    // scrollToEnd() may stop up to 200 points short, so this goes to the very end, where the last
    // feed's running sales are.
    view->setContentOffset({0, view->contentSize().height - view->bounds().height()});
    view->layoutIfNeeded();
    std::shared_ptr<GoodsRemindCell> running;
    double now = kit::AppContext::current().now();
    for (const auto& visible : list->collectionView()->visibleCells()) {
        auto remind = std::dynamic_pointer_cast<GoodsRemindCell>(visible);
        // The strip itself must be visible, not just its cell, because it is tapped below. With
        // several matches the last one is kept.
        if (remind && double(remind->goodsModel()->publish_time) < now && host().isVisible(*remind->timeSet())) {
            running = remind;
        }
    }
    ASSERT_TRUE(running) << "the running sales close the list";
    running->setCountDown();
    EXPECT_EQ(running->timeSet()->lbTitle()->text(), RemindTimeSet::RunningTitle);
    EXPECT_EQ(running->timeSet()->btnSet()->currentTitle(), RemindTimeSet::SpikeButton);
    ASSERT_TRUE(host().tap(running->timeSet()->btnSet()));
    EXPECT_TRUE(isShowing(ComingSaleClock::StartedToast));
    EXPECT_EQ(running->timeSet()->btnSet()->currentTitle(), RemindTimeSet::SpikeButton) << "the cell changes nothing";
}

} // namespace

} // namespace remind_list_view_test
