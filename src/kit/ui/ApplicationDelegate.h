#pragma once
// What the app's delegate hears from the application: launch, the active / background cycle,
// termination, memory warnings, URLs handed back by other apps, and notifications. Every call is
// optional; a default does what "not implemented" means to the app.

#include "kit/base/Value.h"

#include <functional>
#include <string>

namespace kit::ui {

class Application;

// Keys of the launch options.
inline constexpr const char* LaunchOptionsRemoteNotificationKey = "remoteNotification";
inline constexpr const char* LaunchOptionsLocalNotificationKey = "localNotification";
inline constexpr const char* LaunchOptionsURLKey = "url";

// Answer of a background fetch started by a remote notification.
enum class BackgroundFetchResult { NewData = 0, NoData = 1, Failed = 2 };

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    // The application is inactive while this runs; it becomes active right after.
    virtual bool didFinishLaunching(Application&, const Value& /*launchOptions*/) { return true; }
    virtual void willResignActive(Application&) {}
    virtual void didEnterBackground(Application&) {}
    virtual void willEnterForeground(Application&) {}
    virtual void didBecomeActive(Application&) {}
    virtual void willTerminate(Application&) {}
    virtual void didReceiveMemoryWarning(Application&) {}

    // A URL handed back by another app. The default falls back to the older form.
    virtual bool openURL(Application& application, const std::string& url, const std::string& /*sourceApplication*/,
                         const Value& /*annotation*/) {
        return handleOpenURL(application, url);
    }
    virtual bool handleOpenURL(Application&, const std::string& /*url*/) { return false; }

    virtual void didRegisterForRemoteNotifications(Application&, const std::string& /*deviceToken*/) {}
    virtual void didFailToRegisterForRemoteNotifications(Application&, const std::string& /*error*/) {}
    virtual void didReceiveRemoteNotification(Application&, const Value& /*payload*/) {}
    // The default hands the payload to the plain form and answers "no data".
    virtual void didReceiveRemoteNotification(Application& application, const Value& payload,
                                              const std::function<void(BackgroundFetchResult)>& completion) {
        didReceiveRemoteNotification(application, payload);
        if (completion) {
            completion(BackgroundFetchResult::NoData);
        }
    }
    // A local notification as a value: {"fireDate", "alertBody", "alertAction", "soundName",
    // "applicationIconBadgeNumber", "userInfo"} (the notification service fills what it has).
    virtual void didReceiveLocalNotification(Application&, const Value& /*notification*/) {}
};

} // namespace kit::ui
