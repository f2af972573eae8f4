// The local server's credit tasks day by day, by the app's clock in the "timestamp" header: the
// sign-in award grows with the streak, the streak breaks on a missed day, and a task counts once
// per day, the shop's day in Beijing whatever the machine's time zone.
#include "BeijingClock.h"
#include "KeptState.h"
#include "LocalServerTest.h"
#include "ShopUser.h"
#include "TempFolder.h"
#include "ToldCodes.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

namespace credit_task_routes_test {

namespace {

constexpr const char* FirstUser = "a3f1c9d27e4b8f60";   // 120 credits in the fixtures
constexpr const char* SecondUser = "7b52e0aa91cd3f48";  // 35 credits
constexpr const char* NoPhoneUser = "c0ffee12d4e5f607"; // no bound phone number, no credits
using devserver_tests::BeijingDay;
using devserver_tests::BeijingHour;
// A day of Beijing's calendar (in days from 1970-01-01).
constexpr int64_t FirstDay = 20800;

class CreditTaskRoutesTest : public devserver_tests::LocalServerTest {
protected:
    void SetUp() override {
        devserver::Options options;
        options.verifySignatures = false;
        startServer(options);
    }

    // `secondOfDay` places the request within the Beijing day, so that early and late requests of
    // one day count as the same day.
    static httplib::Headers headers(const char* user, int64_t day, int64_t secondOfDay = 9 * BeijingHour) {
        return {{"timestamp", std::to_string(devserver_tests::onBeijingDay(day, secondOfDay))}, {"usersign", user}};
    }

    nlohmann::json signIn(const char* user, int64_t day, int64_t secondOfDay = 9 * BeijingHour) {
        return post("ScoreTask/doTask", user, day, "task_id=1&checkSj=1", secondOfDay);
    }

    nlohmann::json post(const std::string& route, const char* user, int64_t day, const std::string& form,
                        int64_t secondOfDay = 9 * BeijingHour) {
        auto result = m_client->Post("/index.php/Mobile/" + route, headers(user, day, secondOfDay), form,
                                     "application/x-www-form-urlencoded");
        return json(result);
    }

    nlohmann::json taskList(const char* user, int64_t day, int64_t secondOfDay = 9 * BeijingHour) {
        auto result = m_client->Get("/index.php/Mobile/ScoreTask/getTaskList", headers(user, day, secondOfDay));
        return json(result);
    }

