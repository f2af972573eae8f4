// The activity lists against the local server: paging by pulling, the pages that fail or come back
// empty, the seller's list of online activities, the placeholders, a changed standing written into
// the row of its activity, and the countdowns that tick only while a list shows.
#include "ActivityListView.h"
#include "ActivityCellView.h"
#include "ActivityListCell.h"
#include "ActivityNetManager.h"
#include "NotAcView.h"
#include "StarsView.h"
#include "WsAcListController.h"

#include "MMUserInfoManager.h"
#include "widgets/DreloFooterView.h"

#include "ScreenTest.h"

#include "kit/base/AppContext.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ViewController.h"

#include <nlohmann/json.hpp>

namespace activity_list_view_test {

namespace {

// The same string finds the recorded requests and installs or holds replies, so both sides of a
// test meet on one route.
constexpr const char* ListRoute = "Weijson/getZuListForWs";

// The helpers work on `list`, so a test fills it first, through showList or by assigning it,
// before it pulls, settles or reads rows.
class ActivityListViewTest : public testing_support::ScreenTest {
protected:
    void SetUp() override {
        showScreen([] { return std::make_shared<kit::ui::ViewController>(); });
    }
    // Keys in `extra` are merged over the three basic ones at the top level, so a test can add
    // seller fields such as is_weishang or replace a default.
    static void logIn(kit::Value extra = kit::Value::object()) {
        kit::Value user = {{"uid", "8"}, {"user_sign", "s8"}, {"isActived", 1}};
        user.update(extra);
        MMUserInfoManager::sharedPaser()->storeUserInfo(user);
    }
    // A list of `status` on the screen that has its first reply.
    std::shared_ptr<ActivityListView> showList(int64_t status) {
        // The count is taken before the list exists. A test that shows several lists in turn then
        // waits for the new list's request and is not satisfied by an earlier one.
        size_t before = received(ListRoute).size();
        list = ActivityListView::initWithFrame({0, 64, 320, 504}); // under the navigation bar
        nav()->topViewController()->view()->addSubview(list);
        list->setStatus(status);
        // EXPECT is needed here because gtest's ASSERT macros work only in functions that return
        // void.
        EXPECT_TRUE(waitForRequests(ListRoute, before + 1));
        settle();
        return list;
    }
    // The order matters: first the reply has to be in, then pending screen work runs, and the
    // layout comes last so that the rows a test reads belong to the new data.
    void settle() {
        waitUntil([&] { return !list->isLoading(); });
        host().settle();
        list->tableView()->layoutIfNeeded();
    }
    // The finger pulls the list past its end, or down from its top, and lets go.
    void pull(bool down) {
        auto table = list->tableView();
        table->layoutIfNeeded();
        // The offset at which the last row touches the bottom edge. Content 4000 high in a 504
        // high table gives 3496, and content shorter than the table gives 0 instead of a negative
        // offset.
        double end = std::max(0.0, table->contentSize().height - table->bounds().height());
        table->setContentOffset({0, down ? 0 : end});
        // The drag starts at the edge, so its 150 points go beyond the content: upwards at the
        // end, downwards at the top. A failed ASSERT here leaves only this helper, and the test
        // goes on.
        ASSERT_TRUE(host().drag(table, {0, down ? 150.0 : -150.0}, 0.5));
        advance(0.5);
    }
    // Works only for a pull that must ask the server. Where no request is expected, tests use pull
    // and settle and compare the counts themselves.
    void pullAndWait(bool down) {
        size_t before = received(ListRoute).size();
        pull(down);
        ASSERT_TRUE(waitForRequests(ListRoute, before + 1));
        settle();
    }
    // Needs at least one recorded request, because back() on an empty list is undefined. A request
    // without a page reads as "".
    std::string lastPageAsked() const { return received(ListRoute).back().pair("page").value_or(""); }
    std::vector<std::string> ids() const {
        std::vector<std::string> shown;
        for (const auto& activity : list->dataSource()) {
            shown.push_back(activity->activity_id);
        }
        return shown;
    }
    // Null when the table has no cell for the row or the cell is of another class, so the row
    // should be laid out, as settle does, before its result is used.
    std::shared_ptr<ActivityListCell> row(int index) const {
        return std::dynamic_pointer_cast<ActivityListCell>(list->tableView()->cellForRow({0, index}));
    }

