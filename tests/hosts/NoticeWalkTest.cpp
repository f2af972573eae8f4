// The headless program's walk through the advance notices: after the first-run pages it opens the
// advance-notice screen on the local server's day and pictures it with the current slot open, then
// the goods list its first shop line opens.
#include "headless/NoticeWalk.h"
#include "headless/EveryWalk.h"
#include "headless/FirstRunWalk.h"

#include "AppDelegate.h"

#include "ScreenTest.h"
#include "TempFolder.h"
#include "WalkNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace notice_walk_test {

namespace {

class NoticeWalkTest : public testing_support::ScreenTest {};

TEST_F(NoticeWalkTest, TheWalkPicturesTheDaysSlotsAndTheGoodsListOfAShopLine) {
    launchWith([] { return std::make_shared<AppDelegate>(); }, headless::walkHostOptions());
    testing_support::TempFolder out;
    headless::walkFirstRun(host(), out.path());
    size_t before = received("Basis/getPredictionList").size();
    auto written = headless::walkNotices(host(), out.path());
    EXPECT_EQ(walk_tests::namesOf(written), (std::set<std::string>{"notice_slots", "notice_shop_goods"}));
    EXPECT_EQ(host().failures(), std::vector<std::string>{});
    EXPECT_EQ(host().picturedScreens().count("GoodsListViewController"), 1u);
    EXPECT_GT(received("Basis/getPredictionList").size(), before);
}

} // namespace

} // namespace notice_walk_test
