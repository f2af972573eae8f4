// The older credit page as a person uses it: its reading of the task list against a table of
// replies, the header logged in and out with the stored summary, the rows and the pages they open,
// and an exchange in the older gift mall lowering the credits it shows.
#include "account/LoginScreenTest.h"

#include "credits/CreditHeaderView.h"
#include "credits/CreditMallView.h"
#include "credits/CreditTaskViewController.h"
#include "credits/IntExcViewController.h"
#include "credits/InteGoodsViewController.h"
#include "credits/IntegralMallViewController.h"
#include "credits/MyCreSectionCell.h"
#include "credits/MyCreditView.h"
#include "credits/TaskAttViewController.h"

#include "net/state/MMUserInfoManager.h"

#include "kit/base/Settings.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"

#include <nlohmann/json.hpp>

namespace my_credit_view_test {

namespace {

constexpr const char* TaskList = "ScoreTask/getTaskList";
constexpr const char* GiftList = "ScoreTask/getRewardGiftList";

class MyCreditViewTest : public account_tests::LoginScreenTest {
protected:
    void logIn() {
        MMUserInfoManager::sharedPaser()->zorvaLoginWithEmail("xiaoman@example.com", "secret88", false);
        ASSERT_TRUE(waitForPost("OpenUserInfo YES"));
    }
    // The page on the root screen, as the root screen shows its pages.
    std::shared_ptr<MyCreditView> show() {
        // The page is a view and not a screen of its own, so it is placed on the root screen with
        // the same bounds.
        auto root = appNav()->viewControllers().front();
        auto page = MyCreditView::initWithFrame(root->view()->bounds());
        root->view()->addSubview(page);
        return page;
    }
    // The task with id 1, which is the one the page keeps from the server's list; `done` sets how
    // many completions it has.
    static std::shared_ptr<TaskModel> signInTask(int64_t done = 0) {
        auto task = std::make_shared<TaskModel>();
        task->taskID = 1;
        task->level = 1;
        task->title = "每日签到";
        task->allNum = 1;
        task->userNum = done;
        return task;
    }
    // The same setting that other tests here write by its name, "UserScore". It is null until
    // something has been stored, which the first test waits on.
    static kit::Value storedScores() {
        return kit::AppContext::current().settings().objectForKey(CreditTaskViewController::ScoreSetting);
    }
    // An entry as the server sends it, not a TaskModel, with one completion out of one.
    static nlohmann::json task(int64_t id, int64_t level) {
        return {{"task_id", id}, {"level", level}, {"task_title", "任务" + std::to_string(id)},
                {"score", 5},    {"total_num", 1}, {"finish_num", 1}};
    }
    // The titles of each section's title row.
    static std::vector<std::string> sectionTitles(MyCreditView& page) {
        std::vector<std::string> titles;
        auto& table = *page.tableView();
        for (int section = 0; section < table.numberOfSections(); ++section) {
            titles.push_back(
                std::dynamic_pointer_cast<MyCreSectionCell>(page.cellForRow(table, {section, 0}))->title());
        }
        return titles;
    }
    // Null when the top screen is of another type, so one check covers both that a page opened and
    // which one.
    template <class Page> std::shared_ptr<Page> top() const {
        return std::dynamic_pointer_cast<Page>(appNav()->topViewController());
    }
};

TEST_F(MyCreditViewTest, TheListReplyIsReadAgainstItsTable) {
    // The stored scores are, in order, total_score, nowdaycanget and now_day_score, and a figure
    // not sent becomes 0. In the first case two level 1 tasks arrive but one stays, the one with
    // id 1; without it the section is there but empty. Empty titles mean that the reply has no
    // list, so titles and archive are not checked.
    struct Case {
        const char* name;
        nlohmann::json data;
        kit::Value scores; // "UserScore" afterwards; null: left as it was
        std::vector<size_t> sectionSizes;
        std::vector<std::string> titles;
    } cases[] = {
        {"level 1 tasks only",
         {{"total_score", 120}, {"nowdaycanget", 5}, {"now_day_score", 10}, {"task_list", {task(1, 1), task(2, 1)}}},
         kit::Value::array({120, 5, 10}),
         {1},
         {"今日积分任务"}},
        {"a level 3 task adds two empty sections",
         {{"total_score", 8}, {"task_list", {task(1, 1), task(4, 3), task(7, 2)}}},
         kit::Value::array({8, 0, 0}),
         {1, 0, 0},
         {"今日积分任务", "特殊积分奖励", ""}},
        {"no sign-in task",
         {{"total_score", 8}, {"task_list", {task(2, 1)}}},
         kit::Value::array({8, 0, 0}),
         {0},
         {"今日积分任务"}},
        {"no list keeps the rows", {{"total_score", 3}, {"nowdaycanget", 2}}, kit::Value::array({3, 2, 0}), {2}, {}},
        {"a null total keeps the held one",
         {{"total_score", nullptr}, {"now_day_score", "4"}},
         kit::Value::array({0, 0, 4}),
         {2},
         {}},
    };
    for (const Case& c : cases) {
        // Removed for each case, so the wait below ends on this reply's figures and the held total
        // starts from 0.
        kit::AppContext::current().settings().removeObjectForKey(CreditTaskViewController::ScoreSetting);
        // Two tasks are archived because no reply in the table leaves two. A section of 2
        // therefore means that the old rows were kept.
        CreditTaskViewController::keyedArchiverTaskArray({{signInTask(), signInTask()}});
        setApiReply(TaskList, devserver::envelope(0, "", c.data.dump()));
        // The count goes on over all cases, so each one waits for one more than it found.
        size_t asked = received(TaskList).size();
        // Creating the page is enough to send the request; it need not be on screen.
        auto page = MyCreditView::initWithFrame({0, 0, 320, 548});
        ASSERT_TRUE(waitForRequests(TaskList, asked + 1)) << c.name;
        // The stored summary is the sign that the reply has been read, so the rows can be compared
        // after it.
        ASSERT_TRUE(waitUntil([&] { return !storedScores().is_null(); })) << c.name;
        EXPECT_EQ(storedScores(), c.scores) << c.name;
        std::vector<size_t> sizes;
        for (const auto& group : page->dataArray()) {
            sizes.push_back(group.size());
        }
        EXPECT_EQ(sizes, c.sectionSizes) << c.name;
        if (!c.titles.empty()) {
            EXPECT_EQ(sectionTitles(*page), c.titles) << c.name;
            // The sections are written back to the archive too, empty ones included, so that the
            // next page starts from them.
            EXPECT_EQ(CreditTaskViewController::getTaskData()->size(), c.sectionSizes.size()) << "archived";
        }
    }
}

TEST_F(MyCreditViewTest, ARefusalOrAFailureChangesNothingAndAFailureShowsTheNetworkTip) {
    CreditTaskViewController::keyedArchiverTaskArray({{signInTask()}});
    kit::AppContext::current().settings().setObject("UserScore", kit::Value::array({50, 5, 0}));

    // The refusal carries a total of 1 and an empty list on purpose: neither may reach the page or
    // the stored summary.
    setApiReply(TaskList, devserver::envelope(2001, "请先登录", R"({"total_score": 1, "task_list": []})"));
    auto page = show();
    ASSERT_TRUE(waitForRequests(TaskList));
    // A refusal changes nothing on screen, so the end of the request is what to wait for.
    ASSERT_TRUE(waitUntil([&] { return !page->isRequesting(); }));
    EXPECT_TRUE(isShowing("每日签到")) << "the archived list";
    EXPECT_EQ(storedScores(), kit::Value::array({50, 5, 0}));

    stopServer();
    // This notification makes the open page ask again, this time with no server to answer.
    kit::AppContext::current().notifications().post("GetUserTaskList");
    ASSERT_TRUE(waitForText(CreditTaskViewController::NetworkTip));
    EXPECT_TRUE(isShowing("每日签到"));
    EXPECT_EQ(page->dataArray().size(), 1u);
}

TEST_F(MyCreditViewTest, TheHeaderFollowsTheLoginAndTheStoredSummary) {
    // The archived task has one completion, so the 0/1 shown below can only come from the page
    // being logged out.
    CreditTaskViewController::keyedArchiverTaskArray({{signInTask(1)}});
    // Held through both halves of the test, so the header and rows show what was stored and not
    // what the server says.
    holdReply(TaskList);
    auto page = show();
    EXPECT_TRUE(isShowing("积分")) << "its own title bar";
    EXPECT_TRUE(isShowing("未登录"));
    EXPECT_TRUE(isShowing("登录后才可以做任务，领积分哦"));
    EXPECT_FALSE(isShowing("兑换"));
    EXPECT_TRUE(isShowing("0/1")) << "no progress while logged out";
    EXPECT_EQ(page->dataArray()[0][0]->userNum, 1) << "zeroed on screen only";

    // Row 1 is the first task, as row 0 is the section's title.
    ASSERT_TRUE(host().tap(page->tableView()->cellForRow({0, 1})));
    transition();
    EXPECT_EQ(appNav()->viewControllers().size(), 1u) << "a logged-out tap opens nothing";
    EXPECT_TRUE(MMUserInfoManager::sharedPaser()->lav() != nullptr) << "the login popup";
    ASSERT_TRUE(tapText("关闭"));
    advance(1);

    ASSERT_TRUE(host().tap(page->headerView()));
    transition();
    auto login = top<LoginViewController>();
    ASSERT_TRUE(login) << "the header opens the login page";
    EXPECT_EQ(login->cpl(), 3);
    appNav()->popViewController(false);
    // The first page goes before a second is made, or the texts of both would be found.
    page->removeFromSuperview();

    // The credit task screen's four figures show here too, until the list answers.
    logIn();
    // The first figure is the total and the third is what was earned today, which gives the 120
    // and the 15 below. Four figures must be read as well as the three that this page stores
    // itself.
    kit::AppContext::current().settings().setObject("UserScore", kit::Value::array({120, 5, 15, 2}));
    page = show();
    EXPECT_TRUE(isShowing("120分"));
    EXPECT_TRUE(isShowing("今日已获得15积分"));
    // The same archived record showed 0/1 before the login, so its count was hidden and not lost.
    EXPECT_TRUE(isShowing("1/1"));
    ASSERT_TRUE(tapText("兑换"));
    transition();
    EXPECT_TRUE(top<IntegralMallViewController>());
    releaseReplies();
}

TEST_F(MyCreditViewTest, ASignInRowOpensTheSignInSummaryAndOtherRowsTheirPages) {
    logIn();
    auto page = show();
    ASSERT_TRUE(waitForText("每日签到"));
    EXPECT_TRUE(isShowing("120分"));
    ASSERT_TRUE(host().tap(page->tableView()->cellForRow({0, 1})));
    transition();
    auto summary = top<TaskAttViewController>();
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->taskModel()->taskID, 1);
    // The same object as the page's row, not a copy, so a change made on the summary is seen in
    // the list.
    EXPECT_EQ(summary->taskModel(), page->dataArray()[0][0]);
}

TEST_F(MyCreditViewTest, AnExchangeInTheOlderMallLowersTheCreditsShown) {
    logIn();
    auto page = show();
    ASSERT_TRUE(waitForText("120分"));
    ASSERT_TRUE(tapText("兑换"));
    transition();
    auto mall = top<IntegralMallViewController>();
    ASSERT_TRUE(mall);
    ASSERT_TRUE(waitForText("视频会员周卡"));
    // A tap needs the row on screen, and this gift may be below the visible part of the list.
    ASSERT_TRUE(host().scrollUntilTextShows(*mall->mallView()->tableView(), "视频会员周卡"));
    ASSERT_TRUE(tapText("视频会员周卡"));
    transition();
    ASSERT_TRUE(top<InteGoodsViewController>());
    // Counted before the exchange, so the check at the end sees a new request and not the one from
    // opening the page.
    size_t listsAsked = received(TaskList).size();
    holdReply(TaskList); // the server's own figures stay away
    // The first tap asks for the exchange and the second confirms it. The result page on top shows
    // that the server has accepted.
    ASSERT_TRUE(tapText("兑换"));
    ASSERT_TRUE(tapText("立即兑换"));
    ASSERT_TRUE(waitUntil([&] { return top<IntExcViewController>() != nullptr; }));
    transition();

    // The exchange takes 100 of the 120 credits. With the task list held, the 20 must come from
    // the exchange itself and be the same in the page, the header and the stored summary.
    EXPECT_EQ(page->allScore(), 20);
    EXPECT_EQ(page->headerView()->creditLabel()->text(), "20分");
    EXPECT_EQ(kit::integerOf(storedScores()[0]), 20);
    // The summary is stored whole again, with its three figures, and not cut down to the new
    // total.
    EXPECT_EQ(storedScores().size(), 3u);
    EXPECT_TRUE(waitForRequests(TaskList, listsAsked + 1)) << "the task list is asked again";
    releaseReplies();
}

} // namespace

} // namespace my_credit_view_test