    std::shared_ptr<ActivityListView> list;
};

// At 40 activities a page the server's 48 fill page 1 and put 8 on page 2, which makes page 3 the
// first empty one.
TEST_F(ActivityListViewTest, PullingUpAppendsTheNextPageAndPullingDownStartsAgain) {
    logIn();
    showList(1);
    const devserver::ReceivedRequest first = received(ListRoute).back();
    // Status 1 goes out as flag 2, and user_id and ac_uid both name the logged-in user. In a
    // seller's list user_id is the seller's instead.
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{{"flag", "2"},
                                                                                     {"page", "1"},
                                                                                     {"limit", "40"},
                                                                                     {"user_id", "8"},
                                                                                     {"is_hide_not_online", "0"},
                                                                                     {"ac_uid", "8"}}) {
        EXPECT_EQ(first.pair(key), value) << key;
    }
    ASSERT_EQ(list->dataSource().size(), 40u);
    EXPECT_TRUE(isShowing("小鹿的红包活动 #9001"));
    EXPECT_TRUE(isShowing("阿青的红包活动 #9002"));
    EXPECT_FALSE(isShowing("阿青的红包活动 #9004")) << "the server lists no activity before it is online";

    pullAndWait(false);
    EXPECT_EQ(lastPageAsked(), "2");
    EXPECT_EQ(list->dataSource().size(), 48u);

    pullAndWait(false);
    EXPECT_EQ(lastPageAsked(), "3");
    EXPECT_EQ(list->dataSource().size(), 48u) << "an empty page adds nothing";
    EXPECT_FALSE(isShowing("哎呀，网络不给力，稍后试试吧")) << "the server's \"no more\" is no failure";
    // Counted after the empty third page, so an equal count later proves that the next pull sent
    // nothing.
    size_t asked = received(ListRoute).size();
    pull(false);
    settle();
    EXPECT_EQ(received(ListRoute).size(), asked) << "after the last page the list has ended until a reload";

