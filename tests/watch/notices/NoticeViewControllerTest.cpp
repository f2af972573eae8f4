// The advance-notice screen as a person uses it on the manual clock: the day's slots marked past,
// current, next and later by the time, the current slot open with its shops, the countdown to the
// next slot and the server asked again at its end, the slot alarm, opening and closing slots, a
// shop's goods, a slot's goods feed, and a failed or unusable answer.
#include "NoticeScreenFixture.h"

#include "feeds/footprints/GoodsListViewController.h"
#include "store/FootprintsModel.h"
#include "store/MMDBManager.h"
#include "store/MMJsonPaserManager.h"
#include "store/ShopModel.h"
#include "store/StoredCurrentUser.h"
#include "watch/notices/NoticeCell.h"
#include "watch/notices/NoticeCellView.h"
#include "watch/notices/NoticeFeedListViewController.h"
#include "watch/notices/NoticeLook.h"
#include "watch/reminders/MMLocalNotificationManager.h"
#include "widgets/DreloHeaderView.h"
#include "widgets/HasNotNewGoodsView.h"

#include "kit/base/AppContext.h"
#include "kit/base/Dates.h"
#include "kit/base/Settings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace notice_view_controller_test {

namespace {

using namespace notice_tests;
using namespace notice_look;

// Runs the advance-notice screen on a clock the test sets, with the server's own day of slots or
// an answer the test puts in its place. A test launches the app, opens the screen through the
// fixture and waits for the answer; after that it moves the clock, taps or pulls down, and
// compares the slots' statuses, the open slot and the section headers. Waits after a pull name the
// total number of slot requests so far, so the opening is the first and each later refresh raises
// the number by one. An answer made up by the test has to be set before the request it is meant
// for.
class NoticeViewControllerTest : public NoticeScreenFixture {};

TEST_F(NoticeViewControllerTest, SlotsTakeTheirStatusFromTheClock) {
    struct Case {
        double time;
        std::vector<int32_t> statuses;
        int64_t openHour; // -1: no slot open
    };
    // A slot opens at ten past its hour, and its status depends on that moment: at 10:05 the slot
    // of 8 is still the current one, at 10:15 the slot of 10 has taken over.
    const std::vector<Case> cases{
        // Before ten past the hour the slot of the hour is still ahead and counts down.
        {at(10, 5), {Current, Next, Later, Later, Later, Later}, 8},
        {at(10, 15), {Past, Current, Next, Later, Later, Later}, 10},
        // Every slot has begun: the last one is current and none comes next.
        {at(21, 0), {Past, Past, Past, Past, Past, Current}, 20},
        // None has begun yet: the first one counts down and none is open.
        {at(7, 30), {Next, Later, Later, Later, Later, Later}, -1},
    };
    for (const Case& c : cases) {
        // Each case launches the app anew. openNotices() counts the requests already recorded and
        // waits for one more, so an earlier case cannot satisfy the wait.
        startAt(c.time);
        auto screen = openNotices();
        SCOPED_TRACE(kit::formatDate(c.time, "HH:mm"));
        EXPECT_EQ(statuses(*screen), c.statuses);
        if (c.openHour < 0) {
            EXPECT_FALSE(screen->curOpenNotice());
            // With no slot open the section index is the number of slots, 6, one past the last
            // valid section, and must not be used to reach a header or row.
            EXPECT_EQ(screen->rightSection(), int64_t(DayHours.size()));
        } else {
            ASSERT_TRUE(screen->curOpenNotice());
            EXPECT_EQ(screen->curOpenNotice()->hour, c.openHour);
            int section = sectionOfHour(*screen, c.openHour);
            EXPECT_EQ(screen->rightSection(), section);
            // An open slot has exactly one row, which holds all its shops; a closed slot has none.
            EXPECT_EQ(screen->tableView()->numberOfRows(section), 1);
            for (const auto& shop : screen->curOpenNotice()->subsAnnounce) {
                EXPECT_EQ(shop->timeStatus, Current) << "shops take their slot's status";
            }
        }
    }
}

TEST_F(NoticeViewControllerTest, ASlotTheServerReportsBegunCountsAsBegunBeforeItsHour) {
    // Both slots start after the test's 8:00, at 9:00 and 10:00, so only the reported status 1 can
    // make the first one current. The second leaves out its count and shops, which the screen has
    // to accept.
    setApiReply(NoticeRoute, R"({"errno": 0, "errmsg": "", "data": [
        {"hour": 9, "title": "九点场", "status": 1, "start_time": 1797037200, "stop_time": 1797044400, "count": 3,
         "activitys": [{"goods_num": 3, "shop_name": "天猫", "activity_name": "早市", "shop_id": 337590}]},
        {"hour": 10, "title": "十点场", "status": 0, "start_time": 1797040800, "stop_time": 1797048000}]})");
    startAt(at(8, 0));
    auto screen = openNotices();
    EXPECT_EQ(statuses(*screen), (std::vector<int32_t>{Current, Next}));
    // A shop line shows the shop's name and the activity's name joined without a space.
    EXPECT_TRUE(isShowing("天猫早市"));
    auto next = headerOf(*screen, 1);
    ASSERT_TRUE(next);
    // From 8:00 to the opening at ten past ten are 130 minutes, shown as 2 hours and 10 minutes.
    // Counting to the slot's start_time would give 2 hours.
    EXPECT_EQ(next->timeDownLabel()->text(), "2时10分") << "counting down to 10:10";
}

