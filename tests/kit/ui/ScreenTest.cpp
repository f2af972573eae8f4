/*
 * Checks the screen model: bounds and application frame on four device sizes, the system version
 * as text and as a number, and the screen that goes with the running app. The first two tests
 * build screens of their own; the last one reads Screen::current() and so keeps a TestApp alive
 * around it.
 */
#include "kit/ui/Screen.h"

#include "TestApp.h"

#include <gtest/gtest.h>

namespace screen_test {

using namespace kit::ui;

TEST(ScreenTest, ApplicationFrameLeavesTheStatusBarOnEveryDevice) {
    for (Size size : {Screen::Phone4, Screen::Phone35, Screen::Phone47, Screen::Phone55}) {
        Screen screen(size);
        EXPECT_EQ(screen.bounds(), Rect(0, 0, size.width, size.height));
        EXPECT_EQ(screen.applicationFrame(), Rect(0, 20, size.width, size.height - 20));
        screen.setStatusBarHidden(true);
        EXPECT_EQ(screen.applicationFrame(), screen.bounds());
    }
    EXPECT_EQ(Screen().size(), Screen::Phone4);
    EXPECT_EQ(Screen().scale(), 2);
}

TEST(ScreenTest, SystemVersionDefaultsToSevenPointOneAndIsSettable) {
    Screen screen;
    EXPECT_EQ(screen.systemVersion(), "7.1");
    EXPECT_DOUBLE_EQ(screen.systemVersionNumber(), 7.1);
    // Only the first two parts reach the number: "8.0.2" reads as 8.0.
    screen.setSystemVersion("8.0.2");
    EXPECT_DOUBLE_EQ(screen.systemVersionNumber(), 8.0);
}

TEST(ScreenTest, EachRunningAppHasItsOwnScreen) {
    testing_support::TestApp app;
    Screen::current().setSize(Screen::Phone47);
    EXPECT_EQ(Screen::current().bounds().width(), 375);
    // The 375-point size set above must not outlive the relaunch; the default size is back.
    app.relaunch();
    EXPECT_EQ(Screen::current().size(), Screen::Phone4);
}

} // namespace screen_test
