#pragma once
// Local and remote notifications of the app. Local notifications (sale-start and sign-in
// reminders) are kept in a file of the app home so they outlive a relaunch (each change appended
// to a journal beside it, so that adding one costs the same however many are stored); when the run loop's
// clock passes a fire date the notification goes to the application delegate at once if the app
// is active, and otherwise waits among the presented notifications (as the phone shows them) until
// a tap brings the app to the front and delivers it. Remote notifications: registration gives a
// device token through the application delegate, and the push service's payloads arrive the same
// way. A host that shows the presented notifications itself (the desktop's notification pop-ups)
// follows them through a PresentedNotificationObserver.

#include "kit/base/JournaledFile.h"
#include "kit/base/Timer.h"
#include "kit/base/Value.h"
#include "kit/services/LocalNotification.h"
#include "kit/services/ScheduledNotifications.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// Kinds of alert the user allowed (registration of the notification types).
namespace NotificationType {
constexpr unsigned None = 0;
constexpr unsigned Badge = 1;
constexpr unsigned Sound = 2;
constexpr unsigned Alert = 4;
} // namespace NotificationType

inline constexpr const char* DefaultNotificationSound = "default";

// Hears at once when a local notification starts waiting among the presented ones and when it
// stops (tapped, or cancelled by the app). A daily reminder that fires again before it is tapped
// waits twice: each call stands for one presentation, and a tap ends the oldest.
class PresentedNotificationObserver {
public:
    virtual ~PresentedNotificationObserver() = default;
    virtual void notificationPresented(const LocalNotification& notification) = 0;
    virtual void notificationWithdrawn(const LocalNotification& notification) = 0;
};

class NotificationService {
public:
    // The notifications of the running app, read from <home>/Library/Preferences.
    NotificationService();
    ~NotificationService();
    NotificationService(const NotificationService&) = delete;
    NotificationService& operator=(const NotificationService&) = delete;

    // Created on first use; the app asks for it at launch so that stored reminders fire.
    static std::shared_ptr<NotificationService> shared();

    // Changes made while a batch is open are stored together, in one synced write, when the last
    // open batch closes: setting a thousand reminders again costs one write, not a thousand. A
    // crash inside the batch stores none of them.
    class Batch {
    public:
        explicit Batch(NotificationService& service);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        NotificationService& m_service;
    };

    // Types (NotificationType bits) the app registered for.
    void registerUserNotificationTypes(unsigned types);
    unsigned registeredTypes() const { return m_types; }

    // Local notifications. Returns the scheduled copy (with its identifier).
    LocalNotification schedule(LocalNotification notification);
    // Sorted by fire date.
    std::vector<LocalNotification> scheduled() const;
    // Cancelling also withdraws the notification from the presented ones, as the phone takes a
    // cancelled notification off its notification centre. Counts go by notification: a daily
    // reminder both scheduled and presented counts once.
    bool cancel(const std::string& identifier);
    void cancelAll();
    // Cancels every notification whose user info has `key`; returns how many.
    int cancelAllWithUserInfoKey(const std::string& key);
    // Cancels every notification whose user info value for `key` is true (the app's flag rule).
    int cancelAllWithUserInfoFlag(const std::string& key);
    // Cancels every notification whose user info holds the whole number `value` under `key` (the
    // reminders of one goods): found without reading the others, so it costs the same however many
    // are scheduled.
    int cancelAllWithUserInfoInteger(const std::string& key, int64_t value);
    // Reads every notification.
    int cancelAllMatching(const std::function<bool(const LocalNotification&)>& predicate);

    // Fired while the app was not active: waiting for the user, newest last.
    std::vector<LocalNotification> presented() const;
    // The user taps a presented notification: the app comes to the front (inactive), the delegate
    // receives it, then the app becomes active. False when no such notification is presented.
    bool tap(const std::string& identifier);
    // Kept weakly; presentations made before it was set are in presented().
    void setPresentedObserver(std::weak_ptr<PresentedNotificationObserver> observer) {
        m_observer = std::move(observer);
    }

    // Launch options of an app started by tapping `notification` while it was not running.
    static Value launchOptionsForTap(const LocalNotification& notification);

    // Remote notifications. Registering tells the application delegate the device token on a later
    // turn of the run loop.
    void registerForRemoteNotifications();
    void unregisterForRemoteNotifications();
    bool isRegisteredForRemoteNotifications() const { return m_remoteRegistered; }
    std::string deviceToken() const;
    // The push service delivers `payload`; ignored while unregistered. True when delivered.
    bool deliverRemoteNotification(const Value& payload);

private:
    void load();
    void restore(const Value& stored);
    void replay(const Value& change);
    // Hands the members of the whole stored file to `write`, in pieces; false when a write failed.
    bool writeStoredMembers(const std::function<bool(std::string_view)>& write) const;
    // Changes the journal may hold before it is folded into the whole file: as many as there are
    // notifications (at least a few dozen), so that a change costs the same whatever is stored.
    size_t journalLimit() const;
    // Stores one change: a line of the journal, folded into the whole file now and then; inside a
    // batch it waits for the batch's end. The change is made only when a line of it is wanted: a
    // batch of more changes than the journal takes writes the whole file alone.
    void record(const std::function<Value()>& makeChange);
    void storeBatch();
    void store(const std::vector<Value>& changes);
    void storeSnapshot();
    // Writes the whole stored file and starts an empty journal.
    bool compactFile();
    void arm();
    std::vector<LocalNotification> takeDue(double now);
    // Cancels the scheduled notifications with these identifiers and the presented ones at these
    // places; returns how many notifications that was.
    int cancelFound(const std::vector<std::string>& scheduled, const std::vector<size_t>& presented);
    // Places of the presented notifications `predicate` holds for.
    std::vector<size_t> presentedMatching(const std::function<bool(const LocalNotification&)>& predicate) const;
    void fireDue();
    // Shows a notification fired while the app was not active, already among the presented ones.
    void present(const LocalNotification& notification);

    JournaledFile m_file;
    ScheduledNotifications m_scheduled;
    std::vector<LocalNotification> m_presented;
    std::weak_ptr<PresentedNotificationObserver> m_observer;
    int64_t m_nextNumber = 1;
    unsigned m_types = NotificationType::None;
    bool m_remoteRegistered = false;
    int m_openBatches = 0;
    std::vector<Value> m_batched;
    // The journal lacks changes (a batch past its limit, or a failed write): the next store writes
    // the whole file.
    bool m_snapshotDue = false;
    Timer m_timer;
};

} // namespace kit
