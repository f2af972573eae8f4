/*
 * Mirrors the presented notifications of the app's service onto the desktop over D-Bus. A
 * presentation is first recorded in `m_shown` under a fresh key, then sent as an asynchronous
 * Notify; the reply finds its record by that key and fills in the id and the answering peer, which
 * later signals must match. A click removes the record and taps the app's notification, while a
 * withdrawal removes it and closes the desktop's. Without a bus the records are still kept, but
 * nothing is sent.
 */
#include "desktop/DesktopNotifications.h"

#include <gio/gio.h>

#include <algorithm>
#include <memory>
#include <string>

namespace desktop {

namespace {

constexpr const char* ServiceName = "org.freedesktop.Notifications";
constexpr const char* ServicePath = "/org/freedesktop/Notifications";
constexpr const char* ServiceInterface = "org.freedesktop.Notifications";
constexpr const char* AppName = "Zorva";
// The action the service invokes when the notification itself is clicked.
constexpr const char* DefaultAction = "default";

// D-Bus carries only valid UTF-8; a broken text would stop the whole notification.
std::string validText(const std::string& text) {
    // Given an explicit length, the check also rejects a NUL byte inside the text, so callers can
    // pass the result on with `c_str()` without losing its tail.
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        return text;
    }
    // Each invalid byte becomes U+FFFD in a newly allocated string, which is copied and then freed
    // here.
    gchar* repaired = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string made = repaired;
    g_free(repaired);
    return made;
}

void closeNotification(GDBusConnection* bus, uint32_t id) {
    // Id 0 stands for "nothing on the desktop": not answered yet, refused or already dismissed.
    // Callers can therefore pass an entry's id without checking it first.
    if (!bus || id == 0) {
        return;
    }
    // Without a callback the call is only queued and its outcome ignored, so whoever drops the bus
    // soon afterwards has to flush it. The flag keeps a close from starting a notification service
    // that is not running.
    g_dbus_connection_call(bus, ServiceName, ServicePath, ServiceInterface, "CloseNotification",
                           g_variant_new("(u)", id), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr,
                           nullptr);
}

// What the service answered to Notify: the notification's id, or why there is none.
struct NotifyAnswer {
    // An id of 0 marks a refusal; `what` and `why` then carry the two halves of the log line for
    // `failed()`. `what` points to string literals and is never freed.
    uint32_t id = 0;
    const char* what = "";
    std::string why;
};

NotifyAnswer readAnswer(GDBusMessage* reply) {
    GError* error = nullptr;
    // An error reply arrives as an ordinary message, so it has to be turned into a GError before
    // the body is read as an id.
    if (g_dbus_message_to_gerror(reply, &error)) {
        NotifyAnswer refused{0, "no notification service", error->message};
        g_error_free(error);
        return refused;
    }
    // The body belongs to the message and is not released here. Its type is checked first because
    // `g_variant_get` requires a value that matches its format string.
    GVariant* body = g_dbus_message_get_body(reply);
    if (!body || !g_variant_is_of_type(body, G_VARIANT_TYPE("(u)"))) {
        return {0, "the notification service answered", "not with an id"};
    }
    NotifyAnswer answer;
    g_variant_get(body, "(u)", &answer.id);
    return answer;
}

} // namespace

// What a Notify reply needs to find its way back. The reply may arrive after the app has let go of
// its desktop notifications (`*owner` is null then): the notification it shows is closed at once,
// since nobody would answer its click. The bus is held until the reply has come.
struct DesktopNotifications::PendingNotify {
    PendingNotify(std::shared_ptr<DesktopNotifications*> owner, uint64_t key, GDBusConnection* bus)
        : owner(std::move(owner)), key(key), bus(G_DBUS_CONNECTION(g_object_ref(bus))) {}
    ~PendingNotify() { g_object_unref(bus); }
    PendingNotify(const PendingNotify&) = delete;
    PendingNotify& operator=(const PendingNotify&) = delete;

    // A shared box holding the owner's address: the destructor empties it, and every pending reply
    // sees that. The entry is named by key because positions in `m_shown` shift as entries are
    // erased.
    std::shared_ptr<DesktopNotifications*> owner;
    uint64_t key;
    GDBusConnection* bus;
};

std::shared_ptr<DesktopNotifications>
DesktopNotifications::connect(const std::shared_ptr<kit::NotificationService>& service, Options options) {
    auto notifications = std::make_shared<DesktopNotifications>(service, std::move(options));
    // Those already waiting go through the same path as later ones, so they too have entries that
    // a click or a withdrawal can find.
    for (const auto& waiting : service->presented()) {
        notifications->notificationPresented(waiting);
    }
    service->setPresentedObserver(notifications);
    return notifications;
}

DesktopNotifications::DesktopNotifications(std::weak_ptr<kit::NotificationService> service, Options options)
    : m_service(std::move(service)), m_options(std::move(options)),
      m_self(std::make_shared<DesktopNotifications*>(this)) {
    openBus();
}