    pullAndWait(true);
    EXPECT_EQ(lastPageAsked(), "1");
    EXPECT_EQ(list->dataSource().size(), 40u) << "page 1 replaces the rows";
}

TEST_F(ActivityListViewTest, AFailedPageIsAskedAgainAndOnlyOnePageIsOnItsWay) {
    logIn();
    showList(1);
    stopServer();
    pull(false);
    settle();
    // The page number must fall back to 1 after the failure. If it stayed at 2, the next pull
    // would ask for page 3 and the rows of page 2 would be skipped.
    EXPECT_EQ(list->page(), 1);
    EXPECT_EQ(list->dataSource().size(), 40u) << "the rows stay";

    restartServer();
    // Holding the reply keeps page 2 under way for as long as the test needs to try a second pull.
    holdReply(ListRoute);
    size_t before = received(ListRoute).size();
    pull(false);
    ASSERT_TRUE(waitForRequests(ListRoute, before + 1));
    EXPECT_EQ(lastPageAsked(), "2");
    // The footer's refresh callback is called directly, so the list's own check is tested without
    // depending on the gesture.
    list->refreshViewBeginRefreshing(*list->footer());
    advance(0.5);
    EXPECT_EQ(list->page(), 2) << "a second pull up while a page is on its way asks for nothing";
    releaseReplies();
    settle();
    EXPECT_EQ(received(ListRoute).size(), before + 1);
}

TEST_F(ActivityListViewTest, AFirstLoadThatCannotReachTheServerShowsTheTipAndNoPlaceholder) {
    logIn();
    stopServer();
    // Built by hand because showList expects a request to arrive, and none can while the server is
    // stopped.
    list = ActivityListView::initWithFrame({0, 64, 320, 504});
    nav()->topViewController()->view()->addSubview(list);
    list->setStatus(0);
    settle();
    EXPECT_TRUE(isShowing("哎呀，网络不给力，稍后试试吧"));
    EXPECT_FALSE(list->shownPlaceholder()) << "nobody said there are no activities";
    EXPECT_FALSE(isShowing("现在暂时还没有活动"));

    restartServer();
    pullAndWait(true);
    EXPECT_EQ(list->dataSource().size(), 40u);
    EXPECT_FALSE(list->shownPlaceholder());
}

TEST_F(ActivityListViewTest, ASellersListShowsOnlyActivitiesAlreadyOnline) {
    logIn();
    auto screen = std::make_shared<WsAcListController>();
    screen->setUid("502");
    // The title's number comes from this value and not from the rows: it says 2 although only one
    // activity is listed.
    screen->setAc_count(2);
    nav()->pushViewController(screen, false);
    ASSERT_TRUE(waitForRequests(ListRoute));
    list = screen->acList_view();
    settle();
    EXPECT_EQ(screen->title(), "Ta发布的2次活动");
    EXPECT_EQ(received(ListRoute).back().pair("flag"), "3");
    EXPECT_EQ(received(ListRoute).back().pair("user_id"), "502");
    EXPECT_EQ(ids(), std::vector<std::string>{"9002"}) << "9004 goes online in an hour";
    EXPECT_EQ(list->tableView()->rectForRow({0, 0}).height(), 100);
    EXPECT_FALSE(isShowing("预览红包活动")) << "another seller's rows have no own buttons";
}

TEST_F(ActivityListViewTest, TheUsersOwnRowsOfferPreviewAndDetail) {
    logIn();
    // zu_ws_uid 8 is the logged-in uid, which makes the row the user's own. It is 130 high, 30
    // more than another seller's row, and has two buttons.
    setApiReply(ListRoute, devserver::envelope(0, "", R"([{"id": 9003, "ac_ids": 7003, "zu_ws_uid": 8,
        "ws_nick_name": "我", "start_time": 1797000000, "is_over": 1, "avg_score": 4}])"));
    showList(2);
    EXPECT_EQ(list->tableView()->rectForRow({0, 0}).height(), 130);
    EXPECT_TRUE(isShowing("预览红包活动"));
    EXPECT_TRUE(isShowing("查看活动详情"));
    EXPECT_TRUE(isShowing("（4 分）"));
}

