// The app's own start-up in the desktop window, as `make run` opens it: the start-up pictures on a
// fresh home folder, and the root screen when the same version starts again.
#include "DesktopTestSupport.h"

#include "AppDelegate.h"
#include "MainViewController.h"
#include "WaitViewController.h"

#include "TempFolder.h"

#include "kit/ui/NavigationController.h"

namespace {

std::shared_ptr<kit::ui::ViewController> topScreen() {
    return AppDelegate::current()->nav()->topViewController();
}

TEST(DesktopApp, TheWindowShowsTheFirstRunPagesThenTheRootScreenOnTheNextStart) {
    REQUIRE_DISPLAY();
    testing_support::TempFolder home;
    desktop::DesktopOptions options;
    options.home = home.path();
    {
        desktop::DesktopHost host([] { return std::make_shared<AppDelegate>(); }, options);
        ASSERT_TRUE(host.launch());
        ASSERT_TRUE(desktoptest::waitForWindow(host));
        EXPECT_TRUE(std::dynamic_pointer_cast<WaitViewController>(topScreen()));
        host.terminate();
    }
    desktop::DesktopHost host([] { return std::make_shared<AppDelegate>(); }, options);
    ASSERT_TRUE(host.launch());
    ASSERT_TRUE(desktoptest::waitForWindow(host));
    ASSERT_EQ(AppDelegate::current()->nav()->viewControllers().size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<MainViewController>(topScreen()));
    // The root screen as shown: the app's red under the status bar, its white home page below.
    auto frame = host.frame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(desktoptest::pixel(*frame, {160, 10}), 0xe42c31u);
    EXPECT_EQ(desktoptest::pixel(*frame, {160, 300}), 0xffffffu);
}

} // namespace
