#include "kit/services/NotificationService.h"

#include "kit/base/AppContext.h"
#include "kit/base/Digest.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"

#include <algorithm>
#include <set>
#include <utility>

namespace kit {

namespace {

constexpr double Day = 86400;

std::filesystem::path storeFile() {
    // Preferences survive the app's own clearing of the Library folder.
    return AppContext::current().folders().preferences() / "LocalNotifications.json";
}

// The journal is folded into the stored file once it holds more changes than this, or than there
// are notifications, so that a change costs the same whatever is stored.
constexpr size_t MinChangesBeforeCompaction = 64;

Value indexList(const std::vector<size_t>& indices) {
    Value list = Value::array();
    for (size_t index : indices) {
        list.push_back(index);
    }
    return list;
}

// Takes out the entries at `indices` (ascending), keeping the order of the rest; returns them.
std::vector<LocalNotification> removeAt(std::vector<LocalNotification>& list, const std::vector<size_t>& indices) {
    std::vector<LocalNotification> removed;
    std::vector<LocalNotification> kept;
    kept.reserve(list.size());
    size_t next = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (next < indices.size() && indices[next] == i) {
            removed.push_back(std::move(list[i]));
            ++next;
        } else {
            kept.push_back(std::move(list[i]));
        }
    }
    list = std::move(kept);
    return removed;
}

// Indices of a replayed change, when they are ascending and inside a list of `size`.
std::optional<std::vector<size_t>> storedIndices(const Value* stored, size_t size) {
    std::vector<size_t> indices;
    if (!stored || !stored->is_array()) {
        return indices;
    }
    for (const Value& item : *stored) {
        std::optional<int64_t> index = integerOf(item);
        if (!index || *index < 0 || static_cast<size_t>(*index) >= size ||
            (!indices.empty() && static_cast<size_t>(*index) <= indices.back())) {
            return std::nullopt;
        }
        indices.push_back(static_cast<size_t>(*index));
    }
    return indices;
}

} // namespace

NotificationService::NotificationService() : m_file(storeFile()) {
    load();
    arm();
}

NotificationService::~NotificationService() {
    storeBatch();
}

NotificationService::Batch::Batch(NotificationService& service) : m_service(service) {
    ++m_service.m_openBatches;
}

NotificationService::Batch::~Batch() {
    if (--m_service.m_openBatches == 0) {
        m_service.storeBatch();
    }
}

std::shared_ptr<NotificationService> NotificationService::shared() {
    return AppContext::current().shared<NotificationService>();
}

void NotificationService::load() {
    JournaledFile::Contents contents = m_file.read();
    if (contents.snapshot) {
        restore(*contents.snapshot);
    }
    for (const Value& change : contents.changes) {
        replay(change);
    }
}

void NotificationService::restore(const Value& stored) {
    auto readList = [&](const char* key, auto&& add) {
        if (const Value* items = member(stored, key); items && items->is_array()) {
            for (const auto& item : *items) {
                add(LocalNotification::fromValue(item));
            }
        }
    };
    readList("scheduled", [this](LocalNotification item) { m_scheduled.add(std::move(item)); });
    readList("presented", [this](LocalNotification item) { m_presented.push_back(std::move(item)); });
    m_nextNumber = std::max<int64_t>(1, readInteger(stored, "nextNumber", 1));
    m_types = unsigned(readInteger(stored, "types"));
    m_remoteRegistered = readFlag(stored, "remoteRegistered");
}

// One change of the journal, made again on the notifications as they were when it was made.
void NotificationService::replay(const Value& change) {
    if (const Value* added = member(change, "schedule")) {
        m_scheduled.add(LocalNotification::fromValue(*added));
        m_nextNumber = std::max<int64_t>(m_nextNumber, readInteger(change, "nextNumber", 1));
    } else if (const Value* cancelled = member(change, "cancel")) {
        auto presented = storedIndices(member(*cancelled, "presented"), m_presented.size());
        if (!presented) {
            return;
        }
        if (const Value* identifiers = member(*cancelled, "identifiers"); identifiers && identifiers->is_array()) {
            for (const Value& identifier : *identifiers) {
                if (identifier.is_string()) {
                    m_scheduled.remove(identifier.get<std::string>());
                }
            }
        } else {
            // Written by an earlier version, which stored the places of the scheduled ones.
            auto scheduled = storedIndices(member(*cancelled, "scheduled"), m_scheduled.size());
            if (!scheduled || !m_scheduled.removeAtPlaces(*scheduled)) {
                return;
            }
        }
        removeAt(m_presented, *presented);
    } else if (hasMember(change, "fire")) {
        takeDue(readDouble(change, "fire"));
        if (const Value* presented = member(change, "presented"); presented && presented->is_array()) {
            for (const Value& item : *presented) {
                m_presented.push_back(LocalNotification::fromValue(item));
            }
        }
    } else if (hasMember(change, "tap")) {
        auto tapped = storedIndices(&change["tap"], m_presented.size());
        if (tapped && tapped->size() == 1) {
            removeAt(m_presented, *tapped);
        }
    } else if (hasMember(change, "types")) {
        m_types = unsigned(readInteger(change, "types"));
    } else if (hasMember(change, "remoteRegistered")) {
        m_remoteRegistered = readFlag(change, "remoteRegistered");
    }
}