TEST_F(NoticeViewControllerTest, TheCountdownsEndAsksAgainAndShowsTheOpenedSlotAsPastUntilTheNextRefresh) {
    // Ten seconds before the slot of 10 opens, so the first step of one second leaves 9 and the
    // next step of nine reaches the end.
    startAt(at(10, 9, 50));
    auto screen = openNotices();
    ASSERT_EQ(statuses(*screen), (std::vector<int32_t>{Current, Next, Later, Later, Later, Later}));
    ASSERT_TRUE(screen->countDownSection());
    advance(1);
    EXPECT_EQ(screen->countDownSection()->timeDownLabel()->text(), "0分09秒");
    // The ticks themselves ask nothing of the server; only the end of the countdown does.
    EXPECT_EQ(received(NoticeRoute).size(), 1u);

    advance(9);
    waitForAnswer(*screen, 2);
    auto asked = received(NoticeRoute).back();
    EXPECT_EQ(asked.pair("day_time"), std::to_string(int64_t(at(12, 0))));
    // The slot of 10 has just opened, yet it is marked past for this one reload while still being
    // the open one. The pull-down further on marks it current by the ordinary rule.
    EXPECT_EQ(statuses(*screen), (std::vector<int32_t>{Past, Past, Next, Later, Later, Later}));
    ASSERT_TRUE(screen->curOpenNotice());
    EXPECT_EQ(screen->curOpenNotice()->hour, 10) << "the slot that just opened stays open";
    // The mark must be gone after the reload it was meant for, or the next refresh would show the
    // slot as past again.
    EXPECT_FALSE(screen->markHour()) << "the mark lasts one reload";

    screen->header()->beginRefreshing();
    // The third request in all: the opening, the end of the countdown and this pull.
    waitForAnswer(*screen, 3);
    EXPECT_EQ(statuses(*screen), (std::vector<int32_t>{Past, Current, Next, Later, Later, Later}));
    EXPECT_EQ(screen->header()->state(), DreloBaseView::StateNormal);
}

TEST_F(NoticeViewControllerTest, TheAlarmShowsWhatTheReminderManagerKeeps) {
    startAt(at(10, 15));
    // The alarm for 12 is stored before the screen opens, so the header has to read it when it is
    // first built.
    kit::AppContext::current().settings().setObject(MMLocalNotificationManager::LocationNotificationsSetting,
                                                    kit::Value::array({12}));
    auto screen = openNotices();
    int section = sectionOfHour(*screen, 12);
    auto header = headerOf(*screen, section);
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->showsAlarmOn());

    ASSERT_TRUE(host().tap(header->timeView()));
    EXPECT_TRUE(isShowing("12点场闹铃已取消"));
    EXPECT_FALSE(MMLocalNotificationManager::existLocalNotificationWithHour(12));
    EXPECT_FALSE(header->showsAlarmOn());
    // The next tap brings up a box with the same text, so the first one has to be gone, or it
    // would satisfy that later check.
    advance(2.1);
    EXPECT_FALSE(screen->view()->viewWithTag(NoticeViewController::PromViewTag)) << "the box fades away";

    // Turning an alarm on is asked of the reminder manager, which keeps no slot alarm: the screen
    // shows that answer rather than what was asked.
    ASSERT_TRUE(host().tap(header->timeView()));
    EXPECT_TRUE(isShowing("12点场闹铃已取消"));
    EXPECT_FALSE(header->showsAlarmOn());
}

