#pragma once
// A private D-Bus bus for one test (its own dbus-daemon, nothing to activate on it) and a desktop
// notification service on it that the test owns: it answers Notify with ids, records what it was
// asked, and lets the test click a notification.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <glib.h>

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GDBusMethodInvocation GDBusMethodInvocation;
typedef struct _GDBusNodeInfo GDBusNodeInfo;

namespace desktoptest {

class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // Empty when the daemon could not be started.
    const std::string& address() const { return m_address; }
    // A new connection of the test to the bus (unref it when done).
    GDBusConnection* connect() const;

private:
    std::string m_folder;
    std::string m_address;
    GPid m_pid = 0;
};

class FakeNotificationService {
public:
    struct Notified {
        uint32_t id;
        std::string sender; // the app's connection
        std::string appName;
        uint32_t replacesId;
        std::string summary;
        std::string body;
        std::vector<std::string> actions;
        int32_t timeout;
    };

    // Owns org.freedesktop.Notifications on `bus`.
    explicit FakeNotificationService(const PrivateBus& bus);
    ~FakeNotificationService();
    FakeNotificationService(const FakeNotificationService&) = delete;
    FakeNotificationService& operator=(const FakeNotificationService&) = delete;

    bool ownsName() const { return m_owned; }
    const std::vector<Notified>& notified() const { return m_notified; }
    const std::vector<uint32_t>& closed() const { return m_closed; }
    // The notification last shown with `body`, or null.
    const Notified* withBody(const std::string& body) const;

    // The person clicks notification `id`: ActionInvoked as the service sends it, to everyone.
    void click(uint32_t id, const std::string& action = "default") const;
    // From now on Notify is recorded (with its id) but answered only at releaseAnswers(), as a
    // service busy with something else.
    void holdAnswers() { m_holding = true; }
    void releaseAnswers();

private:
    GDBusConnection* m_connection = nullptr;
    GDBusNodeInfo* m_introspection = nullptr;
    unsigned m_registration = 0;
    bool m_owned = false;
    uint32_t m_nextId = 1;
    std::vector<Notified> m_notified;
    std::vector<uint32_t> m_closed;
    bool m_holding = false;
    std::vector<std::pair<GDBusMethodInvocation*, uint32_t>> m_heldAnswers;
};

} // namespace desktoptest
