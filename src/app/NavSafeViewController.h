#pragma once
// The app's one navigation stack, held by the application delegate as `nav`: every screen of the
// app is pushed and popped on it. Push and the two pop-to operations pass a guard; a screen that is
// already on the stack is never pushed a second time, and a push that a tap asks for while another
// push still slides its screen in is ignored (a fast second tap opens nothing more).

#include "kit/ui/NavigationController.h"

#include <memory>
#include <vector>

class NavSafeViewController : public kit::ui::NavigationController {
public:
    static std::shared_ptr<NavSafeViewController>
    initWithRootViewController(std::shared_ptr<kit::ui::ViewController> root);
    explicit NavSafeViewController(std::shared_ptr<kit::ui::ViewController> root);

    // The controller the guard compares with: the top of the stack.
    std::shared_ptr<kit::ui::ViewController> navLock() const;
    // YES when nothing holds the lock or the holder is on top (which is always so).
    bool canPushOrPop() const;

    void pushViewController(const std::shared_ptr<kit::ui::ViewController>& controller, bool animated) override;
    std::vector<std::shared_ptr<kit::ui::ViewController>>
    popToViewController(const std::shared_ptr<kit::ui::ViewController>& controller, bool animated) override;
    std::vector<std::shared_ptr<kit::ui::ViewController>> popToRootViewController(bool animated) override;
};