bool NotificationService::writeStoredMembers(const std::function<bool(std::string_view)>& write) const {
    // One notification at a time: a Value or a text of them all would be a second copy of every
    // notification in memory, made only to be written out.
    const char* separator = "";
    bool written = true;
    auto writeItem = [&](const LocalNotification& item) {
        written = written && write(separator) && write(serializeValue(item.toValue()));
        separator = ",";
    };
    written = write("\"scheduled\":[");
    m_scheduled.forEachInSchedulingOrder(writeItem);
    written = written && write("],\"presented\":[");
    separator = "";
    std::for_each(m_presented.begin(), m_presented.end(), writeItem);
    std::string rest = serializeValue(
        Value{{"nextNumber", m_nextNumber}, {"types", m_types}, {"remoteRegistered", m_remoteRegistered}});
    // Its members, without its braces.
    return written && write("],") && write(std::string_view(rest).substr(1, rest.size() - 2));
}

size_t NotificationService::journalLimit() const {
    return std::max(MinChangesBeforeCompaction, m_scheduled.size() + m_presented.size());
}

void NotificationService::record(const std::function<Value()>& makeChange) {
    if (m_snapshotDue) {
        // The next stored file holds this change too.
        if (m_openBatches == 0) {
            storeSnapshot();
        }
        return;
    }
    if (m_openBatches == 0) {
        store({makeChange()});
        return;
    }
    m_batched.push_back(makeChange());
    if (m_file.changeCount() + m_batched.size() > journalLimit()) {
        // The batch ends in a new stored file, which holds its changes: they need not be kept.
        m_batched.clear();
        m_snapshotDue = true;
    }
}

void NotificationService::storeBatch() {
    if (m_snapshotDue) {
        storeSnapshot();
        return;
    }
    store(std::exchange(m_batched, {}));
}

void NotificationService::store(const std::vector<Value>& changes) {
    if (changes.empty()) {
        return;
    }
    // Changes that would take the journal past its limit go into a new stored file, with no line
    // of them written first; should that file fail, the journal takes them after all.
    if (m_file.changeCount() + changes.size() > journalLimit() && compactFile()) {
        return;
    }
    if (!m_file.append(changes)) {
        storeSnapshot();
    }
}

void NotificationService::storeSnapshot() {
    // Until a new stored file is written, the journal may lack changes: none is appended to it.
    m_snapshotDue = !compactFile();
}

bool NotificationService::compactFile() {
    return m_file.compact([this](const auto& write) { return writeStoredMembers(write); });
}

void NotificationService::arm() {
    m_timer.invalidate();
    const LocalNotification* earliest = m_scheduled.earliest();
    if (!earliest) {
        return;
    }
    RunLoop& loop = AppContext::current().loop();
    m_timer.start(loop, std::max(0.0, earliest->fireDate - loop.now()), false, [this] { fireDue(); });
}

std::vector<LocalNotification> NotificationService::takeDue(double now) {
    return m_scheduled.takeDue(now, Day);
}

void NotificationService::fireDue() {
    double now = AppContext::current().now();
    std::vector<LocalNotification> due = takeDue(now);
    if (due.empty()) {
        arm();
        return;
    }
    // The fire is stored before the app hears of it: whatever the app changes while it is told
    // follows it in the journal, so a relaunch makes those changes on the notifications they were
    // made on.
    auto& application = ui::Application::shared();
    bool active = application.state() == ui::ApplicationState::Active;
    if (!active) {
        m_presented.insert(m_presented.end(), due.begin(), due.end());
    }
    record([&] {
        Value presented = Value::array();
        if (!active) {
            for (const auto& notification : due) {
                presented.push_back(notification.toValue());
            }
        }
        return Value{{"fire", now}, {"presented", std::move(presented)}};
    });
    for (const auto& notification : due) {
        if (active) {
            application.deliverLocalNotification(notification.toValue());
        } else {
            present(notification);
        }
    }
    arm();
}

