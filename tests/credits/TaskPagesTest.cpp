// The task detail page and the sign-in summary as a person reads them: the texts of each task kind
// and progress, the pictures and buttons of each kind, one more feedback completion, and going back.
#include "credits/TaskPageFixture.h"

#include "SuggestViewController.h"
#include "credits/CreTaskInviteViewController.h"
#include "credits/CreTaskViewController.h"
#include "credits/TaskAttViewController.h"
#include "credits/TaskInputCodeViewController.h"

#include "kit/ui/Button.h"

#include <functional>

namespace task_pages_test {

namespace {

using credit_tests::TaskPageFixture;

// The tests push task pages built on hand-made records and compare the texts, red parts, pictures
// and positions they show with tables of expected values. A page gets its record before it is
// pushed, and shares it with the test, so a count the page raises can be read back from the test's
// own pointer. Pages are popped between table cases, because the text searches cover whatever the
// host shows. The going-back test relies on the fixture's observer, which notes the top page at
// the moment of the notification.
class TaskPagesTest : public TaskPageFixture {
protected:
    // The caller may keep its own pointer to the record to watch userNum change.
    std::shared_ptr<CreTaskViewController> openDetail(std::shared_ptr<TaskModel> record) {
        auto page = std::make_shared<CreTaskViewController>();
        page->setTaskModel(std::move(record));
        return push(page);
    }
    std::shared_ptr<TaskAttViewController> openSummary(std::shared_ptr<TaskModel> record) {
        auto page = std::make_shared<TaskAttViewController>();
        page->setTaskModel(std::move(record));
        return push(page);
    }
};

TEST_F(TaskPagesTest, TheDetailPageShowsTheAwardProgressAndTheExplanationOfItsKind) {
    // An empty explanation means that none is checked, and a null picture or button means that it
    // must be absent. The credits line multiplies award by times done: 20 credits once gives 20, 1
    // credit twice gives 2. The progress text ends in "（未完成）" while the count is below the limit,
    // as at 1/10, and drops it at 2/2.
    struct Case {
        std::shared_ptr<TaskModel> record;
        const char* creditsLine;
        const char* progress;
        std::string explanation;
        const char* pictureShown;
        const char* button;
    } cases[] = {
        {task(2, "分享商品", 5, 0, 3), "今日你还没有“分享商品”实惠商品,赶快分享,获得积分吧", "今日完成：0/3（未完成）",
         "在微信朋友圈、QQ空间和微博中分享你发现的实惠商品,就能获得5积分。", "task_share.png", nullptr},
        {task(3, "点值", 1, 2, 2), "今日你“点值”已获得2个积分,继续加油哦", "今日完成：2/2",
         CreTaskViewController::explanationOf(*task(3, "", 0, 0, 0)), "fond_right.png", nullptr},
        {task(4, "意见反馈", 3, 0, 1), "今日你还没有“意见反馈”实惠商品,赶快分享,获得积分吧", "今日完成：0/1（未完成）",
         "", nullptr, nullptr},
        {task(5, "邀请好友", 20, 1, 10), "今日你“邀请好友”已获得20个积分,继续加油哦", "今日完成：1/10（未完成）", "",
         nullptr, "这就去邀请"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record->title);
        auto page = openDetail(c.record);
        EXPECT_EQ(page->title(), c.record->title);
        EXPECT_TRUE(isShowing("“" + c.record->title + "”奖励"));
        EXPECT_TRUE(isShowing(c.creditsLine));
        EXPECT_EQ(redPart(c.creditsLine), "“" + c.record->title + "”") << "only the quoted title is red";
        EXPECT_TRUE(isShowing("每次奖励：+" + std::to_string(c.record->score) + "积分"));
        EXPECT_TRUE(isShowing(c.progress));
        EXPECT_TRUE(isShowing("任务说明"));
        if (!c.explanation.empty()) {
            EXPECT_TRUE(isShowing(c.explanation));
        }
        // The two steps for sharing belong to task 2 alone, so this checks their absence for the
        // other kinds too.
        EXPECT_EQ(isShowing("1、打开商品详情页\n2、点击分享按钮"), c.record->taskID == 2);
        // Both pictures are looked up in each case, so a picture of the wrong kind fails the test
        // just as a missing one does.
        for (const char* name : {"task_share.png", "fond_right.png"}) {
            auto shown = picture(name);
            EXPECT_EQ(shown != nullptr, c.pictureShown && std::string(name) == c.pictureShown) << name;
            if (shown) {
                EXPECT_DOUBLE_EQ(shown->frame().midX(), 160) << "centred";
            }
        }
        EXPECT_EQ(isShowing("这就去邀请"), c.button != nullptr);
        // The next case looks for some of the same texts, such as "任务说明", which this page would
        // still show if it stayed.
        appNav()->popViewController(false);
        host().settle();
    }
}

// Feedback starts at 0 of 1: the first call raises the count to 1, which earns 1 × 3 credits and
// leaves 1 - 1 = 0 to do. The second call meets the limit and changes nothing.
TEST_F(TaskPagesTest, ASentFeedbackCountsOnceMoreUpToTodaysLimitAndOnlyForTheFeedbackTask) {
    auto feedback = task(4, "意见反馈", 3, 0, 1);
    auto page = openDetail(feedback);
    page->suggestSucess();
    EXPECT_EQ(feedback->userNum, 1);
    EXPECT_TRUE(isShowing("你“意见反馈”已获得3个积分,继续加油哦"));
    EXPECT_EQ(redPart("你“意见反馈”已获得3个积分,继续加油哦"), "“意见反馈”");
    EXPECT_TRUE(isShowing("今日完成：1/1(还有0次待完成)"));
    page->suggestSucess();
    EXPECT_EQ(feedback->userNum, 1) << "never beyond today's limit";

    appNav()->popViewController(false);
    // This task stands at 0 of 3, so the limit cannot be what stops the count; only its kind can.
    auto share = task(2, "分享商品", 5, 0, 3);
    openDetail(share)->suggestSucess();
    EXPECT_EQ(share->userNum, 0);
    EXPECT_TRUE(isShowing("今日完成：0/3（未完成）"));
}

TEST_F(TaskPagesTest, TheFeedbackTaskOpensTheFeedbackPageAndTheInviteButtonTheInvitePage) {
    // The action is called directly, as the feedback kind has no button in the table of the detail
    // test.
    openDetail(task(4, "意见反馈", 3, 0, 1))->taskAction();
    transition();
    EXPECT_TRUE(std::dynamic_pointer_cast<SuggestViewController>(appNav()->topViewController()));
    appNav()->popViewController(false);
    // Two pops are needed: the first removes the feedback page, the second the detail page under
    // it.
    appNav()->popViewController(false);

    auto invite = task(5, "邀请好友", 20, 0, 10);
    openDetail(invite);
    ASSERT_TRUE(tapText("这就去邀请"));
    transition();
    auto invitePage = std::dynamic_pointer_cast<CreTaskInviteViewController>(appNav()->topViewController());
    ASSERT_TRUE(invitePage);
    // The pointers are compared, so the invite page must work on the same record and not on a
    // copy.
    EXPECT_EQ(invitePage->taskModel(), invite);
}

// The award doubles from 5 to 10 and from 10 to 20, then stays at 20. It depends on the record's
// score, not on whether today is signed.
TEST_F(TaskPagesTest, TheSummaryShowsTodaysResultOnlyOnceSignedAndTomorrowsAwardByTodays) {
    struct Case {
        std::shared_ptr<TaskModel> record;
        const char* result;
        const char* tomorrow;
        // Without a result line tomorrow's award sits at 40; the result line pushes it 55 down, to
        // 95.
        double tomorrowY;
        const char* progress;
    } cases[] = {
        {task(1, "每日签到", 5, 0, 1), nullptr, "明日奖励：10积分", 40, "今日完成：0/1"},
        {task(1, "每日签到", 5, 1, 1), "今日你“每日签到”已获得5个积分，继续加油哦", "明日奖励：10积分", 95,
         "今日完成：1/1"},
        {task(1, "每日签到", 10, 1, 1), "今日你“每日签到”已获得10个积分，继续加油哦", "明日奖励：20积分", 95,
         "今日完成：1/1"},
        {task(1, "每日签到", 20, 0, 1), nullptr, "明日奖励：20积分", 40, "今日完成：0/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tomorrow + std::to_string(c.record->userNum));
        auto page = openSummary(c.record);
        EXPECT_EQ(page->title(), "每日签到");
        EXPECT_TRUE(isShowing("“每日签到”奖励"));
        EXPECT_EQ(page->conLabel() != nullptr, c.result != nullptr);
        if (c.result) {
            EXPECT_TRUE(isShowing(c.result));
            EXPECT_EQ(redPart(c.result), "“每日签到”");
        }
        // frameOf() gives an empty rectangle when the text is not found, so its 0 differs from 40
        // and 95 and this also proves that the line is shown.
        EXPECT_DOUBLE_EQ(frameOf(c.tomorrow).minY(), c.tomorrowY);
        EXPECT_TRUE(isShowing(c.progress));
        EXPECT_TRUE(isShowing(TaskAttViewController::Rules));
        appNav()->popViewController(false);
        host().settle();
    }
}

TEST_F(TaskPagesTest, GoingBackFromAnyTaskPageTellsTheTaskListsBeforeThePageLeaves) {
    // The invite page among those below gets its code from this fixed reply, so the test does not
    // depend on a code the server would make.
    setApiReply(CreTaskInviteViewController::RequestCodePath,
                devserver::envelope(0, "", R"({"request_code": "K7Q2MX"})"));
    // The common return type lets four page classes go through one loop, and each page is made
    // only when its turn comes.
    std::function<std::shared_ptr<kit::ui::ViewController>()> pages[] = {
        [&] {
            auto page = std::make_shared<CreTaskViewController>();
            page->setTaskModel(task(2, "分享商品", 5, 0, 3));
            return page;
        },
        [&] {
            auto page = std::make_shared<CreTaskInviteViewController>();
            page->setTaskModel(task(5, "邀请好友", 20, 0, 10));
            return page;
        },
        [&] {
            auto page = std::make_shared<TaskInputCodeViewController>();
            page->setTask(task(6, "填写邀请码", 20, 0, 1));
            return page;
        },
        [&] {
            auto page = std::make_shared<TaskAttViewController>();
            page->setTaskModel(task(1, "每日签到", 5, 0, 1));
            return page;
        },
    };
    for (const auto& make : pages) {
        // Posts from the previous round are dropped, so the size below counts this page's alone.
        leftPosts.clear();
        auto page = push(make());
        SCOPED_TRACE(page->className());
        // The tap goes through the bar button as a person's would; popping the page from the test
        // would pass by the button's action.
        tapBack();
        ASSERT_EQ(leftPosts.size(), 1u);
        // The observer stores the top page at the time of the post. Had the page left first,
        // another page would stand here.
        EXPECT_EQ(leftPosts[0], page) << "posted while the page still showed";
        EXPECT_NE(appNav()->topViewController(), page);
    }
}

} // namespace

} // namespace task_pages_test
