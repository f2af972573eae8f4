// The daily sign-in page as a person sees it: its texts from the stored credit summary and the
// sign-in record, and a tap that signs in through the local server and turns the page signed.
#include "account/LoginScreenTest.h"

#include "credits/SignViewController.h"
#include "credits/TaskModel.h"

#include "net/state/MMUserInfoManager.h"

#include "kit/base/Settings.h"
#include "kit/ui/Label.h"

#include <nlohmann/json.hpp>

namespace sign_page_test {

namespace {

using kit::ui::Label;

// The tests feed a sign-in page from two sources, the credit summary stored under "UserScore" and
// a hand-made task record, then push it on the app's navigation stack and read its texts through
// the host. Where both sources give a figure, the expected texts follow the summary; the record
// fills in what a short summary lacks. Summary and record are in place before the push. The tap
// tests then compare the requests the local server received with what the page shows and what the
// settings hold.
class SignPageTest : public account_tests::LoginScreenTest {
protected:
    // The daily limit is fixed at 1, so `done` 0 reads as "0/1" and 1 as "1/1".
    static std::shared_ptr<TaskModel> signInRecord(int64_t done, int64_t award = 5, int64_t streak = 0) {
        auto task = std::make_shared<TaskModel>();
        task->taskID = TaskModel::SignInTask;
        task->title = "每日签到";
        task->score = award;
        task->allNum = 1;
        task->userNum = done;
        task->continueNum = streak;
        return task;
    }
    // A null record is allowed, as in the "no record yet" case. The page shares the record with
    // the caller, so a change made by the page would be seen in the test.
    std::shared_ptr<SignViewController> open(std::shared_ptr<TaskModel> task) {
        auto page = std::make_shared<SignViewController>();
        page->setTaskModel(std::move(task));
        appNav()->pushViewController(page, true);
        transition();
        return page;
    }
    // How many characters from the first space on are set in the streak's red.
    size_t highlighted(std::string_view line) const {
        auto label = std::dynamic_pointer_cast<Label>(host().findText(line));
        if (!label || !label->attributedText()) {
            return 0;
        }
        size_t count = 0;
        for (size_t at = 0; at < label->attributedText()->length(); ++at) {
            // has_value() adds 0 or 1, so a character counts when it carries a font of its own.
            count += label->attributedText()->attributesAt(at).font.has_value();
        }
        return count;
    }
    static kit::Settings& settings() { return kit::AppContext::current().settings(); }
};

TEST_F(SignPageTest, TheTextsFollowTheSummaryAndTheRecord) {
    // The four summary numbers show up as the total, the award still to be had, the award already
    // received today and the streak. {125, 0, 5, 1} gives "125 分", a received award of 5 and a
    // streak of 1, although its record has streak 0.
    struct Case {
        const char* name;
        kit::Value summary;
        std::shared_ptr<TaskModel> record;
        const char* total;
        const char* button;
        const char* streakLine;
        size_t streakDigits;
        const char* tomorrow;
        const char* progress;
    } cases[] = {
        {"not signed, first day", kit::Value::array({120, 5, 0, 0}), signInRecord(0), "   120 分", "今日签到 +5",
         "你还没有签到,已连续签到 0 天", 1, "明日奖励：+10积分", "今日完成：0/1"},
        {"signed the first day", kit::Value::array({125, 0, 5, 1}), signInRecord(1), "   125 分", "已签到",
         "你已连续签到 1 天，奖励5积分", 1, "明日奖励：+10积分", "今日完成：1/1"},
        {"signed a long streak", kit::Value::array({300, 0, 20, 10}), signInRecord(1, 20, 10), "   300 分", "已签到",
         "你已连续签到 10 天，奖励20积分", 2, "明日奖励：+20积分", "今日完成：1/1"},
        {"second day pending", kit::Value::array({130, 10, 0, 9}), signInRecord(0, 10, 9), "   130 分", "今日签到 +10",
         "你还没有签到,已连续签到 9 天", 1, "明日奖励：+20积分", "今日完成：0/1"},
        {"nothing pending", kit::Value::array({7, 0, 0, 123}), signInRecord(0, 0, 123), "   7 分", "今日签到 +0",
         "你还没有签到,已连续签到 123 天", 2, "明日奖励：+20积分", "今日完成：0/1"},
        // A login writes only the total: the rest comes from the record.
        {"only the total stored", kit::Value::array({35}), signInRecord(0, 10, 1), "   35 分", "今日签到 +10",
         "你还没有签到,已连续签到 1 天", 1, "明日奖励：+20积分", "今日完成：0/1"},
        {"no record yet", kit::Value::array({35}), nullptr, "   35 分", "今日签到 +0", "你还没有签到,已连续签到 0 天",
         1, "明日奖励：+20积分", "今日完成：0/0"},
    };
    for (const Case& c : cases) {
        settings().setObject("UserScore", c.summary);
        auto page = open(c.record);
        EXPECT_TRUE(isShowing(c.total)) << c.name;
        EXPECT_TRUE(isShowing(c.button)) << c.name;
        EXPECT_TRUE(isShowing(c.streakLine)) << c.name;
        // The expected width is 1 for the streaks 0, 1 and 9, and 2 for both 10 and 123. A missing
        // or plain label gives 0, which no case expects.
        EXPECT_EQ(highlighted(c.streakLine), c.streakDigits) << c.name;
        EXPECT_TRUE(isShowing(c.tomorrow)) << c.name;
        EXPECT_TRUE(isShowing(c.progress)) << c.name;
        EXPECT_EQ(page->title(), c.record ? "每日签到" : "") << c.name;
        // The page must be gone before the next case, since neighbouring cases share texts such as
        // "已签到" that a leftover page would still show.
        appNav()->popViewController(false);
        host().settle();
    }
}

TEST_F(SignPageTest, ATapSignsInAndTheReplyTurnsThePageSigned) {
    MMUserInfoManager::sharedPaser()->zorvaLoginWithEmail("xiaoman@example.com", "secret88", false);
    // The login itself stores a total, so the summary below is written only after the login has
    // finished; otherwise it could be overwritten.
    ASSERT_TRUE(waitForPost("OpenUserInfo YES"));
    settings().setObject("UserScore", kit::Value::array({120, 5, 0, 3}));
    auto record = signInRecord(0, 5, 3);
    auto page = open(record);
    ASSERT_TRUE(tapText("今日签到 +5"));
    ASSERT_TRUE(waitForPost("doneSignTask"));
    host().settle();
    EXPECT_EQ(received("ScoreTask/doTask").back().pair("task_id"), "1");
    EXPECT_TRUE(isShowing("125")) << "the server's new total, without 分";
    EXPECT_TRUE(isShowing("已签到"));
    // The reply adds one day to the stored streak of 3 and 5 credits to 120. This line has no
    // spaces around the number, unlike the one built when the page opens already signed.
    EXPECT_TRUE(isShowing("你已连续签到4天，奖励5积分"));
    EXPECT_TRUE(isShowing("今日完成：1/1"));
    EXPECT_EQ(record->userNum, 0) << "the record stays as the list gave it";
    EXPECT_TRUE(settings().boolForKey("isSign"));

    ASSERT_TRUE(tapText("已签到"));
    host().settle();
    EXPECT_EQ(received("ScoreTask/doTask").size(), 1u) << "a second tap sends nothing";
}

// No login comes first, so the tap must stop at the prompt: no request, no "isSign", and the
// button keeps its title.
TEST_F(SignPageTest, ALoggedOutTapAsksForALoginAndSendsNothing) {
    open(signInRecord(0));
    ASSERT_TRUE(tapText("今日签到 +5"));
    host().settle();
    EXPECT_TRUE(MMUserInfoManager::sharedPaser()->lav() != nullptr);
    EXPECT_TRUE(received("ScoreTask/doTask").empty());
    EXPECT_FALSE(settings().boolForKey("isSign"));
    EXPECT_TRUE(isShowing("今日签到 +5"));
}

} // namespace

} // namespace sign_page_test