    // The entry of a task of a task list reply.
    static nlohmann::json taskOf(const nlohmann::json& reply, int64_t taskID) {
        for (const auto& task : reply["data"]["task_list"]) {
            if (task["task_id"] == taskID) {
                return task;
            }
        }
        return {};
    }
    static nlohmann::json signInTask(const nlohmann::json& reply) { return taskOf(reply, 1); }
};

TEST_F(CreditTaskRoutesTest, TheSignInAwardFollowsTheStreakAndAMissedDayStartsItAgain) {
    struct Day {
        int64_t day;
        int64_t offeredAward; // the list before signing in
        int64_t heldStreak;   // the streak the list shows before signing in
        int64_t streakAfter;
    };
    const Day days[] = {
        {FirstDay, 5, 0, 1},      {FirstDay + 1, 10, 1, 2}, {FirstDay + 2, 20, 2, 3},
        {FirstDay + 3, 20, 3, 4}, {FirstDay + 5, 5, 0, 1},  {FirstDay + 6, 10, 1, 2},
    };
    int64_t total = 120;
    for (const Day& day : days) {
        SCOPED_TRACE("day " + std::to_string(day.day - FirstDay));
        nlohmann::json before = taskList(FirstUser, day.day);
        ASSERT_EQ(before["errno"], 0);
        EXPECT_EQ(before["data"]["total_score"], total);
        EXPECT_EQ(before["data"]["now_day_score"], 0);
        nlohmann::json offered = signInTask(before);
        EXPECT_EQ(offered["score"], day.offeredAward);
        EXPECT_EQ(offered["continue_num"], day.heldStreak);
        EXPECT_EQ(offered["finish_num"], 0);

        nlohmann::json done = signIn(FirstUser, day.day);
        ASSERT_EQ(done["errno"], 0);
        total += day.offeredAward;
        EXPECT_EQ(done["data"]["task_score"], day.offeredAward);
        EXPECT_EQ(done["data"]["total_score"], total);

        nlohmann::json after = taskList(FirstUser, day.day);
        EXPECT_EQ(after["data"]["total_score"], total);
        EXPECT_EQ(after["data"]["now_day_score"], day.offeredAward);
        EXPECT_EQ(before["data"]["nowdaycanget"].get<int64_t>() - after["data"]["nowdaycanget"].get<int64_t>(),
                  day.offeredAward)
            << "what can still be earned today";
        nlohmann::json signedIn = signInTask(after);
        EXPECT_EQ(signedIn["score"], day.offeredAward) << "the award earned today";
        EXPECT_EQ(signedIn["continue_num"], day.streakAfter);
        EXPECT_EQ(signedIn["finish_num"], 1);
    }
}

TEST_F(CreditTaskRoutesTest, ASecondSignInTheSameDayIsRefusedAndAddsNothing) {
    ASSERT_EQ(signIn(FirstUser, FirstDay, 10)["errno"], 0);
    nlohmann::json again = signIn(FirstUser, FirstDay, BeijingDay - 1);
    EXPECT_EQ(again["errno"], 3001);
    EXPECT_EQ(again["errmsg"], "任务已完成");
    EXPECT_EQ(taskList(FirstUser, FirstDay)["data"]["total_score"], 125);

    nlohmann::json nextDay = signIn(FirstUser, FirstDay + 1, 0);
    EXPECT_EQ(nextDay["errno"], 0) << "the day turns at midnight";
    EXPECT_EQ(nextDay["data"]["task_score"], 10);
}

// The days of the sign-in and the daily tasks are Beijing's: they turn at its midnight, not at
// UTC's (08:00 in Beijing) nor at the machine's.
TEST_F(CreditTaskRoutesTest, TheTasksDayTurnsAtMidnightInBeijing) {
    struct Visits {
        const char* what;
        int64_t firstSecond; // of FirstDay: the sign-in and the profile task
        int64_t laterDay;    // days after FirstDay
        int64_t laterSecond; // of that day: the task list, then a sign-in
        bool sameDay;
        int64_t award; // of the later sign-in, when it is paid
    };
    const Visits visits[] = {
        {"20:00, then 07:00 the next morning", 20 * BeijingHour, 1, 7 * BeijingHour, false, 10},
        {"07:00, then 09:00 the next day", 7 * BeijingHour, 1, 9 * BeijingHour, false, 10},
        {"23:59:59, then midnight", BeijingDay - 1, 1, 0, false, 10},
        {"just after midnight, then just before the next", 10, 0, BeijingDay - 1, true, 0},
        {"07:00, then 09:00 two days on", 7 * BeijingHour, 2, 9 * BeijingHour, false, 5},
    };
    for (const Visits& each : visits) {
        SCOPED_TRACE(each.what);
        startServerTakingEveryRequest();
        ASSERT_EQ(signIn(FirstUser, FirstDay, each.firstSecond)["errno"], 0);
        ASSERT_EQ(post("ScoreTask/doTask", FirstUser, FirstDay, "task_id=2&checkSj=1", each.firstSecond)["errno"], 0);

        int64_t day = FirstDay + each.laterDay;
        nlohmann::json later = taskList(FirstUser, day, each.laterSecond);
        EXPECT_EQ(signInTask(later)["finish_num"], each.sameDay ? 1 : 0);
        EXPECT_EQ(taskOf(later, 2)["finish_num"], each.sameDay ? 1 : 0) << "the profile task";
        nlohmann::json again = signIn(FirstUser, day, each.laterSecond);
        if (each.sameDay) {
            EXPECT_EQ(again["errno"], 3001);
            EXPECT_EQ(again["errmsg"], "任务已完成");
        } else {
            EXPECT_EQ(again["errno"], 0) << again.dump();
            EXPECT_EQ(again["data"]["task_score"], each.award);
        }
    }
}

// A sign-in kept while the server counted UTC days holds its day of Beijing: signed in at 07:00
// (still the day before in UTC), the user keeps the streak with a sign-in the next day.
TEST(CreditTaskKeptStateTest, ASignInKeptWhileDaysWereCountedInUtcKeepsItsStreak) {
    testing_support::TempFolder folder;
    {
        devserver_tests::ShopUser before(folder.path(), FirstUser);
        before.setNow(devserver_tests::onBeijingDay(FirstDay, 7 * BeijingHour));
        ASSERT_EQ(before.post("ScoreTask/doTask", "task_id=1")["errno"], 0);
    }
    {
        devserver::KeptState kept(folder.path());
        kept.endSetUp();
        std::optional<nlohmann::json> account = kept.get("account", "10001");
        ASSERT_TRUE(account);
        (*account)["sign_day"] = FirstDay - 1;
        kept.put("account", "10001", *account);
    }
    devserver_tests::ShopUser after(folder.path(), FirstUser);
    after.setNow(devserver_tests::onBeijingDay(FirstDay + 1, 9 * BeijingHour));
    nlohmann::json next = after.post("ScoreTask/doTask", "task_id=1");
    EXPECT_EQ(next["errno"], 0);
    EXPECT_EQ(next["data"]["task_score"], 10);
    EXPECT_EQ(next["data"]["con_num"], 2);
}

TEST_F(CreditTaskRoutesTest, EachUserKeepsTheirOwnStreakAndCredits) {
    ASSERT_EQ(signIn(FirstUser, FirstDay)["errno"], 0);
    ASSERT_EQ(signIn(FirstUser, FirstDay + 1)["errno"], 0);
    nlohmann::json other = signIn(SecondUser, FirstDay + 1);
    ASSERT_EQ(other["errno"], 0);
    EXPECT_EQ(other["data"]["task_score"], 5);
    EXPECT_EQ(other["data"]["total_score"], 40);
    EXPECT_EQ(signInTask(taskList(SecondUser, FirstDay + 1))["continue_num"], 1);
    EXPECT_EQ(signInTask(taskList(FirstUser, FirstDay + 1))["continue_num"], 2);
}

// The user manager's tasks ("checkSj" 1) pay only a user with a bound phone number; the older
// sign-in page, which sends no "checkSj", pays anyone.
TEST_F(CreditTaskRoutesTest, TheUserManagersTasksPayOnlyAUserWithABoundPhone) {
    nlohmann::json refusedTask = post("ScoreTask/doTask", NoPhoneUser, FirstDay, "task_id=2&checkSj=1");
    EXPECT_EQ(refusedTask["errno"], 3005);
    EXPECT_EQ(refusedTask["errmsg"], "请先绑定手机号");
    EXPECT_EQ(signIn(NoPhoneUser, FirstDay)["errno"], 3005);
    EXPECT_EQ(taskList(NoPhoneUser, FirstDay)["data"]["total_score"], 0) << "nothing paid";
    EXPECT_EQ(signInTask(taskList(NoPhoneUser, FirstDay))["finish_num"], 0);

    EXPECT_EQ(post("ScoreTask/doTask", NoPhoneUser, FirstDay, "task_id=1")["errno"], 0) << "the older sign-in page";

    ASSERT_EQ(
        post("MobileMessage/sendMobileMessage", NoPhoneUser, FirstDay, "type=1&mobile_number=13600136000")["errno"], 0);
    ASSERT_EQ(post("User/bangMobileNumber", NoPhoneUser, FirstDay,
                   "mobile_number=13600136000&code=" +
                       testing_support::codeToldFor(m_server->told(), "13600136000").value_or(""))["errno"],
              0);
    nlohmann::json paid = post("ScoreTask/doTask", NoPhoneUser, FirstDay, "task_id=2&checkSj=1");
    EXPECT_EQ(paid["errno"], 0) << paid.dump();
    EXPECT_EQ(paid["data"]["total_score"], 15);
}

// A day is counted for any time a request carries, to the ends of the range.
TEST_F(CreditTaskRoutesTest, TheTaskListAnswersAtAnyTime) {
    for (const char* time : {"-9223372036854775808", "-1", "0", "9223372036854775807"}) {
        auto list = m_client->Get("/index.php/Mobile/ScoreTask/getTaskList",
                                  httplib::Headers{{"timestamp", time}, {"usersign", FirstUser}});
        EXPECT_EQ(json(list)["errno"], 0) << time;
    }
}

TEST_F(CreditTaskRoutesTest, TasksNeedASignedInUser) {
    auto list = m_client->Get("/index.php/Mobile/ScoreTask/getTaskList", httplib::Headers{{"timestamp", "0"}});
    ASSERT_TRUE(list);
    EXPECT_EQ(nlohmann::json::parse(list->body)["errno"], 2001);
    EXPECT_EQ(signIn("not-a-user", FirstDay)["errno"], 2001);
}

} // namespace

} // namespace credit_task_routes_test
