// Local notifications on the desktop: the window minimised is the home screen, a reminder that
// fires then shows through the desktop notification service on a private bus, and a click on it is
// the phone's tap.
#include "DesktopTestSupport.h"
#include "FakeNotificationService.h"

#include "kit/base/AppContext.h"
#include "kit/base/Clock.h"
#include "kit/base/RunLoop.h"
#include "kit/services/NotificationService.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/Color.h"
#include "kit/ui/Window.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

namespace desktop_notifications_test {

namespace {

using kit::ui::Application;
using kit::ui::ApplicationState;

class ReminderDelegate : public kit::ui::ApplicationDelegate {
public:
    bool didFinishLaunching(Application&, const kit::Value&) override {
        window = std::make_shared<kit::ui::Window>();
        window->setBackgroundColor(kit::ui::Color::white());
        window->makeKeyAndVisible();
        return true;
    }
    void didReceiveLocalNotification(Application& application, const kit::Value& notification) override {
        received.push_back(notification);
        states.push_back(application.state());
    }

    std::shared_ptr<kit::ui::Window> window;
    std::vector<kit::Value> received;
    std::vector<ApplicationState> states;
};

// The window manager minimises or restores the window (Xvfb has no window manager to ask).
void setMinimized(desktop::DesktopHost& host, bool minimized) {
    GdkEvent* event = gdk_event_new(GDK_WINDOW_STATE);
    event->window_state.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(host.toplevel())));
    event->window_state.changed_mask = GDK_WINDOW_STATE_ICONIFIED;
    event->window_state.new_window_state = minimized ? GDK_WINDOW_STATE_ICONIFIED : static_cast<GdkWindowState>(0);
    gtk_main_do_event(event);
    gdk_event_free(event);
}

class DesktopNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    }

    void launch(std::string busAddress) {
        desktop::DesktopOptions options;
        options.clock = clock;
        options.notificationBus = std::move(busAddress);
        host = std::make_unique<desktop::DesktopHost>([this] { return delegate; }, options);
        ASSERT_TRUE(host->launch());
        ASSERT_TRUE(desktoptest::waitForWindow(*host));
    }

    kit::LocalNotification schedule(const std::string& body, double inSeconds) {
        kit::LocalNotification reminder;
        reminder.fireDate = clock->now() + inSeconds;
        reminder.alertBody = body;
        reminder.alertAction = "查看";
        reminder.userInfo = {{"goodsID", 42}};
        return kit::NotificationService::shared()->schedule(reminder);
    }

    void advance(double seconds) { host->context().loop().advance(seconds); }

    desktoptest::PrivateBus bus;
    std::shared_ptr<kit::ManualClock> clock = std::make_shared<kit::ManualClock>();
    std::shared_ptr<ReminderDelegate> delegate = std::make_shared<ReminderDelegate>();
    std::unique_ptr<desktop::DesktopHost> host;
};

TEST_F(DesktopNotificationsTest, MinimisingIsTheHomeScreenAndRestoringComesBack) {
    launch(bus.address());
    setMinimized(*host, true);
    EXPECT_EQ(host->application().state(), ApplicationState::Background);
    setMinimized(*host, false);
    EXPECT_EQ(host->application().state(), ApplicationState::Active);
}

TEST_F(DesktopNotificationsTest, ReminderFiredWhileMinimisedShowsOnTheDesktopAndAClickTapsIt) {
    desktoptest::FakeNotificationService service(bus);
    ASSERT_TRUE(service.ownsName());
    launch(bus.address());
    schedule("秒杀开始了", 60);

    // While the app is in front a reminder goes straight to it.
    schedule("前台提醒", 10);
    advance(10);
    ASSERT_EQ(delegate->received.size(), 1u);

    setMinimized(*host, true);
    advance(50);
    ASSERT_TRUE(desktoptest::spinUntil([&] { return service.notified().size() == 1; }));
    const auto& shown = service.notified()[0];
    EXPECT_EQ(shown.appName, "Zorva");
    EXPECT_EQ(shown.summary, "Zorva");
    EXPECT_EQ(shown.body, "秒杀开始了");
    EXPECT_EQ(shown.replacesId, 0u);
    EXPECT_EQ(shown.timeout, -1);
    EXPECT_EQ(shown.actions, (std::vector<std::string>{"default", "查看"}));
    EXPECT_EQ(delegate->received.size(), 1u);

    // Another action than the notification itself taps nothing.
    service.click(shown.id, "settings");
    service.click(shown.id);
    ASSERT_TRUE(desktoptest::spinUntil([&] { return delegate->received.size() == 2; }));
    EXPECT_EQ(delegate->received[1]["alertBody"], "秒杀开始了");
    EXPECT_EQ(delegate->received[1]["userInfo"]["goodsID"], 42);
    EXPECT_EQ(delegate->states[1], ApplicationState::Inactive);
    EXPECT_EQ(host->application().state(), ApplicationState::Active);
    EXPECT_TRUE(kit::NotificationService::shared()->presented().empty());
    // The service closes a clicked notification itself.
    EXPECT_TRUE(service.closed().empty());
}

