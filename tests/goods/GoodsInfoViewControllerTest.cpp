// The goods page screen: its page fills the screen, and the back button goes back inside the page
// before it leaves.
#include "goods/GoodsInfoViewController.h"

#include "net/state/ServerAppFixture.h"

#include "kit/services/WebView.h"

#include <gtest/gtest.h>

namespace goods_info_view_controller_test {

namespace {

// Adds nothing to the fixture; its own name only gives these tests a suite of their own.
class GoodsInfoViewControllerTest : public net_tests::ServerAppFixture {};

TEST_F(GoodsInfoViewControllerTest, BackGoesBackInsideThePageFirst) {
    auto screen = std::make_shared<GoodsInfoViewController>();
    screen->setWeb_url(serverBase() + "/static/goods/1.html");
    appNav()->pushViewController(screen, false);
    EXPECT_EQ(screen->title(), "商品详情");
    const std::string first = serverBase() + "/static/goods/1.html";
    ASSERT_TRUE(waitUntil([&] { return screen->webView()->currentURL() == first; }));
    EXPECT_EQ(screen->webView()->frame(), screen->view()->bounds());

    screen->webView()->followLink(serverBase() + "/static/goods/2.html");
    // The second page has to be in the history before back is pressed, or the press would find
    // nothing to go back to inside the page and would leave the screen.
    ASSERT_TRUE(waitUntil([&] { return screen->webView()->canGoBack(); }));
    screen->navLeftButtonAction();
    transition();
    EXPECT_EQ(appNav()->topViewController(), screen);
    ASSERT_TRUE(waitUntil([&] { return screen->webView()->currentURL() == first; }));

    screen->navLeftButtonAction();
    transition();
    // The history is at its first page again, so this second press pops the screen and one
    // controller is left on the stack.
    EXPECT_EQ(appNav()->viewControllers().size(), 1u);
}

} // namespace

} // namespace goods_info_view_controller_test