TEST_F(ActivityListViewTest, AnEmptyListShowsThePlaceholderItsCreatorExpects) {
    struct Case {
        const char* name;
        int64_t status;
        kit::Value user;
        bool placeholder;
        double height;
    };
    // The height is compared only where a placeholder is expected, so the zeros are never read. A
    // member who may publish gets 464, which is 40 less than the full 504.
    const Case cases[] = {
        {"in progress", 0, kit::Value::object(), true, 504},
        {"own list of a member who may publish",
         2,
         {{"is_weishang", 1}, {"weishang_info", {{"is_fabu_ac", 1}}}},
         true,
         464},
        {"own list of a member who may not",
         2,
         {{"is_weishang", 1}, {"weishang_info", {{"is_fabu_ac", nullptr}}}},
         false,
         0},
        {"own list of another user", 2, {{"is_weishang", 0}}, false, 0},
    };
    // An error number with an empty array stands for "nothing there" and must lead to the
    // placeholder rules, not to a failure.
    setApiReply(ListRoute, devserver::envelope(9001, "没有更多活动了", "[]"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logIn(c.user);
        showList(c.status);
        auto placeholder = list->shownPlaceholder();
        EXPECT_EQ(placeholder != nullptr, c.placeholder);
        if (placeholder) {
            EXPECT_TRUE(isShowing("现在暂时还没有活动"));
            EXPECT_EQ(placeholder->frame().height(), c.height);
        }
        // Without this the former list would stay on screen, and its placeholder text could
        // satisfy isShowing for the next case.
        list->removeFromSuperview();
    }

    logIn();
    showList(0);
    ASSERT_TRUE(list->shownPlaceholder());
    setApiReply(ListRoute, devserver::envelope(0, "", R"([{"id": 1, "ac_ids": 2, "zu_ws_uid": 3}])"));
    pullAndWait(true);
    EXPECT_FALSE(list->shownPlaceholder()) << "rows that arrive are not hidden behind the placeholder";
}

TEST_F(ActivityListViewTest, AJoinIsWrittenIntoTheRowOfItsActivityEvenAfterAReload) {
    logIn();
    showList(1);
    ASSERT_EQ(row(0)->acModel()->activity_id, "9001");
    ASSERT_TRUE(host().tap(row(0)));
    ASSERT_TRUE(list->indexPath());
    EXPECT_EQ(list->indexPath()->row, 0);

    // The list reloads in another order before the join comes back.
    auto entries = kit::Value::parse(R"([{"id": 9002, "ac_ids": 7002, "zu_ws_uid": 502, "ws_nick_name": "阿青"},
        {"id": 9001, "ac_ids": 7001, "zu_ws_uid": 501, "ws_nick_name": "小鹿"}])");
    setApiReply(ListRoute, devserver::envelope(0, "", entries.dump()));
    pullAndWait(true);
    ASSERT_EQ(ids(), (std::vector<std::string>{"9002", "9001"}));

    // The tap stored row 0, but 9001 is in row 1 since the reload. The join therefore has to find
    // its row by id, not by the stored place.
    ActivityNetManager::sharedManager()->userJoinEventWithAcId("9001", "123456");
    ASSERT_TRUE(waitUntil([&] { return list->dataSource()[1]->status == WSActivityModel::StatusJoined; }));
    host().settle();
    EXPECT_EQ(list->dataSource()[0]->status, WSActivityModel::StatusOpen) << "the row now at the tapped place";
    EXPECT_EQ(row(1)->cellView()->status_label()->text(), "进行中");

    // A code names its activity by ac_ids, here 7001, while the join used the id 9001. Both must
    // lead to the same row.
    ActivityNetManager::sharedManager()->inputCodeWithAcid("7001", "86");
    ASSERT_TRUE(waitUntil([&] { return list->dataSource()[1]->status == WSActivityModel::StatusCompleted; }));
}

TEST_F(ActivityListViewTest, TappingAnEndedActivitysRatingSelectsItsRowLikeTheRestOfTheRow) {
    logIn();
    showList(1);
    ASSERT_EQ(row(2)->acModel()->activity_id, "9003");
    auto stars = row(2)->cellView()->starView();
    ASSERT_TRUE(stars && host().isVisible(*stars));
    // The stars lie inside the cell and could swallow the touch. The tap has to reach the row all
    // the same.
    ASSERT_TRUE(host().tap(stars));
    ASSERT_TRUE(list->indexPath()) << "the row opens the activity's preview";
    EXPECT_EQ(list->indexPath()->row, 2);
}

TEST_F(ActivityListViewTest, CountdownsTickOnlyWhileTheListShows) {
    logIn();
    showList(1);
    auto card = row(0)->cellView();
    EXPECT_EQ(card->countdownLabel()->text(), "距离开抢还剩 00:30:00");
    advance(2);
    EXPECT_EQ(card->countdownLabel()->text(), "距离开抢还剩 00:29:58");
    EXPECT_TRUE(list->isCountingDown());

    list->removeFromSuperview();
    EXPECT_FALSE(list->isCountingDown());
    advance(2);
    EXPECT_EQ(card->countdownLabel()->text(), "距离开抢还剩 00:29:58");
    nav()->topViewController()->view()->addSubview(list);
    // Nothing advances the clock between adding the list and this check, so the label must be
    // brought up to date while the list is added: 30:00 less the 4 seconds passed.
    EXPECT_EQ(card->countdownLabel()->text(), "距离开抢还剩 00:29:56") << "a list back on screen catches up at once";

    list->removeFromSuperview();
    std::weak_ptr<ActivityListView> gone = list;
    list.reset();
    // The card is a strong reference into the list's views and is dropped too, so that only the
    // code under test could still keep the list alive.
    card.reset();
    advance(2);
    EXPECT_TRUE(gone.expired()) << "nothing keeps a dropped list alive";
}

} // namespace

} // namespace activity_list_view_test
