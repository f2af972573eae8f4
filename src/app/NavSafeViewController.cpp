/*
 * Puts a check in front of the kit's navigation stack: each override forwards to
 * NavigationController or drops the request. A dropped push gives the caller no sign, while a
 * dropped pop returns an empty list. The pops ask canPushOrPop alone; a push must first pass the
 * test for a touch during a running push.
 */
#include "NavSafeViewController.h"

#include "kit/ui/Window.h"

std::shared_ptr<NavSafeViewController>
NavSafeViewController::initWithRootViewController(std::shared_ptr<kit::ui::ViewController> root) {
    return std::make_shared<NavSafeViewController>(std::move(root));
}

NavSafeViewController::NavSafeViewController(std::shared_ptr<kit::ui::ViewController> root)
    : NavigationController(std::move(root)) {}

std::shared_ptr<kit::ui::ViewController> NavSafeViewController::navLock() const {
    return topViewController();
}

bool NavSafeViewController::canPushOrPop() const {
    std::shared_ptr<kit::ui::ViewController> lock = navLock();
    return !lock || lock == topViewController();
}

void NavSafeViewController::pushViewController(const std::shared_ptr<kit::ui::ViewController>& controller,
                                               bool animated) {
    // A second tap while the first tap's screen still slides in would stack a second screen on it.
    if (isPushing() && kit::ui::Window::isHandlingTouches()) {
        // Both conditions are needed: a push made by code outside touch handling still goes
        // through while another screen slides in.
        return;
    }
    if (canPushOrPop()) {
        NavigationController::pushViewController(controller, animated);
    }
}

std::vector<std::shared_ptr<kit::ui::ViewController>>
NavSafeViewController::popToViewController(const std::shared_ptr<kit::ui::ViewController>& controller, bool animated) {
    if (!canPushOrPop()) {
        // Empty means that no controller left the stack.
        return {};
    }
    return NavigationController::popToViewController(controller, animated);
}

std::vector<std::shared_ptr<kit::ui::ViewController>> NavSafeViewController::popToRootViewController(bool animated) {
    if (!canPushOrPop()) {
        return {};
    }
    return NavigationController::popToRootViewController(animated);
}
