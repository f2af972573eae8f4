#pragma once
// The screen-test fixture with the app's own delegate (its navigation stack and pending outside
// login), for the managers of the user's state, which push screens on that stack.

#include "AppDelegate.h"
#include "ScreenTest.h"

#include "store/MMDBManager.h"

#include "kit/base/AppContext.h"
#include "kit/services/AppURLOpener.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"

#include <memory>

namespace net_tests {

// The app's delegate with the URL opener, the store, a window and one navigation stack over an empty
// root screen; none of the app's other start-up and lifecycle work runs, so a test sees only its
// manager.
class PlainAppDelegate : public AppDelegate {
public:
    bool didFinishLaunching(kit::ui::Application&, const kit::Value&) override {
        kit::AppURLOpener::install();
        // Made first by the app's start-up, and read and written by its screens.
        MMDBManager::sharedManager()->createProductDataBase();
        setWindow(std::make_shared<kit::ui::Window>());
        setNav(std::make_shared<kit::ui::NavigationController>(std::make_shared<kit::ui::ViewController>()));
        window()->setRootViewController(nav());
        window()->makeKeyAndVisible();
        return true;
    }
    void willResignActive(kit::ui::Application&) override {}
    void didEnterBackground(kit::ui::Application&) override {}
    void willEnterForeground(kit::ui::Application&) override {}
    void didBecomeActive(kit::ui::Application&) override {}
    void willTerminate(kit::ui::Application&) override {}
    void didReceiveMemoryWarning(kit::ui::Application&) override {}
};

class ServerAppFixture : public testing_support::ScreenTest {
protected:
    void SetUp() override {
        launch([] { return std::make_shared<PlainAppDelegate>(); });
    }

    std::shared_ptr<kit::ui::NavigationController> appNav() const { return AppDelegate::current()->nav(); }
    // Lets a push or pop run to its end.
    void transition() { advance(kit::ui::NavigationController::TransitionDuration); }
};

} // namespace net_tests
