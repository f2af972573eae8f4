#pragma once
// Named notifications between parts of the app ("nightMode", "GetData", "refreshover", ...).
// Observers listen to a name from any sender; an observer is removed when its token goes away,
// so a screen that is gone is never called.

#include "kit/base/Value.h"

#include <any>
#include <functional>
#include <memory>
#include <string>

namespace kit {

class Notification {
public:
    Notification(std::string name, std::any object, std::shared_ptr<const Value> userInfo);

    const std::string& name() const { return m_name; }
    // The sender's object: any value or record (a std::shared_ptr of it for records).
    const std::any& object() const { return m_object; }
    template <class T> const T* objectAs() const { return std::any_cast<T>(&m_object); }
    // A yes/no object such as night mode's, posted as a bool or as a number; anything else is no.
    bool boolObject() const;
    // JSON null when the poster gave none.
    const Value& userInfo() const;

private:
    std::string m_name;
    std::any m_object;
    std::shared_ptr<const Value> m_userInfo;
};

class ObserverToken {
public:
    ObserverToken() = default;
    ObserverToken(std::weak_ptr<void> center, uint64_t id) : m_center(std::move(center)), m_id(id) {}
    ~ObserverToken() { reset(); }
    ObserverToken(ObserverToken&& other) noexcept;
    ObserverToken& operator=(ObserverToken&& other) noexcept;
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;

    void reset();
    bool isActive() const;

private:
    std::weak_ptr<void> m_center;
    uint64_t m_id = 0;
};

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    NotificationCenter();
    ~NotificationCenter();

    [[nodiscard]] ObserverToken addObserver(const std::string& name, Handler handler);
    void post(const std::string& name, std::any object = {});
    void post(const std::string& name, std::any object, const Value& userInfo);
    void post(const Notification& notification);
    size_t observerCount(const std::string& name) const;

private:
    friend class ObserverToken;
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace kit