TEST_F(NoticeViewControllerTest, TitleTapsOpenAndCloseSlotsAndAShopOpensItsGoods) {
    startAt(at(10, 15));
    auto screen = openNotices();
    int ten = sectionOfHour(*screen, 10);
    int twelve = sectionOfHour(*screen, 12);
    EXPECT_TRUE(isShowing("天猫羽绒服品牌日"));
    EXPECT_TRUE(isShowing("淘宝暖冬家居节"));

    // A tap on the title of the open slot closes it and opens no other, so the screen is left
    // without an open slot.
    ASSERT_TRUE(host().tap(headerOf(*screen, ten)->shopControl()));
    EXPECT_EQ(screen->tableView()->numberOfRows(ten), 0) << "the open slot closes";
    EXPECT_FALSE(screen->curOpenNotice());

    ASSERT_TRUE(host().tap(headerOf(*screen, twelve)->shopControl()));
    EXPECT_EQ(screen->tableView()->numberOfRows(twelve), 1);
    // This tap changes two sections at once: the row of 12 goes and the row of 10 comes.
    ASSERT_TRUE(host().tap(headerOf(*screen, ten)->shopControl()));
    EXPECT_EQ(screen->tableView()->numberOfRows(twelve), 0) << "opening another slot closes the first";
    EXPECT_EQ(screen->tableView()->numberOfRows(ten), 1);
    // The table reports here if its row changes did not match the rows the screen then counted,
    // which the row numbers alone would not reveal.
    EXPECT_TRUE(screen->tableView()->lastUpdateError().empty()) << screen->tableView()->lastUpdateError();

    // The reopened row gets its cell only through a layout, and cellForRow() is asked for it next.
    screen->tableView()->layoutIfNeeded();
    auto row = std::dynamic_pointer_cast<NoticeCell>(screen->tableView()->cellForRow({ten, 0}));
    ASSERT_TRUE(row);
    auto lines = row->shopLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]->numLabel()->text(), "8") << "the slot's goods of the shop's mall";
    auto known = ShopModel::initShop();
    known->shopID = 441981;
    known->shopName = "淘宝";
    // The shop is stored under the id of the line about to be tapped, 441981, and the page that
    // opens must carry that same id.
    MMDBManager::sharedManager()->insertShopArray({known});
    ASSERT_TRUE(host().tap(lines[1]));
    // Closing and reopening the slot must not cost its shops the status they took from it.
    EXPECT_EQ(lines[1]->subNotice()->timeStatus, Current);
    transition();
    auto shop = std::dynamic_pointer_cast<GoodsListViewController>(appNav()->topViewController());
    ASSERT_TRUE(shop);
    ASSERT_TRUE(shop->fpModel());
    EXPECT_EQ(shop->fpModel()->fpCat, 2);
    EXPECT_EQ(shop->fpModel()->fpID, 441981);
}

TEST_F(NoticeViewControllerTest, TheOpenSlotIsScrolledToWithItsHeaderInSightHoweverManyShopsItLists) {
    // Enough shop lines to make the day taller than the screen, the open slot among the later ones.
    nlohmann::json shops = nlohmann::json::array();
    // Every slot gets the same twelve shops, but only the open slot shows them, so its own row is
    // what makes the list outgrow the screen.
    for (int line = 0; line < 12; ++line) {
        shops.push_back({{"goods_num", 2},
                         {"shop_name", "店" + std::to_string(line)},
                         {"activity_name", "专场"},
                         {"shop_id", 900 + line}});
    }
    nlohmann::json slots = nlohmann::json::array();
    for (int hour : {8, 10, 12, 14, 16, 20}) {
        slots.push_back({{"hour", hour},
                         {"title", std::to_string(hour) + "点场"},
                         {"status", hour <= 14 ? 1 : 0},
                         {"start_time", int64_t(at(hour, 0))},
                         {"stop_time", int64_t(at(hour + 2, 0))},
                         {"count", 24},
                         {"activitys", shops}});
    }
    setApiReply(NoticeRoute, nlohmann::json{{"errno", 0}, {"errmsg", ""}, {"data", slots}}.dump());
    // Ten minutes after the slot of 14 opened, so it is the current one and opens by itself. It is
    // the fourth section, with three headers above it to scroll past.
    startAt(at(14, 20));
    auto screen = openNotices();
    int open = sectionOfHour(*screen, 14);
    ASSERT_EQ(screen->rightSection(), open);
    auto table = screen->tableView();
    // The scroll is animated and moves only as the clock does; without this step the list would be
    // measured on its way.
    advance(1); // the list glides there
    table->layoutIfNeeded();
    // A list that fits the screen has nothing to scroll, and the position checks below would say
    // nothing about the gliding.
    ASSERT_GT(table->contentSize().height, table->bounds().height()) << "the day outgrows the screen";
    // The bounds of a scrolling view start at its scroll offset, so they can be compared directly
    // with the header's place in the content.
    kit::ui::Rect shown = table->bounds();
    kit::ui::Rect header = table->rectForHeader(open);
    EXPECT_GE(header.minY(), shown.minY()) << "the open slot's time, title and count are in sight";
    EXPECT_LT(header.minY(), shown.minY() + 1) << "at the top of the list";
    EXPECT_TRUE(isShowing("14点场"));
}

