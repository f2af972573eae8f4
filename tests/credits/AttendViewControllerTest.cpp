// The older sign-in page as a person sees it: the day's state, the streak tiles and the progress
// line read from the stored user record's last sign-in, and a tap that signs in through the local
// server, a refused or unreadable reply, and a logged-out tap.
#include "account/LoginScreenTest.h"

#include "credits/AttendDayView.h"
#include "credits/AttendViewController.h"

#include "net/state/MMUserInfoManager.h"

#include "kit/base/Clock.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <nlohmann/json.hpp>

namespace attend_view_controller_test {

namespace {

// The manual clock starts at 09:00, so an hour earlier is still the same day and 86400 seconds
// earlier is 09:00 on the day before.
constexpr double Now = kit::ManualClock::DefaultStart;
constexpr double Day = 86400;
constexpr const char* SignInRoute = "ScoreTask/doTask";

class AttendViewControllerTest : public account_tests::LoginScreenTest {
protected:
    std::shared_ptr<AttendViewController> open() {
        auto page = std::make_shared<AttendViewController>();
        appNav()->pushViewController(page, true);
        transition();
        return page;
    }
    // Replaces the whole stored user record. A null lastCheckIn is a valid argument and stands for
    // a user who has never signed in.
    static void storeLastCheckIn(kit::Value lastCheckIn) {
        MMUserInfoManager::sharedPaser()->storeUserInfo(
            {{"uid", 10001}, {"isActived", true}, {"user_name", "林小满"}, {"last_check_in", std::move(lastCheckIn)}});
    }
    // ctime is when the user signed in and system_time is the server's clock; the page needs both
    // to tell today from yesterday. The casts keep them whole seconds in the record.
    static kit::Value checkIn(double signedAt, int64_t streak, int64_t score) {
        return {
            {"ctime", int64_t(signedAt)}, {"system_time", int64_t(Now)}, {"con_num", streak}, {"nowday_score", score}};
    }
    // isHighlited counts as 0 or 1, so the sum is the number of lit tiles.
    static size_t litTiles(const AttendViewController& page) {
        size_t lit = 0;
        for (const auto& tile : page.attDayArray()) {
            lit += tile->isHighlited();
        }
        return lit;
    }
    void tapButton(const std::shared_ptr<AttendViewController>& page) {
        ASSERT_TRUE(host().tap(page->attView()));
        advance(0.1);
    }
};

// The credits of today decide the promise for tomorrow: 5 leads to 10, 10 to 20, and 20 stays at
// 20. A sign-in yesterday keeps the streak lit but leaves the button active; two days back the
// streak is lost and nothing is lit.
TEST_F(AttendViewControllerTest, TheStateFollowsTheLastSignIn) {
    struct Case {
        const char* name;
        kit::Value lastCheckIn;
        bool signedToday;
        const char* streakLine;
        const char* tomorrow;
        size_t lit;
        // The line grows by 75 for each lit tile after the first: 2 tiles give 75, 3 give 150, and
        // a streak of 7 lights the 4 tiles there are and gives 225. With one tile or none it is 0.
        double progress;
    } cases[] = {
        {"signed this morning, 5 credits", checkIn(Now - 3600, 1, 5), true, "连续签到1天", "明日可领取10分", 1, 0},
        {"signed today, 10 credits", checkIn(Now - 60, 2, 10), true, "连续签到2天", "明日可领取20分", 2, 75},
        {"signed today, 20 credits", checkIn(Now - 60, 3, 20), true, "连续签到3天", "明日可领取20分", 3, 150},
        {"signed yesterday", checkIn(Now - Day, 2, 10), false, nullptr, nullptr, 2, 75},
        {"a streak of 7 up to yesterday", checkIn(Now - Day, 7, 20), false, nullptr, nullptr, 4, 225},
        {"two days back", checkIn(Now - 2 * Day, 5, 20), false, nullptr, nullptr, 0, 0},
        {"no server time",
         {{"ctime", int64_t(Now)}, {"system_time", 0}, {"con_num", 3}},
         false,
         nullptr,
         nullptr,
         0,
         0},
        {"no last sign-in", nullptr, false, nullptr, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored before the page opens, because the page takes its state from this record.
        storeLastCheckIn(c.lastCheckIn);
        auto page = open();
        EXPECT_EQ(page->todayAtted(), c.signedToday);
        EXPECT_EQ(isShowing("今日已领过"), c.signedToday);
        EXPECT_EQ(isShowing("立即领取积分"), !c.signedToday);
        // The two lines are null in the unsigned cases, so they may be read only here.
        if (c.signedToday) {
            EXPECT_TRUE(isShowing(c.streakLine));
            EXPECT_TRUE(isShowing(c.tomorrow));
        }
        EXPECT_EQ(litTiles(*page), c.lit);
        EXPECT_DOUBLE_EQ(page->advPro()->frame().width(), c.progress);
        // The page is removed so that isShowing in the next case cannot find the texts of this
        // one.
        appNav()->popViewController(false);
        host().settle();
    }
}

TEST_F(AttendViewControllerTest, DayTilesShowTheirCreditsAndDays) {
    // Index 3 is the tile for longer streaks, and -1 falls back to the same texts.
    const std::tuple<int64_t, const char*, const char*> tiles[] = {
        {0, "5分", "1天"}, {1, "10分", "2天"}, {2, "20分", "3天"}, {3, "20分", "3天以上"}, {-1, "20分", "3天以上"}};
    for (const auto& [index, credits, days] : tiles) {
        auto tile = AttendDayView::make({0, 0, 50, 80});
        tile->setIndex(index);
        EXPECT_EQ(tile->creditLabel()->text(), credits) << index;
        EXPECT_EQ(tile->dayLabel()->text(), days) << index;
    }
}

TEST_F(AttendViewControllerTest, ATapSignsInAndTheRefreshedRecordKeepsThePageSigned) {
    MMUserInfoManager::sharedPaser()->zorvaLoginWithEmail("xiaoman@example.com", "secret88", false);
    // The login fetches the user record by itself. Waiting for that here keeps it out of the count
    // taken below, so a higher count can only come from a later refresh.
    ASSERT_TRUE(waitForPost("OpenUserInfo YES"));
    auto page = open();
    ASSERT_TRUE(isShowing("立即领取积分"));
    size_t refreshes = postsOf("OpenUserInfo");
    tapButton(page);
    ASSERT_TRUE(waitUntil([&] { return page->todayAtted(); }));
    EXPECT_EQ(received(SignInRoute).back().pair("task_id"), "1");
    EXPECT_TRUE(isShowing("签到成功"));
    EXPECT_TRUE(isShowing("连续签到1天"));
    EXPECT_TRUE(isShowing("明日可领取10分"));
    EXPECT_FALSE(page->indicator());

    // The user record comes back from the server with the sign-in of today.
    ASSERT_TRUE(waitUntil([&] { return postsOf("OpenUserInfo") > refreshes; }));
    // Lets the page take in the refreshed record; the checks after it show that the server's data
    // agrees with the state set by the tap.
    host().settle();
    EXPECT_TRUE(page->todayAtted());
    EXPECT_TRUE(isShowing("今日已领过"));
    EXPECT_EQ(litTiles(*page), 1u);

    tapButton(page);
    host().settle();
    // The count is still 1 from the first tap, since the page is now signed.
    EXPECT_EQ(received(SignInRoute).size(), 1u) << "signed today: a tap sends nothing";
}

TEST_F(AttendViewControllerTest, ARefusedOrUnreadableReplyKeepsThePageUnsigned) {
    MMUserInfoManager::sharedPaser()->zorvaLoginWithEmail("xiaoman@example.com", "secret88", false);
    ASSERT_TRUE(waitForPost("OpenUserInfo YES"));
    auto page = open();
    // A refusal shows the server's own message, and the button text stays.
    setApiReply(SignInRoute, R"({"errno":3001,"errmsg":"","message":"今天已经签过了","data":null})");
    tapButton(page);
    ASSERT_TRUE(waitForText("今天已经签过了"));
    EXPECT_FALSE(page->todayAtted());
    EXPECT_TRUE(isShowing("立即领取积分"));

    advance(3);
    // This body is not JSON, so there is no message to show and the page falls back to its network
    // tip.
    setApiReply(SignInRoute, "<html>服务器忙</html>");
    tapButton(page);
    ASSERT_TRUE(waitForText(AttendViewController::NetworkTip));
    EXPECT_FALSE(page->todayAtted());
    EXPECT_FALSE(page->indicator());
    tapButton(page);
    // Three taps, three requests: if the failed reply had left the page busy, the count would stay
    // at 2.
    ASSERT_TRUE(waitUntil([&] { return received(SignInRoute).size() == 3; })) << "the button works again";
}

// No login comes first here, so the tap leads to the login page and no sign-in request is sent.
TEST_F(AttendViewControllerTest, ALoggedOutTapOpensTheLoginPage) {
    auto page = open();
    tapButton(page);
    transition();
    EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(appNav()->topViewController()));
    EXPECT_TRUE(received(SignInRoute).empty());
}

} // namespace

} // namespace attend_view_controller_test