TEST_F(DesktopNotificationsTest, NotificationsTheAppNoLongerPresentsLeaveTheDesktop) {
    desktoptest::FakeNotificationService service(bus);
    launch(bus.address());
    auto cancelled = schedule("取消的提醒", 10);
    auto tapped = schedule("点开的提醒", 10);
    auto early = schedule("还没显示就取消", 20);
    auto kept = schedule("留着的提醒", 20);
    setMinimized(*host, true);
    advance(10);
    ASSERT_TRUE(desktoptest::spinUntil([&] { return service.notified().size() == 2; }));

    auto notifications = kit::NotificationService::shared();
    EXPECT_TRUE(notifications->cancel(cancelled.identifier));
    EXPECT_TRUE(notifications->tap(tapped.identifier));
    ASSERT_TRUE(desktoptest::spinUntil([&] { return service.closed().size() == 2; }));
    EXPECT_EQ(service.closed()[0], service.withBody("取消的提醒")->id);
    EXPECT_EQ(service.closed()[1], service.withBody("点开的提醒")->id);

    // Cancelled before the service even answered: closed as soon as its id is known.
    setMinimized(*host, true);
    advance(10);
    EXPECT_TRUE(notifications->cancel(early.identifier));
    ASSERT_TRUE(desktoptest::spinUntil([&] { return service.closed().size() == 3; }));
    ASSERT_NE(service.withBody("还没显示就取消"), nullptr);
    EXPECT_EQ(service.closed()[2], service.withBody("还没显示就取消")->id);

    // Leaving the app takes the rest off the desktop: nobody would answer their clicks.
    host->terminate();
    ASSERT_TRUE(desktoptest::spinUntil([&] { return service.closed().size() == 4; }));
    EXPECT_EQ(service.closed()[3], service.withBody("留着的提醒")->id);
}

// The app ends while the service is still making the notification: it leaves the desktop as soon as
// the service has answered.
TEST_F(DesktopNotificationsTest, ANotificationTheServiceAnswersAfterTheAppEndedLeavesTheDesktop) {
    desktoptest::FakeNotificationService service(bus);
    launch(bus.address());
    schedule("还没显示的提醒", 10);
    service.holdAnswers();
    setMinimized(*host, true);
    advance(10);
    ASSERT_TRUE(desktoptest::spinUntil([&] { return service.notified().size() == 1; }));

    host->terminate();
    service.releaseAnswers();
    ASSERT_TRUE(desktoptest::spinUntil([&] { return service.closed().size() == 1; }));
    EXPECT_EQ(service.closed()[0], service.notified()[0].id);
}

TEST_F(DesktopNotificationsTest, AClickClaimedByAnotherProgramOnTheBusTapsNothing) {
    desktoptest::FakeNotificationService service(bus);
    launch(bus.address());
    schedule("秒杀开始了", 10);
    setMinimized(*host, true);
    advance(10);
    ASSERT_TRUE(desktoptest::spinUntil([&] { return service.notified().size() == 1; }));
    const auto shown = service.notified()[0];

    // Another program sends the service's click, to everyone and straight to the app.
    GDBusConnection* intruder = bus.connect();
    ASSERT_TRUE(intruder);
    for (const char* destination : {static_cast<const char*>(nullptr), shown.sender.c_str()}) {
        g_dbus_connection_emit_signal(intruder, destination, "/org/freedesktop/Notifications",
                                      "org.freedesktop.Notifications", "ActionInvoked",
                                      g_variant_new("(us)", shown.id, "default"), nullptr);
    }
    // A round trip to the app after its signals: by the reply the app has read them.
    bool answered = false;
    g_dbus_connection_call(
        intruder, shown.sender.c_str(), "/", "org.freedesktop.DBus.Peer", "Ping", nullptr, nullptr,
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            if (GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr)) {
                g_variant_unref(reply);
            }
            *static_cast<bool*>(data) = true;
        },
        &answered);
    ASSERT_TRUE(desktoptest::spinUntil([&] { return answered; }));
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    g_object_unref(intruder);
    EXPECT_TRUE(delegate->received.empty());
    EXPECT_EQ(host->application().state(), ApplicationState::Background);

    service.click(shown.id);
    ASSERT_TRUE(desktoptest::spinUntil([&] { return delegate->received.size() == 1; }));
}

// Without a notification service, or without a bus at all, reminders wait in the app as on a
// phone with its alerts off, and the app runs on.
TEST_F(DesktopNotificationsTest, WithoutANotificationServiceTheAppRunsOn) {
    int logged = 0;
    guint handler = g_log_set_handler(
        nullptr, G_LOG_LEVEL_MESSAGE,
        [](const gchar*, GLogLevelFlags, const gchar* message, gpointer data) {
            if (g_str_has_prefix(message, "desktop notifications")) {
                ++*static_cast<int*>(data);
            }
        },
        &logged);
    for (std::string address : {bus.address(), std::string("unix:path=/nonexistent/zorva-bus")}) {
        SCOPED_TRACE(address);
        logged = 0;
        launch(address);
        auto first = schedule("第一条", 10);
        schedule("第二条", 20);
        setMinimized(*host, true);
        advance(20);
        EXPECT_TRUE(desktoptest::spinUntil([&] { return logged > 0; }));
        desktoptest::settle();
        EXPECT_EQ(logged, 1);
        auto notifications = kit::NotificationService::shared();
        ASSERT_EQ(notifications->presented().size(), 2u);
        EXPECT_TRUE(notifications->tap(first.identifier));
        EXPECT_EQ(host->application().state(), ApplicationState::Active);
        host->terminate();
        host.reset();
        delegate->received.clear();
    }
    g_log_remove_handler(nullptr, handler);
}

} // namespace

} // namespace desktop_notifications_test
