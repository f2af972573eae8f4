/*
 * Drives the app through its lifecycle as a small state machine and passes incoming events on to
 * the delegate. Each lifecycle step checks the launched and terminated flags and the current
 * state, so a step that does not apply returns without calling the delegate. Entering the
 * background and becoming active first run the step before them, then check the state again, since
 * that step's callback may have changed it. Delegate calls go through a local shared pointer,
 * which keeps the delegate alive even if the callback replaces it.
 */
#include "kit/ui/Application.h"

#include "kit/base/AppContext.h"
#include "kit/base/ProcessHeap.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

namespace kit::ui {

Application& Application::shared() {
    // The reference does not extend the application's life; hold sharedPointer() where it must
    // outlast the context's own hold.
    return *sharedPointer();
}

std::shared_ptr<Application> Application::sharedPointer() {
    return AppContext::current().shared<Application>();
}

Application::Application() = default;

Application::~Application() = default;

bool Application::launch(std::shared_ptr<ApplicationDelegate> delegate) {
    return launch(std::move(delegate), Value::object());
}

bool Application::launch(std::shared_ptr<ApplicationDelegate> delegate, const Value& launchOptions) {
    // Nothing resets this flag, so a second launch returns false and leaves the first delegate in
    // place, even after terminate().
    if (m_launched) {
        return false;
    }
    m_launched = true;
    m_delegate = std::move(delegate);
    m_state = ApplicationState::Inactive;
    bool result = true;
    if (auto keep = m_delegate) {
        result = keep->didFinishLaunching(*this, launchOptions);
    }
    // Runs even when the delegate returned false: that result only goes back to the caller and
    // does not stop the launch.
    showKeyWindowContent();
    becomeActive();
    return result;
}

void Application::resignActive() {
    if (!m_launched || m_terminated || m_state != ApplicationState::Active) {
        return;
    }
    if (auto keep = m_delegate) {
        keep->willResignActive(*this);
    }
    // Set after the callback, so the delegate still sees Active in willResignActive;
    // didEnterBackground and didBecomeActive see the new state instead.
    m_state = ApplicationState::Inactive;
}

void Application::enterBackground() {
    resignActive();
    if (!m_launched || m_terminated || m_state != ApplicationState::Inactive) {
        return;
    }
    m_state = ApplicationState::Background;
    if (auto keep = m_delegate) {
        keep->didEnterBackground(*this);
    }
}

void Application::enterForeground() {
    if (!m_launched || m_terminated || m_state != ApplicationState::Background) {
        return;
    }
    if (auto keep = m_delegate) {
        keep->willEnterForeground(*this);
    }
    m_state = ApplicationState::Inactive;
}

void Application::becomeActive() {
    // From Background this gives willEnterForeground, then didBecomeActive; from Inactive it does
    // nothing and only didBecomeActive follows.
    enterForeground();
    if (!m_launched || m_terminated || m_state != ApplicationState::Inactive) {
        return;
    }
    m_state = ApplicationState::Active;
    if (auto keep = m_delegate) {
        keep->didBecomeActive(*this);
    }
}

void Application::terminate() {
    if (!m_launched || m_terminated) {
        return;
    }
    if (auto keep = m_delegate) {
        keep->willTerminate(*this);
    }
    m_terminated = true;
    // Background is the final state, as the terminated flag now blocks every lifecycle step.
    m_state = ApplicationState::Background;
}

void Application::receiveMemoryWarning() {
    if (auto keep = m_delegate) {
        keep->didReceiveMemoryWarning(*this);
    }
    auto window = keyWindow();
    if (auto root = window ? window->rootViewController() : nullptr) {
        root->receiveMemoryWarning();
    }
    // What the caches just let go of goes back to the system too.
    releaseFreedHeap();
}

bool Application::openIncomingURL(const std::string& url, const std::string& sourceApplication) {
    return openIncomingURL(url, sourceApplication, Value());
}

bool Application::openIncomingURL(const std::string& url, const std::string& sourceApplication,
                                  const Value& annotation) {
    auto keep = m_delegate;
    return keep && keep->openURL(*this, url, sourceApplication, annotation);
}

void Application::deliverRemoteNotification(const Value& payload) {
    if (auto keep = m_delegate) {
        // The empty third argument picks the overload with a completion, so delegates overriding
        // either form are reached; an override must check the completion before calling it.
        keep->didReceiveRemoteNotification(*this, payload, {});
    }
}

void Application::deliverLocalNotification(const Value& notification) {
    if (auto keep = m_delegate) {
        keep->didReceiveLocalNotification(*this, notification);
    }
}

void Application::registeredForRemoteNotifications(const std::string& deviceToken) {
    if (auto keep = m_delegate) {
        keep->didRegisterForRemoteNotifications(*this, deviceToken);
    }
}

std::shared_ptr<Window> Application::keyWindow() const {
    return Window::keyWindow();
}

void Application::showKeyWindowContent() {
    auto window = keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    // A root that the delegate already brought on screen while launching is skipped, so its
    // appearance calls are not repeated.
    if (root && root->appearanceState() == AppearanceState::Disappeared && !root->presentingViewController()) {
        root->beginAppearanceTransition(true, false);
        root->endAppearanceTransition();
    }
}

void Application::setStatusBarStyle(StatusBarStyle style, bool) {
    m_statusBarStyle = style;
}

void Application::setStatusBarHidden(bool hidden, bool) {
    m_statusBarHidden = hidden;
    Screen::current().setStatusBarHidden(hidden);
}

bool Application::canOpenURL(const std::string& url) const {
    return m_opener && m_opener->canOpenURL(url);
}

bool Application::openURL(const std::string& url) const {
    return m_opener && m_opener->openURL(url);
}

void Application::exit(int status) {
    if (m_exitHandler) {
        // The copy keeps the running handler alive if it installs another one. A handler may
        // return, so callers cannot rely on exit() ending the process.
        auto handler = m_exitHandler;
        handler(status);
        return;
    }
    std::exit(status);
}

} // namespace kit::ui
