#pragma once
// The application's delegate: it holds the app's one navigation stack `nav` that screens are
// pushed on, and the code of the outside login or share the app is waiting for (`OOType`), which
// the returning URL is matched against. Start-up builds the window, the stack and the root screen;
// a first launch or a new version resets the local state first and shows the first-run screens.

#include "kit/services/WeChatClient.h"
#include "kit/ui/ApplicationDelegate.h"

#include "kit/base/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kit::ui {
class NavigationController;
class Window;
} // namespace kit::ui

class AppDelegate : public kit::ui::ApplicationDelegate, public kit::WeChatDelegate {
public:
    // Pending outside-login and share codes.
    static constexpr int64_t WeiboPending = 100;
    static constexpr int64_t QQPending = 101;
    static constexpr int64_t TaobaoPending = 102;
    static constexpr int64_t WeChatPending = 103;
    static constexpr int64_t EmailLoginPending = 104;
    static constexpr int64_t MobileLoginPending = 105;
    static constexpr int64_t NoPendingLogin = 199;

    // Seconds the window takes to shrink away before the app ends.
    static constexpr double ExitAnimationDuration = 0.5;
    // Appended to the web view's own user agent.
    static constexpr const char* UserAgentSuffix = "/ios_tavu_0.0.2";

    // The running app's delegate, or nullptr while the app runs another delegate.
    static std::shared_ptr<AppDelegate> current();
    // The window fades and shrinks to its centre, then the app ends (the headless host records the
    // exit instead).
    static void exitApplication();

    const std::shared_ptr<kit::ui::NavigationController>& nav() const { return m_nav; }
    void setNav(std::shared_ptr<kit::ui::NavigationController> nav) { m_nav = std::move(nav); }
    const std::shared_ptr<kit::ui::Window>& window() const { return m_window; }
    void setWindow(std::shared_ptr<kit::ui::Window> window) { m_window = std::move(window); }

    bool didFinishLaunching(kit::ui::Application& application, const kit::Value& launchOptions) override;
    void willResignActive(kit::ui::Application& application) override;
    void didEnterBackground(kit::ui::Application& application) override;
    void willEnterForeground(kit::ui::Application& application) override;
    void didBecomeActive(kit::ui::Application& application) override;
    void willTerminate(kit::ui::Application& application) override;
    void didReceiveMemoryWarning(kit::ui::Application& application) override;

    // The type of an opened pushed message that opens the activity tab.
    static constexpr int64_t HongBaoMessageType = 99;

    // A URL an outside app reopens the app with goes to the client of the pending `OOType` only;
    // the client takes it only when it waits for an answer and the URL has its own scheme.
    bool openURL(kit::ui::Application& application, const std::string& url, const std::string& sourceApplication,
                 const kit::Value& annotation) override;
    // The older entry: only a pending Weibo login or share is routed.
    bool handleOpenURL(kit::ui::Application& application, const std::string& url) override;
    // WeChat's answer to a share: cancelled shares say nothing, the others show how they went.
    void onResp(const kit::WeChatResponse& response) override;

    // Registers with the push client for badge, sound and alert, and sets the push alias to the
    // user's sign ("0" without one). A null `launchOptions` falls back to those of the launch.
    void registerAPNSWithOptions(const kit::Value& launchOptions);
    void didRegisterForRemoteNotifications(kit::ui::Application& application, const std::string& deviceToken) override;
    // Remote notifications only reach the push client: they open no screen.
    void didReceiveRemoteNotification(kit::ui::Application& application, const kit::Value& payload) override;
    void didReceiveRemoteNotification(kit::ui::Application& application, const kit::Value& payload,
                                      const std::function<void(kit::ui::BackgroundFetchResult)>& completion) override;

    // A tapped local notification: a sale reminder opens its reminder detail over the reminder list,
    // a sign-in reminder the sign-in page, any other the Mine page; nothing while the app is active.
    void didReceiveLocalNotification(kit::ui::Application& application, const kit::Value& notification) override;
    // Replays the notification that launched the app.
    void checkAPNSApplication(kit::ui::Application& application, const kit::Value& launchOptions);
    void gotoSignViewController();
    // A pushed message the user opened: type 99 opens the activity tab (pushHongBaoController);
    // the app knows no other type.
    void pushArticleInfo(const kit::Value& message);
    // The activity tab, and over it, for a logged-in user, the page where the user earns energy.
    void pushHongBaoController();
    // The start-up notice and upgrade prompt.
    void requestSysComment();

    // The shared URL cache of the app's size, in Library/Caches/nsurlcache.
    void initCacheSize();
    // Clears the image loader's caches and the Library folder's entries (new version only).
    void clearOldCache();

    int64_t OOType = NoPendingLogin;
    // The launch options the launch received (a later push registration falls back to them).
    const std::shared_ptr<const kit::Value>& appLaunchOptions() const { return m_appLaunchOptions; }
    bool isNightMode = false;

private:
    std::shared_ptr<const kit::Value> m_appLaunchOptions;
    void buildRoot();
    void registerUserAgent();
    void registerOutsideClients();
    void skinNavigationBar();
    void resetForNewVersion(const std::string& version, const std::string& stored);

    std::shared_ptr<kit::ui::Window> m_window;
    std::shared_ptr<kit::ui::NavigationController> m_nav;
};
