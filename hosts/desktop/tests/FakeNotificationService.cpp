/*
 * Runs a dbus-daemon of its own on a temporary configuration and answers notification calls on it
 * through GDBus. The bus has to exist first, since the service connects to it while it is built.
 * Incoming calls land in one static handler, which finds its service through the data pointer,
 * records the call and answers at once or keeps the invocation for later. GDBus runs that handler
 * in the main context of the thread that built the service, so calls are answered only while that
 * context is iterated.
 */
#include "FakeNotificationService.h"

#include <gio/gio.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace desktoptest {

namespace {

// The daemon refuses what no rule allows, so without own="*" RequestName would fail. With tmpdir
// it picks an unused socket name, so the buses of parallel tests do not collide.
constexpr const char* BusConfig = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// GDBus checks a call against this before the handler runs: an undeclared method or a wrong
// argument type is refused there, so the g_variant_get formats below can rely on the types.
constexpr const char* ServiceXml = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>)";

} // namespace

PrivateBus::PrivateBus() {
    std::string pattern = g_get_tmp_dir() + std::string("/zorva-bus-XXXXXX");
    if (!g_mkdtemp(pattern.data())) {
        return;
    }
    m_folder = pattern;
    std::string config = m_folder + "/bus.conf";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the daemon reads it.
    std::ofstream(config) << BusConfig;
    std::string configFlag = "--config-file=" + config;
    // --nofork keeps m_pid the daemon itself; one that forked away would outlive the destructor's
    // kill.
    char* argv[] = {const_cast<char*>("dbus-daemon"), configFlag.data(), const_cast<char*>("--print-address=1"),
                    const_cast<char*>("--nofork"), nullptr};
    gint out = -1;
    if (!g_spawn_async_with_pipes(
            nullptr, argv, nullptr,
            static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDERR_TO_DEV_NULL),
            nullptr, nullptr, &m_pid, nullptr, &out, nullptr, nullptr)) {
        m_pid = 0;
        return;
    }
    // The daemon prints its address once it listens.
    char c = 0;
    // Blocks until the newline; a daemon that dies first closes the pipe, which ends the loop too.
    while (::read(out, &c, 1) == 1 && c != '\n') {
        m_address += c;
    }
    ::close(out);
}

PrivateBus::~PrivateBus() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
        g_spawn_close_pid(m_pid);
    }
    if (!m_folder.empty()) {
        std::remove((m_folder + "/bus.conf").c_str());
        ::rmdir(m_folder.c_str());
    }
}

GDBusConnection* PrivateBus::connect() const {
    return g_dbus_connection_new_for_address_sync(
        m_address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
}

FakeNotificationService::FakeNotificationService(const PrivateBus& bus) : m_connection(bus.connect()) {
    if (!m_connection) {
        return;
    }
    m_introspection = g_dbus_node_info_new_for_xml(ServiceXml, nullptr);
    static const GDBusInterfaceVTable vtable = {
        [](GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar* method, GVariant* parameters,
           GDBusMethodInvocation* invocation, gpointer data) {
            auto* self = static_cast<FakeNotificationService*>(data);
            std::string name = method;
            if (name == "Notify") {
                const gchar *appName, *icon, *summary, *body;
                guint32 replaces = 0;
                GVariantIter* actions = nullptr;
                GVariant* hints = nullptr;
                gint32 timeout = 0;
                // The & strings are borrowed from the parameters and need no freeing; the iterator
                // and the hints belong to the handler, which releases them below.
                g_variant_get(parameters, "(&su&s&s&sas@a{sv}i)", &appName, &replaces, &icon, &summary, &body, &actions,
                              &hints, &timeout);
                // Ids count up from 1 and a replacement takes a new one too: a second Notify that
                // replaces 1 gets id 2.
                Notified made{self->m_nextId++, sender, appName, replaces, summary, body, {}, timeout};
                const gchar* action = nullptr;
                while (g_variant_iter_next(actions, "&s", &action)) {
                    made.actions.emplace_back(action);
                }
                g_variant_iter_free(actions);
                g_variant_unref(hints);
                self->m_notified.push_back(made);
                if (self->m_holding) {
                    // The invocation stays valid until it is answered, and answering consumes it,
                    // so a held one must be answered exactly once.
                    self->m_heldAnswers.emplace_back(invocation, made.id);
                    return;
                }
                g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", made.id));
            } else if (name == "CloseNotification") {
                guint32 id = 0;
                g_variant_get(parameters, "(u)", &id);
                self->m_closed.push_back(id);
                g_dbus_method_invocation_return_value(invocation, nullptr);
            } else {
                const gchar* capabilities[] = {"actions", "body", nullptr};
                g_dbus_method_invocation_return_value(invocation,
                                                      g_variant_new("(^as)", const_cast<gchar**>(capabilities)));
            }
        },
        nullptr,
        nullptr,
        {}};
    m_registration = g_dbus_connection_register_object(m_connection, "/org/freedesktop/Notifications",
                                                       m_introspection->interfaces[0], &vtable, this, nullptr, nullptr);
    // Asked for after the object is registered, so whoever sees the name finds the object there.
    // Without queueing, a name already owned gives 3 at once, and m_owned stays false.
    GVariant* reply = g_dbus_connection_call_sync(
        m_connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.freedesktop.Notifications", 4u /* do not queue */), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (reply) {
        guint32 result = 0;
        g_variant_get(reply, "(u)", &result);
        m_owned = result == 1; // primary owner
        g_variant_unref(reply);
    }
}

// Held calls are answered while the connection is still there, and the object is unregistered
// before the connection goes, as the handler works on a plain pointer to this service.
FakeNotificationService::~FakeNotificationService() {
    releaseAnswers();
    if (m_connection) {
        if (m_registration) {
            g_dbus_connection_unregister_object(m_connection, m_registration);
        }
        g_dbus_connection_close_sync(m_connection, nullptr, nullptr);
        g_object_unref(m_connection);
    }
    if (m_introspection) {
        g_dbus_node_info_unref(m_introspection);
    }
}

// Searches from the newest back. The pointer leads into m_notified, so a later Notify may
// invalidate it.
const FakeNotificationService::Notified* FakeNotificationService::withBody(const std::string& body) const {
    for (auto it = m_notified.rbegin(); it != m_notified.rend(); ++it) {
        if (it->body == body) {
            return &*it;
        }
    }
    return nullptr;
}

void FakeNotificationService::releaseAnswers() {
    m_holding = false;
    for (auto [invocation, id] : m_heldAnswers) {
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
    }
    m_heldAnswers.clear();
}

void FakeNotificationService::click(uint32_t id, const std::string& action) const {
    g_dbus_connection_emit_signal(m_connection, nullptr, "/org/freedesktop/Notifications",
                                  "org.freedesktop.Notifications", "ActionInvoked",
                                  g_variant_new("(us)", id, action.c_str()), nullptr);
}

} // namespace desktoptest
