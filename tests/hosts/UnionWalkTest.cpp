// The headless program's walk through the micro-business page: after the first-run pages it
// switches the root screen to the page, waits for the local server's menu and pictures it.
#include "headless/UnionWalk.h"
#include "headless/FirstRunWalk.h"

#include "AppDelegate.h"

#include "ScreenTest.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {

class UnionWalkTest : public testing_support::ScreenTest {};

TEST_F(UnionWalkTest, TheWalkPicturesTheMenuPageFromTheLocalServer) {
    launch([] { return std::make_shared<AppDelegate>(); });
    testing_support::TempFolder out;
    headless::walkFirstRun(host(), out.path());
    auto written = headless::walkUnion(host(), out.path());
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written.front().filename(), "union_menu_page.png");
    EXPECT_GT(std::filesystem::file_size(written.front()), 1000u);
    ASSERT_FALSE(received("WsApp/getWsMenu").empty());
    EXPECT_EQ(received("WsApp/getWsMenu").back().pair("ids"), "7,8,9,10,11,12");
}

} // namespace
