#pragma once
// The desktop's side of the phone's notification centre: every local notification that waits among
// the presented ones shows as a desktop notification of the freedesktop notification service
// (D-Bus), a click on it is the phone's tap (the app receives the notification, the window comes to
// the front), and a notification the app no longer presents is taken off the desktop. Without a bus
// or a notification service the app runs on as before; the first failure is logged once.

#include "kit/services/NotificationService.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GDBusMessage GDBusMessage;
typedef struct _GVariant GVariant;

namespace desktop {

class DesktopNotifications final : public kit::PresentedNotificationObserver {
public:
    struct Options {
        // The notifications' title (the app's display name).
        std::string summary = "Zorva";
        // D-Bus address of the bus to find the notification service on; empty: the session bus.
        std::string busAddress;
        // Brings the app's window to the front; `activationToken` (may be empty) is the service's
        // permission to take the focus.
        std::function<void(const std::string& activationToken)> raise;
    };

    // Shows what `service` presents already and follows it from now on.
    static std::shared_ptr<DesktopNotifications> connect(const std::shared_ptr<kit::NotificationService>& service,
                                                         Options options);

    DesktopNotifications(std::weak_ptr<kit::NotificationService> service, Options options);
    // Takes its notifications off the desktop, and those the service has not answered for yet once
    // it answers: nobody would answer their clicks.
    ~DesktopNotifications() override;
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    void notificationPresented(const kit::LocalNotification& notification) override;
    void notificationWithdrawn(const kit::LocalNotification& notification) override;

private:
    // One presentation on the desktop. `id` is 0 until the service answers (and after it failed or
    // the person dismissed it); `owner` is the bus name of the service that answered, the only
    // peer whose clicks count.
    struct Shown {
        uint64_t key = 0;
        std::string identifier;
        uint32_t id = 0;
        std::string owner;
        std::string activationToken;
    };
    struct PendingNotify;

    void openBus();
    void show(const kit::LocalNotification& notification);
    void close(uint32_t id);
    void shown(uint64_t key, GDBusMessage* reply);
    void failed(const char* what, const char* message);
    Shown* find(const std::string& sender, uint32_t id);
    void handleSignal(const char* sender, const char* signal, GVariant* parameters);
    void clicked(const std::string& sender, uint32_t id);

    std::weak_ptr<kit::NotificationService> m_service;
    Options m_options;
    GDBusConnection* m_bus = nullptr;
    // This object while it lives, for Notify replies still on their way; null once it has gone.
    std::shared_ptr<DesktopNotifications*> m_self;
    std::vector<unsigned> m_subscriptions;
    std::vector<Shown> m_shown;
    uint64_t m_nextKey = 1;
    // The identifier of the notification whose click is being delivered: its withdrawal concerns a
    // desktop notification the service has already closed.
    std::string m_tapping;
    bool m_logged = false;
};

} // namespace desktop