TEST_F(NoticeViewControllerTest, TheCountAreaOpensTheGoodsOfASlotThatHasGoods) {
    startAt(at(10, 15));
    auto screen = openNotices();
    auto later = headerOf(*screen, sectionOfHour(*screen, 14));
    ASSERT_TRUE(later);
    EXPECT_FALSE(later->label()->isHidden()) << "a later slot shows its mark";
    ASSERT_TRUE(host().tap(later->countControl()));
    // The time of a page change is let pass even though none is expected, so that a page opened by
    // mistake would be on top by the next check.
    transition();
    EXPECT_EQ(appNav()->topViewController(), screen) << "a slot without goods opens nothing";

    auto current = headerOf(*screen, sectionOfHour(*screen, 10));
    // The same label serves two purposes: it shows the remaining time in the slot that counts down
    // and the number of goods in the current one.
    EXPECT_EQ(current->timeDownLabel()->text(), "36") << "the goods whose sale starts in the slot";
    ASSERT_TRUE(host().tap(current->countControl()));
    transition();
    auto feed = std::dynamic_pointer_cast<NoticeFeedListViewController>(appNav()->topViewController());
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->curNotice()->hour, 10);
    EXPECT_TRUE(isShowing("10:10场抢购"));
}

TEST_F(NoticeViewControllerTest, AFailedOrUnusableAnswerKeepsTheSlots) {
    startAt(at(10, 15));
    auto screen = openNotices();
    ASSERT_EQ(screen->noticeArray().size(), DayHours.size());

    // The data here is a single object where a list is expected, so the answer is well-formed JSON
    // but has no slots to read.
    setApiReply(NoticeRoute, R"({"errno": 0, "data": {"hour": 9}})");
    screen->header()->beginRefreshing();
    waitForAnswer(*screen, 2);
    EXPECT_EQ(screen->noticeArray().size(), DayHours.size()) << "data that is no list changes nothing";
    EXPECT_EQ(screen->header()->state(), DreloBaseView::StateNormal);

    // An entry that is no object is left out; "errno" is not looked at.
    setApiReply(NoticeRoute, R"({"errno": 3, "data": [7, {"hour": 8, "title": "早鸟场"}, "x", {"hour": 22}]})");
    screen->header()->beginRefreshing();
    waitForAnswer(*screen, 3);
    // Of the four entries the number and the text are dropped, leaving the hours 8 and 22. The
    // slot of 22 stays although it has nothing but its hour.
    ASSERT_EQ(screen->noticeArray().size(), 2u);
    EXPECT_EQ(screen->noticeArray()[1]->hour, 22);
    EXPECT_EQ(MMJsonPaserManager::sharedPaser()->noticeArray().size(), 2u) << "the mapper shares the screen's list";

    stopServer();
    screen->header()->beginRefreshing();
    // A stopped server records no request, so waitForAnswer() could not be used; the end of the
    // request is awaited directly.
    ASSERT_TRUE(waitUntil([&] { return !screen->isRequesting(); }));
    EXPECT_TRUE(isShowing(NoticeViewController::NetTip));
    EXPECT_EQ(screen->noticeArray().size(), 2u);
    EXPECT_EQ(screen->header()->state(), DreloBaseView::StateNormal);
}

// The answer to a pull-down sent before a logout is dropped: the pull-down ends as after a failure
// and the next one asks again.
TEST_F(NoticeViewControllerTest, APullDownAnsweredAfterALogoutStopsSpinningAndCanPullAgain) {
    startAt(at(10, 15));
    // Someone has to be logged in when the request is sent, so that removing the user later
    // changes who is asking.
    storeCurrentUser({{"uid", 10001}, {"isActived", true}, {"user_sign", "a3f1c9d27e4b8f60"}});
    auto screen = openNotices();
    ASSERT_EQ(screen->noticeArray().size(), DayHours.size());

    holdReply(NoticeRoute);
    screen->header()->beginRefreshing();
    // The logout must fall between the request and its answer, so the request has to reach the
    // server, where its reply is held, before the user is removed.
    ASSERT_TRUE(waitForRequests(NoticeRoute, 2));
    kit::AppContext::current().settings().removeObjectForKey("CurrentUser");
    // One slot against the six on screen makes it visible which answer was used: the count stays
    // at 6 after the dropped one and becomes 1 after the next pull.
    setApiReply(NoticeRoute, R"({"errno": 0, "data": [{"hour": 8, "title": "早鸟场"}]})");
    releaseReplies();
    ASSERT_TRUE(waitUntil([&] { return !screen->isRequesting(); }));
    EXPECT_EQ(screen->header()->state(), DreloBaseView::StateNormal);
    EXPECT_EQ(screen->noticeArray().size(), DayHours.size()) << "nothing of the dropped answer is used";

    // This pull works only if the dropped answer has ended the first one completely, both the
    // request and the header's spinning.
    screen->header()->beginRefreshing();
    waitForAnswer(*screen, 3);
    EXPECT_EQ(screen->noticeArray().size(), 1u);
}

} // namespace

} // namespace notice_view_controller_test
