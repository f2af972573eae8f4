#pragma once
// The running application: its state (active, inactive, background), the delegate that hears the
// lifecycle, the key window, the icon badge, the status bar, opening URLs in other apps and
// leaving the process. One per running app (kit::AppContext); the host drives the lifecycle.

#include "kit/base/Value.h"

#include <functional>
#include <memory>
#include <string>

namespace kit::ui {

class ApplicationDelegate;
class Window;

enum class ApplicationState { Active = 0, Inactive = 1, Background = 2 };

enum class StatusBarStyle { Default = 0, LightContent = 1, BlackOpaque = 2 };

// Hands URLs to other apps. The services layer installs the real one; without it nothing opens.
class URLOpener {
public:
    virtual ~URLOpener() = default;
    virtual bool canOpenURL(const std::string& url) = 0;
    virtual bool openURL(const std::string& url) = 0;
};

class Application {
public:
    // The application of the running app (kit::AppContext::current()), made on first use.
    static Application& shared();
    static std::shared_ptr<Application> sharedPointer();

    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Kept strongly: the delegate lives as long as the application.
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::shared_ptr<ApplicationDelegate>& delegate() const { return m_delegate; }

    ApplicationState state() const { return m_state; }
    bool isLaunched() const { return m_launched; }
    bool isTerminated() const { return m_terminated; }

    // The lifecycle as a phone runs it. Each step does what is missing before it (entering the
    // background from active resigns first), and a step that does not apply does nothing.
    // Launch: didFinishLaunching while inactive, then active (didBecomeActive).
    bool launch(std::shared_ptr<ApplicationDelegate> delegate);
    bool launch(std::shared_ptr<ApplicationDelegate> delegate, const Value& launchOptions);
    void resignActive();    // active -> inactive: willResignActive
    void enterBackground(); // -> background: didEnterBackground
    void enterForeground(); // background -> inactive: willEnterForeground
    void becomeActive();    // inactive -> active: didBecomeActive
    // Ends the app as the system does when the user closes it: willTerminate once.
    void terminate();
    // The delegate first, then every view controller of the key window's tree.
    void receiveMemoryWarning();

    // Incoming events for the delegate (from other apps, the push client, the notification service).
    bool openIncomingURL(const std::string& url, const std::string& sourceApplication = {});
    bool openIncomingURL(const std::string& url, const std::string& sourceApplication, const Value& annotation);
    void deliverRemoteNotification(const Value& payload);
    void deliverLocalNotification(const Value& notification);
    void registeredForRemoteNotifications(const std::string& deviceToken);

    // The key window: the one that takes touches and holds the overlays (alerts, toasts).
    std::shared_ptr<Window> keyWindow() const;
    // Brings the key window's root controller on screen (its appearance calls) when it is not yet;
    // launching does this after didFinishLaunching, as the window shows then.
    void showKeyWindowContent();

    int64_t applicationIconBadgeNumber() const { return m_badge; }
    void setApplicationIconBadgeNumber(int64_t number) { m_badge = number; }

    StatusBarStyle statusBarStyle() const { return m_statusBarStyle; }
    void setStatusBarStyle(StatusBarStyle style, bool animated = false);
    bool isStatusBarHidden() const { return m_statusBarHidden; }
    void setStatusBarHidden(bool hidden, bool animated = false);

    // Opening URLs in other apps goes through the installed opener.
    void setURLOpener(std::shared_ptr<URLOpener> opener) { m_opener = std::move(opener); }
    bool canOpenURL(const std::string& url) const;
    bool openURL(const std::string& url) const;

    // Leaving the process. The default handler ends the process; hosts and tests install their
    // own so that a forced exit becomes something they can see.
    void setExitHandler(std::function<void(int status)> handler) { m_exitHandler = std::move(handler); }
    void exit(int status);

private:
    std::shared_ptr<ApplicationDelegate> m_delegate;
    std::shared_ptr<URLOpener> m_opener;
    std::function<void(int)> m_exitHandler;
    ApplicationState m_state = ApplicationState::Inactive;
    StatusBarStyle m_statusBarStyle = StatusBarStyle::Default;
    int64_t m_badge = 0;
    bool m_statusBarHidden = false;
    bool m_launched = false;
    bool m_terminated = false;
};

} // namespace kit::ui
