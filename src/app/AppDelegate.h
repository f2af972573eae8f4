#pragma once
// The application's delegate: it holds the app's one navigation stack `nav` that screens are
// pushed on, and the code of the outside login or share the app is waiting for (`OOType`), which
// the returning URL is matched against. Start-up builds the window, the stack and the root screen.

#include "kit/ui/ApplicationDelegate.h"

#include <cstdint>
#include <memory>

namespace kit::ui {
class NavigationController;
class Window;
} // namespace kit::ui

class AppDelegate : public kit::ui::ApplicationDelegate {
public:
    // Pending outside-login and share codes.
    static constexpr int64_t WeiboPending = 100;
    static constexpr int64_t QQPending = 101;
    static constexpr int64_t TaobaoPending = 102;
    static constexpr int64_t WeChatPending = 103;
    static constexpr int64_t EmailLoginPending = 104;
    static constexpr int64_t MobileLoginPending = 105;
    static constexpr int64_t NoPendingLogin = 199;

    // The running app's delegate, or nullptr while the app runs another delegate.
    static std::shared_ptr<AppDelegate> current();
    // Ends the app (the headless host records the exit instead).
    static void exitApplication();

    const std::shared_ptr<kit::ui::NavigationController>& nav() const { return m_nav; }
    void setNav(std::shared_ptr<kit::ui::NavigationController> nav) { m_nav = std::move(nav); }
    const std::shared_ptr<kit::ui::Window>& window() const { return m_window; }
    void setWindow(std::shared_ptr<kit::ui::Window> window) { m_window = std::move(window); }

    int64_t OOType = NoPendingLogin;

private:
    std::shared_ptr<kit::ui::Window> m_window;
    std::shared_ptr<kit::ui::NavigationController> m_nav;
};
