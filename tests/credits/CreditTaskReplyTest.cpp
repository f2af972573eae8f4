// The reading of the task list that the Mine page runs: which tasks survive and how they group, the
// credit summary it stores and the archive it writes.
#include "credits/CreditTaskViewController.h"

#include "net/state/ServerAppFixture.h"

#include "kit/base/Settings.h"

#include <nlohmann/json.hpp>

namespace credit_task_reply_test {

namespace {

// Passes made-up replies to getTaskModelFromDic and compares the three places where the result
// ends up: the controller's own groups, the summary under UserScore in the settings, and the
// archive that getTaskData reads back. No request is sent. Settings and archive outlive a
// controller, so what an earlier reply left there counts in the next check.
class CreditTaskReplyTest : public net_tests::ServerAppFixture {
protected:
    // The level is a Value and not a number so that a case can pass null.
    static kit::Value task(int64_t id, kit::Value level, int64_t score = 10, int64_t streak = 0) {
        return {{"task_id", id},      {"level", level}, {"score", score},  {"task_title", "签到"},
                {"iconurl", "i.png"}, {"total_num", 1}, {"finish_num", 0}, {"continue_num", streak}};
    }
    // Four numbers in a fixed order: total, still to be earned today, earned today, streak. Null
    // when nothing is stored.
    static kit::Value scores() { return kit::AppContext::current().settings().objectForKey("UserScore"); }
    // The task ids of each group.
    static std::vector<std::vector<int64_t>> idsOf(const std::vector<CreditTaskViewController::TaskGroup>& groups) {
        std::vector<std::vector<int64_t>> ids;
        for (const auto& group : groups) {
            ids.emplace_back();
            for (const auto& entry : group) {
                ids.back().push_back(entry->taskID);
            }
        }
        return ids;
    }
};

TEST_F(CreditTaskReplyTest, OnlySignInTasksAreKeptGroupedByLevelUpToTheHighest) {
    struct Case {
        const char* name;
        kit::Value list;
        std::vector<std::vector<int64_t>> groups;
        bool summaryStored;
    } cases[] = {
        {"sign-in among others", kit::Value::array({task(1, 1), task(2, 1), task(5, 1)}), {{1}}, true},
        {"sign-in at level 2", kit::Value::array({task(1, 2), task(2, 1)}), {{}}, false},
        {"a level 3 task", kit::Value::array({task(1, 1), task(4, 3)}), {{1}, {}, {}}, true},
        {"null level", kit::Value::array({task(1, nullptr)}), {}, false},
        {"empty list", kit::Value::array(), {}, false},
    };
    for (const Case& c : cases) {
        // Without this, the summary stored by one case would still be there for the next, which
        // may expect none.
        kit::AppContext::current().settings().removeObjectForKey("UserScore");
        auto reader = std::make_shared<CreditTaskViewController>();
        auto first = reader->getTaskModelFromDic({{"total_score", 120}, {"now_day_score", 0}, {"task_list", c.list}});
        EXPECT_EQ(idsOf(reader->dataArray()), c.groups) << c.name;
        // A value comes back as soon as there is a group, even an empty one: the sign-in at level
        // 2 yields one group without tasks, a returned value and no summary.
        EXPECT_EQ(first.has_value(), !c.groups.empty()) << c.name;
        EXPECT_EQ(!scores().is_null(), c.summaryStored) << c.name;
        // An empty result is archived too. The null level case follows one with three groups and
        // must read back none, so the old archive has to be overwritten.
        auto archived = CreditTaskViewController::getTaskData();
        ASSERT_TRUE(archived) << c.name;
        EXPECT_EQ(idsOf(*archived), c.groups) << c.name;
    }
}

TEST_F(CreditTaskReplyTest, TheSummaryTakesTheFirstSignInAndWhatCanStillBeEarnedToday) {
    auto reader = std::make_shared<CreditTaskViewController>();
    reader->getTaskModelFromDic({{"total_score", 120},
                                 {"now_day_score", 0},
                                 {"task_list", kit::Value::array({task(1, 1, 10, 3), task(1, 1, 99, 9)})}});
    // The first sign-in gives the 10 and the 3; the second one's 99 and 9 are ignored.
    EXPECT_EQ(scores(), kit::Value::array({120, 10, 0, 3}));
    reader->getTaskModelFromDic(
        {{"total_score", nullptr}, {"now_day_score", 5}, {"task_list", kit::Value::array({task(1, 1, 10, 4)})}});
    // With 5 already earned today the second number is 0, not 10 - 5.
    EXPECT_EQ(scores(), kit::Value::array({120, 0, 5, 4})) << "a null total keeps the one held";

    // No list: nothing archived anew, the summary kept.
    reader->getTaskModelFromDic({{"total_score", 1}, {"task_list", nullptr}});
    EXPECT_TRUE(reader->dataArray().empty());
    EXPECT_EQ(scores(), kit::Value::array({120, 0, 5, 4}));
    // A null list differs from an empty one: the empty list of the test above replaces the
    // archive, the null one leaves it as it was.
    EXPECT_EQ(idsOf(*CreditTaskViewController::getTaskData()), (std::vector<std::vector<int64_t>>{{1}}));
}

} // namespace

} // namespace credit_task_reply_test
