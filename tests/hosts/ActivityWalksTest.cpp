// The headless program's walks through the red-envelope activities: after the first-run pages
// (which log the local server's user in) the activity tab and its pushed screen, taking part in an
// activity and a seller publishing one are reached as a person would and pictured, and the server
// receives what the screens send.
#include "headless/ActivityJoiningWalk.h"
#include "headless/ActivityPublishingWalk.h"
#include "headless/ActivityTabWalk.h"
#include "headless/EveryWalk.h"
#include "headless/FirstRunWalk.h"

#include "AppDelegate.h"
#include "MMUserInfoManager.h"

#include "ScreenTest.h"
#include "TempFolder.h"
#include "WalkNames.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

namespace activity_walks_test {

namespace {

using walk_tests::namesOf;

class ActivityWalksTest : public testing_support::ScreenTest {};

// The three walks share one app and one folder. Each group of request checks stands after the walk
// whose requests it reads, so moving a check above its walk would find nothing sent yet.
TEST_F(ActivityWalksTest, TheWalksReachTheActivityScreensAndSendWhatAPersonEnters) {
    launchWith([] { return std::make_shared<AppDelegate>(); }, headless::walkHostOptions());
    testing_support::TempFolder out;
    headless::walkFirstRun(host(), out.path());

    // An exact match, as for the two walks below: a picture added to or dropped from a walk has to
    // be changed in its set too.
    EXPECT_EQ(namesOf(headless::walkActivityTab(host(), out.path())),
              (std::set<std::string>{"activity_tab", "activity_earn_energy", "activity_screen_official",
                                     "activity_reminders", "activity_reminders_on", "activity_screen_sellers",
                                     "activity_screen_sellers_all", "activity_screen_own"}));

    EXPECT_EQ(
        namesOf(headless::walkActivityJoining(host(), out.path())),
        (std::set<std::string>{"activity_preview", "activity_share_panel", "activity_join_form", "activity_joining",
                               "activity_code_right", "activity_joined", "activity_seller_activities",
                               "activity_preview_ended", "activity_screenshot_browser", "activity_screenshot_picker"}));
    // Comparing with an empty list, rather than asking whether it is empty, makes a failing run
    // print the recorded failures themselves.
    EXPECT_EQ(host().failures(), std::vector<std::string>{});
    for (const char* screen : {"PhotoBrowser", "MultiImagePickerController"}) {
        EXPECT_EQ(host().picturedScreens().count(screen), 1u) << screen;
    }
    // The count is asserted, not just expected, because front() on an empty list is undefined.
    // Exactly one also means that the number was not sent twice.
    auto joins = received("Weijson/addQQNumber");
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins.front().pair("qq_number"), "20150601");
    // Several codes may be sent; only the last must be the one expected, so earlier tries with
    // other codes are allowed.
    auto codes = received("Weijson/inputCode");
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back().pair("code"), "86");

    EXPECT_EQ(namesOf(headless::walkActivityPublishing(host(), out.path())),
              (std::set<std::string>{"activity_screen_own_seller", "activity_publish_form", "activity_publish_time",
                                     "activity_publish_filled", "activity_pay", "activity_info",
                                     "activity_preview_organiser", "activity_publish_edit", "activity_strategy",
                                     "activity_delete_asked", "activity_info_statistics", "activity_info_activity",
                                     "activity_web_preview", "activity_web_page"}));
    // The walk also pictures an edit form, yet exactly one creation may arrive: a second request
    // to this route would fail here.
    auto published = received("WsApp/createActivity");
    ASSERT_EQ(published.size(), 1u);
    // Each pair deduces to two C string pointers, which gives the braced list the single element
    // type it needs. A bare number among the values would not compile, hence "50" as text.
    for (const auto& [key, value] : {std::pair{"ws_nick_name", "周末小店春季上新"}, std::pair{"ac_qun", "778899"},
                                     std::pair{"total_money", "50"}, std::pair{"hongbao_num", "10"}}) {
        EXPECT_EQ(published.front().pair(key), value) << key;
    }
    EXPECT_FALSE(received("WsApp/getActivityInfo").empty()) << "the web preview asks for the published activity";
    // Read with "activity_delete_asked" in the set above: the question was pictured, and no delete
    // request followed it.
    EXPECT_TRUE(received("WsApp/deleteActivity").empty()) << "the delete was cancelled";
    auto user = MMUserInfoManager::sharedPaser()->curUserInfo();
    ASSERT_TRUE(user);
    // The uid is compared because merely being logged in would also hold if the walk had left
    // another account in place.
    EXPECT_EQ(kit::readText(*user, "uid"), "10001") << "the first-run walk's user is logged in again";
}

} // namespace

} // namespace activity_walks_test
