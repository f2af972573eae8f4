// The headless program's walks through the pages no control opens any more and through the
// activity lists and an ended activity: after the first-run pages (which log the local server's
// user in) each screen state is reached and pictured, and the pictures show what the state shows.
#include "headless/ActivitiesWalk.h"
#include "headless/EveryWalk.h"
#include "headless/FirstRunWalk.h"
#include "headless/OlderPagesWalk.h"

#include "AppDelegate.h"

#include "ScreenTest.h"
#include "TempFolder.h"
#include "WalkNames.h"

#include <gtest/gtest.h>

#include <set>

namespace older_pages_and_activities_walk_test {

namespace {

using walk_tests::namesOf;

class OlderPagesAndActivitiesWalkTest : public testing_support::ScreenTest {};

TEST_F(OlderPagesAndActivitiesWalkTest, TheWalksReachTheOlderPagesAndTheActivityScreens) {
    launchWith([] { return std::make_shared<AppDelegate>(); }, headless::walkHostOptions());
    testing_support::TempFolder out;
    headless::walkFirstRun(host(), out.path());

    auto older = namesOf(headless::walkOlderPages(host(), out.path()));
    EXPECT_EQ(older, (std::set<std::string>{"older_my_credit", "older_credit_task_1", "older_gift_mall",
                                            "credit_task_page", "credit_task_invite", "credit_task_code",
                                            "older_sign_in_open", "older_sign_in_signed", "comment_list",
                                            "photo_carousel", "photo_carousel_advanced"}));

    auto activities = namesOf(headless::walkActivities(host(), out.path()));
    EXPECT_EQ(activities, (std::set<std::string>{"activities_in_progress", "activities_all", "activities_of_seller",
                                                 "activity_ended", "activity_rating_sent", "activity_report_reasons",
                                                 "activity_report", "activity_report_sent", "activity_ended_rated"}));
    auto reports = received("WsApp/userReportWs");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports.front().pair("content"), "活动结束一天了还没有发红包");
    EXPECT_FALSE(received("WsApp/userScoreWs").empty());
}

} // namespace

} // namespace older_pages_and_activities_walk_test
