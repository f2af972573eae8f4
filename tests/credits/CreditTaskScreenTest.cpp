// The credit task screen as a person uses it against the local server's accounts: the cached list
// first and after a relaunch, the rows and the page each task id opens, the sign-in streak over
// days of the app's clock, and the list of a second user after a logout.
#include "account/LoginScreenTest.h"

#include "MineView.h"
#include "credits/CreTaskInviteViewController.h"
#include "credits/CreTaskViewController.h"
#include "credits/CreditTaskViewController.h"
#include "credits/SignViewController.h"
#include "credits/TaskInputCodeViewController.h"

#include "net/state/MMUserInfoManager.h"

#include "kit/base/Settings.h"
#include "kit/ui/TableView.h"

#include <nlohmann/json.hpp>

namespace credit_task_screen_test {

namespace {

// Path of the list request, used to hold back its reply while a cached list is being tested.
constexpr const char* TaskList = "ScoreTask/getTaskList";

// Drives the real screen inside the app's navigation: a test logs in or archives a list, opens the
// screen, then taps rows and reads the texts on display. A list can come from the archive at once
// or from the server a little later, so tests wait for texts that need a reply and check the
// cached ones directly. Restarts, the app's clock and a stopped server are used to tell the two
// sources apart.
class CreditTaskScreenTest : public account_tests::LoginScreenTest {
protected:
    // Returns once the login has been announced, so a screen opened afterwards belongs to a
    // logged-in user.
    void logInByEmail() {
        MMUserInfoManager::sharedPaser()->zorvaLoginWithEmail("xiaoman@example.com", "secret88", false);
        ASSERT_TRUE(waitForPost("OpenUserInfo YES"));
    }
    std::shared_ptr<CreditTaskViewController> open() {
        auto screen = std::make_shared<CreditTaskViewController>();
        appNav()->pushViewController(screen, true);
        transition();
        return screen;
    }
    void back() {
        appNav()->popViewController(true);
        transition();
    }
    // Taps a row of the list and lets the push end.
    void tapRow(const std::shared_ptr<CreditTaskViewController>& screen, kit::ui::IndexPath row) {
        ASSERT_TRUE(host().tap(screen->tableView()->cellForRow(row)));
        transition();
    }
    // One completion is needed, so done 0 reads as 0/1 and done 1 as 1/1.
    static std::shared_ptr<TaskModel> task(int64_t id, const char* title, int64_t done = 0) {
        auto record = std::make_shared<TaskModel>();
        record->taskID = id;
        record->level = 1;
        record->title = title;
        record->score = 10;
        record->allNum = 1;
        record->userNum = done;
        return record;
    }
    // Waits until the screen's list shows the sign-in row with this award and progress.
    bool waitForSignInRow(const std::string& award, const std::string& progress) {
        // Both texts must show at the same moment. They are looked for on the whole screen, which
        // lets a caller pass a header line in place of the award.
        return waitUntil([&] { return isShowing(award) && isShowing(progress); });
    }
};

TEST_F(CreditTaskScreenTest, TheReplyFillsHeaderAndListAndTheCacheShowsAfterARelaunch) {
    logInByEmail();
    auto screen = open();
    ASSERT_TRUE(waitForSignInRow("+5积分", "0/1"));
    EXPECT_TRUE(isShowing("120分"));
    EXPECT_TRUE(isShowing("今日已获得0积分"));
    EXPECT_TRUE(isShowing("今日积分任务"));
    EXPECT_EQ(screen->tableView()->numberOfSections(), 1) << "only the sign-in survives";
    EXPECT_EQ(screen->title(), "积分任务");

    ASSERT_TRUE(host().relaunch());
    listen();
    // Stopped before the screen opens, so the rows and the total checked next can come from
    // nowhere but the cache.
    stopServer();
    screen = open();
    EXPECT_TRUE(isShowing("每日签到")) << "the cached list";
    EXPECT_TRUE(isShowing("+5积分"));
    EXPECT_TRUE(isShowing("120分"));
    // The tip marks the point where the request has failed. The list is checked again after it,
    // since the earlier checks ran before the failure.
    ASSERT_TRUE(waitForText(CreditTaskViewController::NetworkTip));
    EXPECT_TRUE(isShowing("每日签到")) << "a failure keeps the list";
}

TEST_F(CreditTaskScreenTest, RowsOpenThePageOfTheirTaskId) {
    logInByEmail();
    auto signIn = task(1, "每日签到");
    auto invite = task(5, "邀请好友");
    auto code = task(6, "填写邀请码");
    auto detail = task(3, "完善资料");
    // Written through a throwaway controller, as the archive is shared. The two empty groups still
    // count as sections.
    CreditTaskViewController().keyedArchiverTaskArray({{signIn, invite, code, detail}, {}, {}});
    // Must come before open(): a reply from the server would replace the cached list with the
    // sign-in alone, and the other rows would be gone before they are tapped.
    holdReply(TaskList);
    auto screen = open();
    auto& table = *screen->tableView();
    ASSERT_EQ(table.numberOfSections(), 3);
    // A title row and four tasks, so task n of the group sits at row n.
    EXPECT_EQ(table.numberOfRows(0), 5);
    EXPECT_TRUE(isShowing("今日积分任务"));
    EXPECT_DOUBLE_EQ(table.rectForRow({0, 0}).height(), 55);
    EXPECT_DOUBLE_EQ(table.rectForRow({0, 1}).height(), 45);

    tapRow(screen, {0, 0});
    EXPECT_EQ(appNav()->topViewController(), screen) << "a title row opens nothing";

    tapRow(screen, {0, 1});
    // The cast gives null when another page is on top, and the assertion then stops the test
    // before the pointer is used.
    auto sign = std::dynamic_pointer_cast<SignViewController>(appNav()->topViewController());
    ASSERT_TRUE(sign);
    EXPECT_EQ(sign->taskModel()->taskID, 1);
    back();
    tapRow(screen, {0, 2});
    auto invitePage = std::dynamic_pointer_cast<CreTaskInviteViewController>(appNav()->topViewController());
    ASSERT_TRUE(invitePage);
    EXPECT_EQ(invitePage->taskModel()->taskID, 5);
    back();
    tapRow(screen, {0, 3});
    auto codePage = std::dynamic_pointer_cast<TaskInputCodeViewController>(appNav()->topViewController());
    ASSERT_TRUE(codePage);
    EXPECT_EQ(codePage->task()->taskID, 6);
    back();
    tapRow(screen, {0, 4});
    auto detailPage = std::dynamic_pointer_cast<CreTaskViewController>(appNav()->topViewController());
    ASSERT_TRUE(detailPage);
    EXPECT_EQ(detailPage->taskModel()->title, "完善资料");
    EXPECT_TRUE(isShowing("完善资料"));
    releaseReplies();
}

TEST_F(CreditTaskScreenTest, ALoggedOutUserSeesNoProgressAndATapAsksForALogin) {
    // Archived as done once, so a row that took the stored progress would read 1/1.
    CreditTaskViewController().keyedArchiverTaskArray({{task(1, "每日签到", 1)}});
    auto screen = open();
    EXPECT_TRUE(isShowing("未登录"));
    EXPECT_TRUE(isShowing("0/1"));
    EXPECT_EQ(screen->dataArray()[0][0]->userNum, 1) << "zeroed on screen only";
    tapRow(screen, {0, 1});
    // The sign-in page must not open; a non-null lav() is what the test takes as the request for a
    // login.
    EXPECT_EQ(appNav()->topViewController(), screen);
    EXPECT_TRUE(MMUserInfoManager::sharedPaser()->lav() != nullptr);
}

// The award follows the streak: 5 on the first day and 10 on the second. The third entry comes two
// days later, so a day was missed and the streak starts again at 0 with 5. The login is made once
// and has to last through the restarts.
TEST_F(CreditTaskScreenTest, TheSignInPageFollowsTheStreakFromDayToDay) {
    struct Day {
        int64_t daysLater; // the app is closed and opened again this many days after the last one
        const char* award;
        const char* button;
        // Read before signing in, so it still counts the days up to yesterday; signedLine, read
        // afterwards, is one day higher.
        const char* streakLine;
        const char* tomorrow;
        const char* signedLine;
    } days[] = {
        {0, "+5积分", "今日签到 +5", "你还没有签到,已连续签到 0 天", "明日奖励：+10积分", "你已连续签到1天，奖励5积分"},
        {1, "+10积分", "今日签到 +10", "你还没有签到,已连续签到 1 天", "明日奖励：+20积分",
         "你已连续签到2天，奖励10积分"},
        {2, "+5积分", "今日签到 +5", "你还没有签到,已连续签到 0 天", "明日奖励：+10积分", "你已连续签到1天，奖励5积分"},
    };
    logInByEmail();
    for (const Day& day : days) {
        SCOPED_TRACE(day.signedLine);
        if (day.daysLater > 0) {
            host().terminate();
            // Moved while the app is closed, so the new day is met at launch. The steps add up:
            // the third pass runs three days after the first.
            host().clock().advance(double(day.daysLater) * 86400);
            ASSERT_TRUE(host().launch());
            listen();
        }
        auto screen = open();
        // The 0/1 also shows that yesterday's completed sign-in no longer counts today.
        ASSERT_TRUE(waitForSignInRow(day.award, "0/1"));
        tapRow(screen, {0, 1});
        ASSERT_TRUE(std::dynamic_pointer_cast<SignViewController>(appNav()->topViewController()));
        EXPECT_TRUE(isShowing(day.streakLine));
        EXPECT_TRUE(isShowing(day.tomorrow));
        ASSERT_TRUE(tapText(day.button));
        ASSERT_TRUE(waitForPost("doneSignTask"));
        host().settle();
        EXPECT_TRUE(isShowing(day.signedLine));
        // Otherwise the next pass would find this day's doneSignTask and not wait for its own.
        posts.clear();
    }
}

TEST_F(CreditTaskScreenTest, ASecondUserAfterALogoutSeesTheirOwnTasks) {
    logInByEmail();
    auto screen = open();
    ASSERT_TRUE(waitForSignInRow("+5积分", "0/1"));
    // Signs in without the sign-in page while the list is open, so the list has to update by
    // itself.
    MMUserInfoManager::sharedPaser()->doTaskWithTaskID(TaskModel::SignInTask);
    ASSERT_TRUE(waitForSignInRow("今日已获得5积分", "1/1"));
    back();

    auto root = appNav()->viewControllers().front();
    MineView::initWithFrame(root->view()->bounds())->logout();
    screen = open();
    // A new screen reads the cache when it opens, so no sections means that the logout removed the
    // stored list as well.
    EXPECT_EQ(screen->tableView()->numberOfSections(), 0) << "the last user's list is gone";
    EXPECT_TRUE(isShowing("未登录"));
    // The first user's 120 plus the 5 just earned.
    EXPECT_FALSE(isShowing("125分"));

    // The second user logs in over the open screen, as the login popup does.
    MMUserInfoManager::sharedPaser()->zorvaLoginWithTel("13900139000", "pass1234", false);
    // The screen is not opened again: the login alone must bring the second user's total, and the
    // row must go to 0/1 and not to the first user's 1/1.
    ASSERT_TRUE(waitUntil([&] { return isShowing("35分"); }));
    EXPECT_TRUE(isShowing("今日已获得0积分"));
    EXPECT_FALSE(isShowing("未登录"));
    EXPECT_TRUE(isShowing("0/1"));
    EXPECT_FALSE(isShowing("1/1"));
}

} // namespace

} // namespace credit_task_screen_test
