// The headless program's walk through the advance notices: after the first-run pages it opens the
// advance-notice screen on the local server's day and pictures it with the current slot open.
#include "headless/NoticeWalk.h"
#include "headless/FirstRunWalk.h"

#include "AppDelegate.h"

#include "ScreenTest.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace notice_walk_test {

namespace {

class NoticeWalkTest : public testing_support::ScreenTest {};

TEST_F(NoticeWalkTest, TheWalkPicturesTheDaysSlotsWithTheCurrentOneOpen) {
    launch([] { return std::make_shared<AppDelegate>(); });
    testing_support::TempFolder out;
    headless::walkFirstRun(host(), out.path());
    size_t before = received("Basis/getPredictionList").size();
    auto written = headless::walkNotices(host(), out.path());
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written.front().filename(), "notice_slots.png");
    EXPECT_GT(std::filesystem::file_size(written.front()), 1000u);
    EXPECT_GT(received("Basis/getPredictionList").size(), before);
}

} // namespace

} // namespace notice_walk_test
