// The activity reminder settings as a person uses them: both switches off on first use, each tap
// stored at once and shown again on the next visit and after a restart, and each switch scheduling
// or cancelling only its own reminders.
#include "activities/AcNotificationController.h"

#include "net/state/ServerAppFixture.h"

#include "kit/base/AppContext.h"
#include "kit/base/Dates.h"
#include "kit/base/Settings.h"
#include "kit/services/NotificationService.h"
#include "kit/ui/Switch.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace ac_notification_controller_test {

namespace {

class AcNotificationControllerTest : public net_tests::ServerAppFixture {
protected:
    // Opens a new controller and lets the push finish, so the switches can be read and tapped as
    // soon as it returns.
    std::shared_ptr<AcNotificationController> open() {
        auto screen = std::make_shared<AcNotificationController>();
        appNav()->pushViewController(screen, true);
        transition();
        return screen;
    }
    static kit::NotificationService& service() { return *kit::NotificationService::shared(); }
    static kit::Settings& settings() { return kit::AppContext::current().settings(); }
    // A reminder already waiting under the payload flag `key`.
    void scheduleFlagged(const std::string& key) {
        kit::LocalNotification notification;
        // An hour ahead on the host's own clock, so that the reminder is still waiting when the
        // test lists what is left.
        notification.fireDate = host().clock().now() + 3600;
        notification.userInfo = kit::Value{{key, true}};
        service().schedule(notification);
    }
    // The payload flags of the waiting reminders, one entry per reminder, sorted.
    static std::vector<std::string> waitingFlags() {
        std::vector<std::string> flags;
        for (const auto& item : service().scheduled()) {
            for (const auto& [key, value] : item.userInfo.items()) {
                // Only keys whose flag reads as true are listed, so a payload entry that is no set
                // flag does not show up.
                if (kit::readFlag(item.userInfo, key)) {
                    flags.push_back(key);
                }
            }
        }
        // Sorting lets the tests compare whole lists without relying on the order in which the
        // service returns its reminders.
        std::sort(flags.begin(), flags.end());
        return flags;
    }
    // Whether the setting was stored at all, and its value.
    static kit::Value stored(const char* key) { return settings().objectForKey(key); }
};

TEST_F(AcNotificationControllerTest, TheScreenShowsBothRemindersOffOnFirstUse) {
    auto screen = open();
    EXPECT_EQ(screen->title(), "活动提醒");
    EXPECT_TRUE(isShowing("临近开抢提醒"));
    EXPECT_TRUE(isShowing("每日新活动提醒"));
    EXPECT_TRUE(isShowing("· 开启“临近开抢提醒”后，对于你参加的活动，我们会在开抢前的5分钟提醒你"));
    EXPECT_TRUE(isShowing("· 开启“每日新活动提醒”后，当每天有新活动时，会及时提醒你"));
    EXPECT_FALSE(screen->activitySwitch()->isOn());
    EXPECT_FALSE(screen->newActivitySwitch()->isOn());
    EXPECT_DOUBLE_EQ(screen->newActivitySwitch()->frame().x(), screen->view()->bounds().width() - 60);
}

TEST_F(AcNotificationControllerTest, TheStartReminderSwitchCancelsOnlyItsOwnReminders) {
    // One reminder for this switch, one for the other switch and one that belongs to neither.
    // Turning the switch off may remove only the first.
    scheduleFlagged("ActivityNotification");
    scheduleFlagged("NewActivityNotification");
    scheduleFlagged("task");
    auto screen = open();

    // Nothing is stored yet and the switch starts off, so the first tap turns it on and the second
    // turns it off again.
    ASSERT_TRUE(host().tap(screen->activitySwitch()));
    EXPECT_EQ(stored("ActivityNotification"), true);
    EXPECT_EQ(waitingFlags(), (std::vector<std::string>{"ActivityNotification", "NewActivityNotification", "task"}))
        << "turning it on changes no reminder";

    ASSERT_TRUE(host().tap(screen->activitySwitch()));
    // The value is stored as false and not removed, so the setting remains known after it was
    // turned off.
    EXPECT_EQ(stored("ActivityNotification"), false);
    EXPECT_EQ(waitingFlags(), (std::vector<std::string>{"NewActivityNotification", "task"}));
}

TEST_F(AcNotificationControllerTest, TheDailyReminderSwitchSchedulesAndCancelsOnlyItsOwnReminder) {
    scheduleFlagged("ActivityNotification");
    scheduleFlagged("task");
    auto screen = open();

    // No daily reminder was placed beforehand, so the one that appears in the list must come from
    // this tap.
    ASSERT_TRUE(host().tap(screen->newActivitySwitch()));
    EXPECT_EQ(stored("NewActivityNotification"), true);
    EXPECT_EQ(waitingFlags(), (std::vector<std::string>{"ActivityNotification", "NewActivityNotification", "task"}));
    // If the loop finds no matching reminder, this stays as constructed and the check of the text
    // below fails.
    kit::LocalNotification daily;
    for (const auto& item : service().scheduled()) {
        if (kit::readFlag(item.userInfo, "NewActivityNotification")) {
            daily = item;
        }
    }
    EXPECT_EQ(daily.alertBody, "新红包活动上线了");
    EXPECT_EQ(daily.repeatInterval, kit::RepeatInterval::Day);
    EXPECT_GT(daily.fireDate, host().clock().now()) << "a moment to come, not the fire time 0";

    ASSERT_TRUE(host().tap(screen->newActivitySwitch()));
    EXPECT_EQ(stored("NewActivityNotification"), false);
    // Turning the switch off takes back the reminder it scheduled and leaves the two that were
    // there before.
    EXPECT_EQ(waitingFlags(), (std::vector<std::string>{"ActivityNotification", "task"}));
}

TEST_F(AcNotificationControllerTest, TheStoredStatesShowOnTheNextVisitAndAfterARestart) {
    auto screen = open();
    ASSERT_TRUE(host().tap(screen->newActivitySwitch()));
    appNav()->popViewController(true);
    transition();
    // This is a new controller, so the switch positions can only come from the stored settings and
    // not from the screen that was popped.
    screen = open();
    EXPECT_FALSE(screen->activitySwitch()->isOn());
    EXPECT_TRUE(screen->newActivitySwitch()->isOn());

    ASSERT_TRUE(host().tap(screen->activitySwitch()));
    // Relaunches directly after the tap, with no step in between that saves, so the setting has to
    // survive on the strength of the tap alone. The screen is then opened anew in the restarted
    // app.
    ASSERT_TRUE(host().relaunch());
    screen = open();
    EXPECT_TRUE(screen->activitySwitch()->isOn());
    EXPECT_TRUE(screen->newActivitySwitch()->isOn());
}

} // namespace

} // namespace ac_notification_controller_test