// The box is emptied first, so replies still on their way no longer reach this object. Entries
// without an id are skipped by the close; their late replies close them instead.
DesktopNotifications::~DesktopNotifications() {
    *m_self = nullptr;
    if (m_bus) {
        for (const auto& item : m_shown) {
            close(item.id);
        }
        // The signal handlers hold a plain `this`, so they must be gone before the object is.
        for (unsigned subscription : m_subscriptions) {
            g_dbus_connection_signal_unsubscribe(m_bus, subscription);
        }
        // The closes above are only queued; the flush writes them out before the reference to the
        // bus is given up.
        g_dbus_connection_flush_sync(m_bus, nullptr, nullptr);
        g_object_unref(m_bus);
    }
}

void DesktopNotifications::openBus() {
    GError* error = nullptr;
    // The session bus connection is shared within the process, so the destructor merely drops a
    // reference to it. For a given address a connection of its own is opened, and the two flags
    // make it authenticate as a client and register with the bus as a bus client.
    if (m_options.busAddress.empty()) {
        m_bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    } else {
        m_bus = g_dbus_connection_new_for_address_sync(
            m_options.busAddress.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
    }
    // `m_bus` stays null from here on, and the other methods take that as "record, but send
    // nothing".
    if (!m_bus) {
        failed("no session bus", error ? error->message : "");
        g_clear_error(&error);
        return;
    }
    // A lambda without captures converts to the C callback type; the object travels in the user
    // data instead.
    auto onSignal = [](GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar* signal,
                       GVariant* parameters, gpointer data) {
        static_cast<DesktopNotifications*>(data)->handleSignal(sender, signal, parameters);
    };
    // The bus passes on only the service's signals; clicks are checked once more against the peer
    // that showed the notification, so no other program can tap for the person.
    for (const char* signal : {"ActionInvoked", "ActivationToken", "NotificationClosed"}) {
        m_subscriptions.push_back(g_dbus_connection_signal_subscribe(m_bus, ServiceName, ServiceInterface, signal,
                                                                     ServicePath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                                     onSignal, this, nullptr));
    }
}

void DesktopNotifications::failed(const char* what, const char* message) {
    // Every failed Notify ends up here, so with a service that refuses each one only the first is
    // logged.
    if (!m_logged) {
        m_logged = true;
        g_message("desktop notifications: %s (%s); local notifications wait in the app", what, message);
    }
}

void DesktopNotifications::notificationPresented(const kit::LocalNotification& notification) {
    // The entry has to exist before `show()`, which takes the key for its reply from the last
    // element. It starts with id 0, so no signal matches it before the answer.
    m_shown.push_back(Shown{m_nextKey++, notification.identifier, 0, {}, {}});
    if (m_bus) {
        show(notification);
    }
}

void DesktopNotifications::show(const kit::LocalNotification& notification) {
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    // Actions go over the wire as pairs of name and label, here "default" followed by the label.
    // The notification's own action text is the label if it has one, otherwise the title.
    g_variant_builder_add(&actions, "s", DefaultAction);
    std::string label = validText(notification.alertAction.empty() ? m_options.summary : notification.alertAction);
    g_variant_builder_add(&actions, "s", label.c_str());
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));

    GDBusMessage* message = g_dbus_message_new_method_call(ServiceName, ServicePath, ServiceInterface, "Notify");
    // The variant copies the texts and consumes both builders, so the temporary strings need to
    // live only until this statement ends. The 0 asks for a new notification rather than replacing
    // one, and -1 leaves the expiry to the service.
    g_dbus_message_set_body(message,
                            g_variant_new("(susssasa{sv}i)", AppName, 0u, "", validText(m_options.summary).c_str(),
                                          validText(notification.alertBody).c_str(), &actions, &hints, -1));
    // Sent as a message (not a plain call) so that the reply tells which peer answered.
    g_dbus_connection_send_message_with_reply(
        m_bus, message, G_DBUS_SEND_MESSAGE_FLAGS_NONE, -1, nullptr, nullptr,
        [](GObject* bus, GAsyncResult* result, gpointer data) {
            // Takes back the ownership released when the message was sent, so the record and its
            // hold on the bus are freed on every path out.
            std::unique_ptr<PendingNotify> pending(static_cast<PendingNotify*>(data));
            GError* error = nullptr;
            GDBusMessage* reply =
                g_dbus_connection_send_message_with_reply_finish(G_DBUS_CONNECTION(bus), result, &error);
            DesktopNotifications* owner = *pending->owner;
            // No message at all means that sending failed or the wait timed out. A refusal by the
            // service does come as a message and is sorted out by `readAnswer()`.
            if (!reply) {
                if (owner) {
                    owner->failed("the notification service did not answer", error->message);
                }
                g_error_free(error);
                return;
            }
            if (owner) {
                owner->shown(pending->key, reply);
            } else {
                // If the service refused, the id is 0 and the close does nothing.
                closeNotification(pending->bus, readAnswer(reply).id);
                g_dbus_connection_flush_sync(pending->bus, nullptr, nullptr);
            }
            g_object_unref(reply);
        },
        std::make_unique<PendingNotify>(m_self, m_shown.back().key, m_bus).release());
    // The connection keeps its own reference to the message while it is being sent.
    g_object_unref(message);
}

