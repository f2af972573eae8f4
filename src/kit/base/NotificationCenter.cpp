/*
 * Delivers named notifications synchronously, in the order the observers were added. Registrations
 * sit in one shared state, keyed by rising ids; the center owns that state, while a token holds
 * only a weak reference and an id, so it may outlive its center. Resetting a token erases its
 * entry. A post gathers the matching ids first and looks each one up again just before calling, so
 * handlers can add or drop observers during a delivery.
 */
#include "kit/base/NotificationCenter.h"

#include "kit/base/LoopThread.h"

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

namespace kit {

struct NotificationCenter::State {
    struct Observer {
        std::string name;
        // Shared so that post() can hold the handler while it runs, even if the handler drops its
        // own token and erases this entry.
        std::shared_ptr<Handler> handler;
    };
    // Starts at 1 because a token takes id 0 to mean that it holds no registration.
    uint64_t nextId = 1;
    std::map<uint64_t, Observer> observers;
};

Notification::Notification(std::string name, std::any object, std::shared_ptr<const Value> userInfo)
    : m_name(std::move(name)), m_object(std::move(object)), m_userInfo(std::move(userInfo)) {}

bool Notification::boolObject() const {
    if (const bool* value = objectAs<bool>()) {
        return *value;
    }
    // any_cast matches the exact type only, so a posted int 1 fails this try and is caught by the
    // next one.
    if (const int64_t* value = objectAs<int64_t>()) {
        return *value != 0;
    }
    if (const int* value = objectAs<int>()) {
        return *value != 0;
    }
    return false;
}

const Value& Notification::userInfo() const {
    static const Value none;
    return m_userInfo ? *m_userInfo : none;
}

// The default member values apply first, so the reset() inside the assignment finds an empty token
// and erases nothing.
ObserverToken::ObserverToken(ObserverToken&& other) noexcept {
    *this = std::move(other);
}

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept {
    if (this != &other) {
        reset();
        m_center = std::move(other.m_center);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void ObserverToken::reset() {
    if (auto center = m_center.lock(); center && m_id != 0) {
        NotificationCenter::State* state = static_cast<NotificationCenter::State*>(center.get());
        state->observers.erase(m_id);
    }
    m_center.reset();
    m_id = 0;
}

bool ObserverToken::isActive() const {
    return !m_center.expired() && m_id != 0;
}

NotificationCenter::NotificationCenter() : m_state(std::make_shared<State>()) {}

NotificationCenter::~NotificationCenter() = default;

ObserverToken NotificationCenter::addObserver(const std::string& name, Handler handler) {
    uint64_t id = m_state->nextId++;
    m_state->observers[id] = State::Observer{name, std::make_shared<Handler>(std::move(handler))};
    return ObserverToken(std::static_pointer_cast<void>(m_state), id);
}

void NotificationCenter::post(const std::string& name, std::any object) {
    post(Notification(name, std::move(object), nullptr));
}

void NotificationCenter::post(const std::string& name, std::any object, const Value& userInfo) {
    post(Notification(name, std::move(object), std::make_shared<const Value>(userInfo)));
}

void NotificationCenter::post(const Notification& notification) {
    // Observers are app code: they run on the poster's thread, which must be the main loop's.
    expectAppLoop("NotificationCenter::post");
    // Observers added while posting are not called for this post; observers removed while
    // posting are not called any more.
    std::vector<uint64_t> ids;
    for (const auto& [id, observer] : m_state->observers) {
        if (observer.name == notification.name()) {
            ids.push_back(id);
        }
    }
    // A handler may destroy the center itself; this copy keeps the observer map alive until the
    // loop ends.
    auto keepAlive = m_state;
    for (uint64_t id : ids) {
        auto found = keepAlive->observers.find(id);
        if (found == keepAlive->observers.end()) {
            continue;
        }
        auto handler = found->second.handler;
        (*handler)(notification);
    }
}

size_t NotificationCenter::observerCount(const std::string& name) const {
    size_t count = 0;
    for (const auto& [id, observer] : m_state->observers) {
        count += observer.name == name ? 1 : 0;
    }
    return count;
}

} // namespace kit
