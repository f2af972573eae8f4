#include "kit/services/NotificationService.h"

#include "kit/base/AppContext.h"
#include "kit/base/Digest.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"

#include <algorithm>
#include <iterator>
#include <set>

namespace kit {

namespace {

constexpr double Day = 86400;

std::filesystem::path storeFile() {
    // Preferences survive the app's own clearing of the Library folder.
    return AppContext::current().folders().preferences() / "LocalNotifications.json";
}

} // namespace

Value LocalNotification::toValue() const {
    return Value{{"identifier", identifier},
                 {"fireDate", fireDate},
                 {"timeZone", timeZone},
                 {"repeatInterval", int(repeatInterval)},
                 {"alertBody", alertBody},
                 {"alertAction", alertAction},
                 {"soundName", soundName},
                 {"applicationIconBadgeNumber", applicationIconBadgeNumber},
                 {"userInfo", userInfo.is_object() ? userInfo : Value::object()}};
}

LocalNotification LocalNotification::fromValue(const Value& value) {
    LocalNotification made;
    made.identifier = readText(value, "identifier");
    made.fireDate = readDouble(value, "fireDate");
    made.timeZone = readText(value, "timeZone");
    made.repeatInterval = readInteger(value, "repeatInterval") == 1 ? RepeatInterval::Day : RepeatInterval::None;
    made.alertBody = readText(value, "alertBody");
    made.alertAction = readText(value, "alertAction");
    made.soundName = readText(value, "soundName");
    made.applicationIconBadgeNumber = readInteger(value, "applicationIconBadgeNumber");
    if (const Value* info = member(value, "userInfo"); info && info->is_object()) {
        made.userInfo = *info;
    }
    return made;
}

NotificationService::NotificationService() {
    load();
    arm();
}

NotificationService::~NotificationService() = default;

std::shared_ptr<NotificationService> NotificationService::shared() {
    return AppContext::current().shared<NotificationService>();
}

void NotificationService::load() {
    auto bytes = readFile(storeFile());
    if (!bytes) {
        return;
    }
    auto stored = parseValue(*bytes);
    if (!stored || !stored->is_object()) {
        return;
    }
    auto readList = [&](const char* key, std::vector<LocalNotification>& into) {
        if (const Value* items = member(*stored, key); items && items->is_array()) {
            for (const auto& item : *items) {
                into.push_back(LocalNotification::fromValue(item));
            }
        }
    };
    readList("scheduled", m_scheduled);
    readList("presented", m_presented);
    m_nextNumber = std::max<int64_t>(1, readInteger(*stored, "nextNumber", 1));
    m_types = unsigned(readInteger(*stored, "types"));
    m_remoteRegistered = readFlag(*stored, "remoteRegistered");
}

void NotificationService::save() const {
    Value stored = {{"scheduled", Value::array()},
                    {"presented", Value::array()},
                    {"nextNumber", m_nextNumber},
                    {"types", m_types},
                    {"remoteRegistered", m_remoteRegistered}};
    for (const auto& item : m_scheduled) {
        stored["scheduled"].push_back(item.toValue());
    }
    for (const auto& item : m_presented) {
        stored["presented"].push_back(item.toValue());
    }
    writeFileAtomically(storeFile(), serializeValue(stored));
}

void NotificationService::arm() {
    m_timer.invalidate();
    if (m_scheduled.empty()) {
        return;
    }
    auto earliest = std::min_element(m_scheduled.begin(), m_scheduled.end(),
                                     [](const auto& a, const auto& b) { return a.fireDate < b.fireDate; });
    RunLoop& loop = AppContext::current().loop();
    m_timer.start(loop, std::max(0.0, earliest->fireDate - loop.now()), false, [this] { fireDue(); });
}

void NotificationService::fireDue() {
    double now = AppContext::current().now();
    std::vector<LocalNotification> due;
    for (auto it = m_scheduled.begin(); it != m_scheduled.end();) {
        if (it->fireDate > now) {
            ++it;
            continue;
        }
        due.push_back(*it);
        if (it->repeatInterval == RepeatInterval::Day) {
            while (it->fireDate <= now) {
                it->fireDate += Day;
            }
            ++it;
        } else {
            it = m_scheduled.erase(it);
        }
    }
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.fireDate < b.fireDate; });
    for (const auto& notification : due) {
        deliver(notification);
    }
    save();
    arm();
}