void NotificationService::present(const LocalNotification& notification) {
    if (auto observer = m_observer.lock()) {
        observer->notificationPresented(notification);
    }
    if ((m_types & NotificationType::Badge) && notification.applicationIconBadgeNumber > 0) {
        ui::Application::shared().setApplicationIconBadgeNumber(notification.applicationIconBadgeNumber);
    }
}

void NotificationService::registerUserNotificationTypes(unsigned types) {
    if (types == m_types) {
        return;
    }
    m_types = types;
    record([&] { return Value{{"types", m_types}}; });
}

LocalNotification NotificationService::schedule(LocalNotification notification) {
    notification.identifier = "local-" + std::to_string(m_nextNumber++);
    if (!notification.userInfo.is_object()) {
        notification.userInfo = Value::object();
    }
    m_scheduled.add(notification);
    record([&] { return Value{{"schedule", notification.toValue()}, {"nextNumber", m_nextNumber}}; });
    arm();
    return notification;
}

std::vector<LocalNotification> NotificationService::scheduled() const {
    return m_scheduled.byFireDate();
}

std::vector<size_t>
NotificationService::presentedMatching(const std::function<bool(const LocalNotification&)>& predicate) const {
    std::vector<size_t> places;
    for (size_t i = 0; i < m_presented.size(); ++i) {
        if (predicate(m_presented[i])) {
            places.push_back(i);
        }
    }
    return places;
}

bool NotificationService::cancel(const std::string& identifier) {
    std::vector<std::string> scheduled;
    if (m_scheduled.contains(identifier)) {
        scheduled.push_back(identifier);
    }
    auto same = [&](const LocalNotification& item) {
        return item.identifier == identifier;
    };
    return cancelFound(scheduled, presentedMatching(same)) > 0;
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

int NotificationService::cancelAllWithUserInfoInteger(const std::string& key, int64_t value) {
    auto holdsValue = [&](const LocalNotification& item) {
        const Value* stored = member(item.userInfo, key);
        return stored && integerOf(*stored) == value;
    };
    return cancelFound(m_scheduled.identifiersWithUserInfoInteger(key, value), presentedMatching(holdsValue));
}

int NotificationService::cancelAllMatching(const std::function<bool(const LocalNotification&)>& predicate) {
    return cancelFound(m_scheduled.identifiersMatching(predicate), presentedMatching(predicate));
}

int NotificationService::cancelFound(const std::vector<std::string>& scheduled, const std::vector<size_t>& presented) {
    if (scheduled.empty() && presented.empty()) {
        return 0;
    }
    // A daily reminder can be scheduled and presented at once: it counts as one.
    std::set<std::string> cancelled(scheduled.begin(), scheduled.end());
    for (const std::string& identifier : scheduled) {
        m_scheduled.remove(identifier);
    }
    std::vector<LocalNotification> withdrawn = removeAt(m_presented, presented);
    for (const LocalNotification& item : withdrawn) {
        cancelled.insert(item.identifier);
    }
    // The scheduled ones are stored by identifier, which stays what it is whatever else is
    // scheduled or cancelled; the presented ones, of which a daily reminder can wait twice, by place.
    record([&] { return Value{{"cancel", {{"identifiers", Value(scheduled)}, {"presented", indexList(presented)}}}}; });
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
    size_t index = static_cast<size_t>(found - m_presented.begin());
    m_presented.erase(found);
    record([&] { return Value{{"tap", Value::array({index})}}; });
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
    if (!m_remoteRegistered) {
        m_remoteRegistered = true;
        record([] { return Value{{"remoteRegistered", true}}; });
    }
    AppContext::current().loop().post([token = deviceToken()] {
        if (auto* context = AppContext::currentOrNull(); context && !context->isEnded()) {
            ui::Application::shared().registeredForRemoteNotifications(token);
        }
    });
}

void NotificationService::unregisterForRemoteNotifications() {
    if (m_remoteRegistered) {
        m_remoteRegistered = false;
        record([] { return Value{{"remoteRegistered", false}}; });
    }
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