void DesktopNotifications::shown(uint64_t key, GDBusMessage* reply) {
    NotifyAnswer answer = readAnswer(reply);
    // The entry stays with id 0 after a refusal, so a later withdrawal still finds it and just
    // erases it.
    if (answer.id == 0) {
        failed(answer.what, answer.why.c_str());
        return;
    }
    auto found = std::find_if(m_shown.begin(), m_shown.end(), [&](const Shown& item) { return item.key == key; });
    if (found == m_shown.end()) {
        // Withdrawn while the service was still showing it.
        close(answer.id);
        return;
    }
    // From now on signals can match the entry. If id 7 is answered by peer ":1.42", a click on 7
    // counts only when it comes from ":1.42".
    found->id = answer.id;
    const char* sender = g_dbus_message_get_sender(reply);
    found->owner = sender ? sender : "";
}

void DesktopNotifications::notificationWithdrawn(const kit::LocalNotification& notification) {
    // Reached while `clicked()` is inside `tap()`, which has already erased the clicked entry.
    // Searching on would take a second presentation with the same identifier off the desktop.
    // Clearing the mark lets further withdrawals during the same tap proceed normally.
    if (m_tapping == notification.identifier) {
        m_tapping.clear();
        return;
    }
    // Presentations of one notification leave oldest first, as the service lets them go.
    auto found = std::find_if(m_shown.begin(), m_shown.end(),
                              [&](const Shown& item) { return item.identifier == notification.identifier; });
    if (found == m_shown.end()) {
        return;
    }
    // Copied because erasing invalidates the iterator. If the id is still 0, nothing is closed
    // now; `shown()` will miss the key when the answer comes and close it then.
    uint32_t id = found->id;
    m_shown.erase(found);
    close(id);
}

void DesktopNotifications::close(uint32_t id) {
    closeNotification(m_bus, id);
}

// Entries without an id never match, even if a signal carries 0. The pointer leads into `m_shown`
// and holds only until that vector changes.
DesktopNotifications::Shown* DesktopNotifications::find(const std::string& sender, uint32_t id) {
    auto found = std::find_if(m_shown.begin(), m_shown.end(),
                              [&](const Shown& item) { return item.id == id && id != 0 && item.owner == sender; });
    return found == m_shown.end() ? nullptr : &*found;
}

void DesktopNotifications::handleSignal(const char* sender, const char* signal, GVariant* parameters) {
    std::string from = sender ? sender : "";
    std::string name = signal;
    uint32_t id = 0;
    const char* text = nullptr;
    if (name == "ActionInvoked" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
        // `&s` borrows the text from `parameters`, so it is not freed and must be copied to
        // outlive this call.
        g_variant_get(parameters, "(u&s)", &id, &text);
        if (std::string(text) == DefaultAction) {
            clicked(from, id);
        }
    } else if (name == "ActivationToken" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
        g_variant_get(parameters, "(u&s)", &id, &text);
        // Kept for `clicked()`, which hands it to `raise`; a token that comes after the click
        // finds no entry any more.
        if (Shown* item = find(from, id)) {
            item->activationToken = text;
        }
    } else if (name == "NotificationClosed" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
        // Dismissed on the desktop: the app's notification still waits, but there is nothing left to close.
        g_variant_get(parameters, "(uu)", &id, nullptr);
        // The entry itself stays, so the later withdrawal removes this one and not a newer
        // presentation of the same notification.
        if (Shown* item = find(from, id)) {
            item->id = 0;
        }
    }
}

void DesktopNotifications::clicked(const std::string& sender, uint32_t id) {
    Shown* item = find(sender, id);
    auto service = m_service.lock();
    if (!item || !service) {
        return;
    }
    // Both are copied before the erase destroys the entry. It goes before the tap because the app
    // may present or withdraw notifications during it, which changes `m_shown`.
    std::string identifier = item->identifier;
    std::string token = item->activationToken;
    // Turns the pointer back into a position: an entry two places after the first gives `begin() +
    // 2`.
    m_shown.erase(m_shown.begin() + (item - m_shown.data()));
    m_tapping = identifier;
    bool tapped = service->tap(identifier);
    m_tapping.clear();
    // The window comes forward only if the service accepted the tap.
    if (tapped && m_options.raise) {
        m_options.raise(token);
    }
}

} // namespace desktop