void NotificationService::deliver(const LocalNotification& notification) {
    auto& application = ui::Application::shared();
    if (application.state() == ui::ApplicationState::Active) {
        application.deliverLocalNotification(notification.toValue());
        return;
    }
    m_presented.push_back(notification);
    if (auto observer = m_observer.lock()) {
        observer->notificationPresented(notification);
    }
    if ((m_types & NotificationType::Badge) && notification.applicationIconBadgeNumber > 0) {
        application.setApplicationIconBadgeNumber(notification.applicationIconBadgeNumber);
    }
}

void NotificationService::registerUserNotificationTypes(unsigned types) {
    m_types = types;
    save();
}

LocalNotification NotificationService::schedule(LocalNotification notification) {
    notification.identifier = "local-" + std::to_string(m_nextNumber++);
    if (!notification.userInfo.is_object()) {
        notification.userInfo = Value::object();
    }
    m_scheduled.push_back(notification);
    save();
    arm();
    return notification;
}

std::vector<LocalNotification> NotificationService::scheduled() const {
    auto sorted = m_scheduled;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.fireDate < b.fireDate; });
    return sorted;
}

bool NotificationService::cancel(const std::string& identifier) {
    return cancelAllMatching([&](const LocalNotification& item) { return item.identifier == identifier; }) > 0;
}

void NotificationService::cancelAll() {
    cancelAllMatching([](const LocalNotification&) { return true; });
}

int NotificationService::cancelAllWithUserInfoKey(const std::string& key) {
    return cancelAllMatching([&](const LocalNotification& item) { return hasMember(item.userInfo, key); });
}

int NotificationService::cancelAllWithUserInfoFlag(const std::string& key) {
    return cancelAllMatching([&](const LocalNotification& item) { return readFlag(item.userInfo, key); });
}

int NotificationService::cancelAllMatching(const std::function<bool(const LocalNotification&)>& predicate) {
    // A daily reminder can be scheduled and presented at once: it counts as one.
    std::set<std::string> cancelled;
    auto cancels = [&](const LocalNotification& item) {
        if (!predicate(item)) {
            return false;
        }
        cancelled.insert(item.identifier);
        return true;
    };
    std::erase_if(m_scheduled, cancels);
    auto kept = std::stable_partition(m_presented.begin(), m_presented.end(),
                                      [&](const LocalNotification& item) { return !cancels(item); });
    std::vector<LocalNotification> withdrawn(std::make_move_iterator(kept), std::make_move_iterator(m_presented.end()));
    m_presented.erase(kept, m_presented.end());
    save();
    arm();
    if (auto observer = m_observer.lock()) {
        for (const auto& item : withdrawn) {
            observer->notificationWithdrawn(item);
        }
    }
    return int(cancelled.size());
}

std::vector<LocalNotification> NotificationService::presented() const {
    return m_presented;
}

bool NotificationService::tap(const std::string& identifier) {
    auto found = std::find_if(m_presented.begin(), m_presented.end(),
                              [&](const auto& item) { return item.identifier == identifier; });
    if (found == m_presented.end()) {
        return false;
    }
    LocalNotification notification = *found;
    m_presented.erase(found);
    save();
    if (auto observer = m_observer.lock()) {
        observer->notificationWithdrawn(notification);
    }
    auto& application = ui::Application::shared();
    if (application.state() == ui::ApplicationState::Background) {
        application.enterForeground();
    }
    application.deliverLocalNotification(notification.toValue());
    application.becomeActive();
    return true;
}

Value NotificationService::launchOptionsForTap(const LocalNotification& notification) {
    return Value{{ui::LaunchOptionsLocalNotificationKey, notification.toValue()}};
}

void NotificationService::registerForRemoteNotifications() {
    m_remoteRegistered = true;
    save();
    AppContext::current().loop().post([token = deviceToken()] {
        if (auto* context = AppContext::currentOrNull(); context && !context->isEnded()) {
            ui::Application::shared().registeredForRemoteNotifications(token);
        }
    });
}

void NotificationService::unregisterForRemoteNotifications() {
    m_remoteRegistered = false;
    save();
}

std::string NotificationService::deviceToken() const {
    // 32 bytes in hexadecimal, stable for one installation, as the phone gives one per app and device.
    const auto& context = AppContext::current();
    std::string seed = context.folders().home().string() + "|" + context.options().bundleIdentifier;
    return sha1Hex(seed) + sha1Hex("token|" + seed).substr(0, 24);
}

bool NotificationService::deliverRemoteNotification(const Value& payload) {
    if (!m_remoteRegistered) {
        return false;
    }
    ui::Application::shared().deliverRemoteNotification(payload);
    return true;
}

} // namespace kit
