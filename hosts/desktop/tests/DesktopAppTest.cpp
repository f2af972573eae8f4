// The app's own start-up in the desktop window, as `make run` opens it: the start-up pictures on a
// fresh home folder, and the root screen when the same version starts again.
#include "DesktopTestSupport.h"

#include "AppDelegate.h"
#include "MainViewController.h"
#include "WaitViewController.h"

#include "TempFolder.h"

#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"

namespace desktop_app_test {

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
    // The window shows the root screen as the app draws it: the app's red under the status bar,
    // its home page below.
    auto drawn = host.window()->render(2);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(desktoptest::pixel(*drawn, {160, 10}), 0xe42c31u);
    EXPECT_TRUE(desktoptest::spinUntil([&] {
        auto frame = host.frame();
        for (kit::ui::Point point : {kit::ui::Point{160, 10}, kit::ui::Point{40, 200}, kit::ui::Point{280, 520}}) {
            if (!frame || desktoptest::pixel(*frame, point) != desktoptest::pixel(*drawn, point)) {
                return false;
            }
        }
        return true;
    }));
}

} // namespace

} // namespace desktop_app_test
