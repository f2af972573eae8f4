// Sale-start reminders and the other local notifications the app schedules and cancels, read back
// from the notification service and the reminder table as the rest of the app sees them.
#include "watch/reminders/MMLocalNotificationManager.h"

#include "net/state/ServerAppFixture.h"

#include "store/GoodsModel.h"
#include "store/MMDBManager.h"

#include "kit/base/AppContext.h"
#include "kit/base/AppFolders.h"
#include "kit/base/Dates.h"
#include "kit/base/Files.h"
#include "kit/base/Settings.h"
#include "kit/services/NotificationService.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace mm_local_notification_manager_test {

namespace {

using Manager = MMLocalNotificationManager;

// Fixture for tests that put goods or raw notifications in and then read two places back: the
// notification service, through service() and remindersOf(), and the reminder table, through
// hasRow(). A reminder is complete when both agree, so most checks come in pairs. Times are built
// from the host's clock, which a test moves with advance().
class MMLocalNotificationManagerTest : public net_tests::ServerAppFixture {
protected:
    double now() const { return host().clock().now(); }
    static kit::NotificationService& service() { return *kit::NotificationService::shared(); }
    static kit::Settings& settings() { return kit::AppContext::current().settings(); }
    // The start is cut to whole seconds and the sale ends one day (86400 s) after it. Give
    // startsIn in seconds from now: 300 is the nearest start for which a reminder is still
    // accepted.
    std::shared_ptr<GoodsModel> comingGoods(int64_t id, double startsIn, std::string title = "秋冬加厚羊羔绒外套") {
        auto goods = std::make_shared<GoodsModel>();
        goods->feed_id = id;
        goods->title = std::move(title);
        goods->publish_time = int64_t(now() + startsIn);
        goods->goods_endtime = goods->publish_time + 86400;
        return goods;
    }
    static bool hasRow(const std::shared_ptr<GoodsModel>& goods) {
        return MMDBManager::sharedManager()->existNoticeOfGoods(goods);
    }
    // Matches on the goodsID carried in userInfo, so it finds a notification whichever way it was
    // scheduled. The result holds copies, taken at the moment of the call; ask again after a
    // change.
    static std::vector<kit::LocalNotification> remindersOf(int64_t goodsID) {
        std::vector<kit::LocalNotification> found;
        for (const auto& item : service().scheduled()) {
            if (kit::readInteger(item.userInfo, "goodsID") == goodsID) {
                found.push_back(item);
            }
        }
        return found;
    }
    // Carries nothing but one key set to 1 and a time, which is enough for the manager's cancel
    // methods, as they pick a reminder by its key.
    static kit::LocalNotification flagged(const std::string& key, double at) {
        kit::LocalNotification notification;
        notification.fireDate = at;
        notification.userInfo = kit::Value{{key, 1}};
        return notification;
    }
};

TEST_F(MMLocalNotificationManagerTest, AReminderCanBeSetUntilFiveMinutesBeforeTheSale) {
    settings().setObject(Manager::UserScoreSetting, kit::Value::array({12, 40}));
    // One second inside the five-minute limit (299 < 300). The refusal has to come before any side
    // effect: no row, no notification, and the balance still 12.
    auto late = comingGoods(1, 299);
    EXPECT_FALSE(Manager::addNotifiOfGoods(late));
    EXPECT_TRUE(host().isShowing(Manager::TooLateToast));
    EXPECT_FALSE(hasRow(late));
    EXPECT_TRUE(service().scheduled().empty());
    EXPECT_EQ(settings().arrayForKey(Manager::UserScoreSetting), kit::Value::array({12, 40}));

    // Exactly 300 s is still accepted, so the limit is inclusive. The "%" followed by "o" in the
    // title would be garbled if the title were ever used as a format string.
    auto onTime = comingGoods(2, 300, "限时5%off 羊毛围巾");
    EXPECT_TRUE(Manager::addNotifiOfGoods(onTime));
    EXPECT_TRUE(hasRow(onTime));
    auto reminders = remindersOf(2);
    ASSERT_EQ(reminders.size(), 1u);
    const auto& reminder = reminders[0];
    // The fire date is the sale's start less 300 s, which for a sale 300 s away is the present
    // moment.
    EXPECT_DOUBLE_EQ(reminder.fireDate, now());
    // The title is shown and kept as it is, "%" included.
    EXPECT_EQ(reminder.alertBody, "【开抢】限时5%off 羊毛围巾");
    EXPECT_EQ(kit::readText(reminder.userInfo, "title"), "限时5%off 羊毛围巾");
    // In a reminder set directly from goods, fireTime is the moment of the reminder, 300 s before
    // the sale. The table row's fireTime is the start of the sale itself, so the two must not be
    // mixed up.
    EXPECT_DOUBLE_EQ(kit::readDouble(reminder.userInfo, "fireTime"), double(onTime->publish_time) - 300);
    EXPECT_EQ(reminder.soundName, kit::DefaultNotificationSound);
    EXPECT_EQ(reminder.applicationIconBadgeNumber, 1);
    EXPECT_EQ(reminder.repeatInterval, kit::RepeatInterval::None);
    EXPECT_FALSE(reminder.timeZone.empty());
    EXPECT_EQ(service().registeredTypes(), 7u);
    auto rows = MMDBManager::sharedManager()->getNoticesOfGoods();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(kit::readText(rows[0], "title"), "限时5%off 羊毛围巾");
    // Each reminder set lowers the cached credit balance by one.
    EXPECT_EQ(settings().arrayForKey(Manager::UserScoreSetting), kit::Value::array({11, 40}));
}

TEST_F(MMLocalNotificationManagerTest, TheLoweredBalanceIsStoredWithTheSettingsNotRewrittenForEachReminder) {
    settings().setObject(Manager::UserScoreSetting, kit::Value::array({12, 40}));
    // Puts the balance of 12 on disk first, so that there is a file to compare with and any later
    // write of the lowered balance would change its bytes.
    ASSERT_TRUE(settings().synchronize());
    auto& context = kit::AppContext::current();
    auto file = context.folders().preferences() / (context.options().bundleIdentifier + ".plist");
    auto written = kit::readFile(file);
    ASSERT_TRUE(written);
    for (int64_t id = 1; id <= 3; ++id) {
        ASSERT_TRUE(Manager::addNotifiOfGoods(comingGoods(id, 3600)));
    }
    // Three reminders have lowered the balance in memory, yet the file is byte for byte what it
    // was: setting a reminder does not force the settings out.
    EXPECT_EQ(kit::readFile(file), written);

    // The relaunch makes the app read its settings back from disk. 12 less three reminders is 9,
    // so the delayed write loses nothing; the second number is left at 40.
    ASSERT_TRUE(host().relaunch());
    EXPECT_EQ(settings().arrayForKey(Manager::UserScoreSetting), kit::Value::array({9, 40}));
}

// With no cached array there is nothing to lower. The reminder is set all the same, and the key
// must stay absent rather than appear with an invented balance.
TEST_F(MMLocalNotificationManagerTest, WithoutACachedBalanceNoneIsWritten) {
    EXPECT_TRUE(Manager::addNotifiOfGoods(comingGoods(3, 3600)));
    EXPECT_FALSE(settings().hasKey(Manager::UserScoreSetting));
}

TEST_F(MMLocalNotificationManagerTest, SettingAReminderAgainReplacesItAndOneCancelEndsIt) {
    auto goods = comingGoods(7, 3600);
    ASSERT_TRUE(Manager::addNotifiOfGoods(goods));
    // The sale moved: the second setting carries the new start.
    goods->publish_time += 600;
    // The same id goes in again with a start 4200 s away instead of 3600. Both stores have to
    // replace their entry: one notification, now 3900 s away, and one row.
    ASSERT_TRUE(Manager::addNotifiOfGoods(goods));
    auto reminders = remindersOf(7);
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_DOUBLE_EQ(reminders[0].fireDate, double(goods->publish_time) - 300);
    auto rows = MMDBManager::sharedManager()->getNoticesOfGoods();
    ASSERT_EQ(rows.size(), 1u);
    // The row keeps the start without the 300 s taken off; the reminder's moment is worked out
    // from it when the row is scheduled again.
    EXPECT_DOUBLE_EQ(kit::readDouble(rows[0], "fireTime"), double(goods->publish_time));

    // A second notification of the goods that came some other way goes with the first.
    kit::LocalNotification stray;
    // The stray has no row and fires before the goods' own reminder (100 s against 3900 s). A
    // cancel that stopped at its first match would leave one of the two behind.
    stray.fireDate = now() + 100;
    stray.userInfo = kit::Value{{"goodsID", 7}};
    service().schedule(stray);
    // A control: goods 8 must keep both its notification and its row when goods 7 is cancelled.
    auto other = comingGoods(8, 3600);
    ASSERT_TRUE(Manager::addNotifiOfGoods(other));
    Manager::removeNotifiOfGoods(goods);
    EXPECT_TRUE(remindersOf(7).empty());
    EXPECT_FALSE(hasRow(goods));
    EXPECT_EQ(remindersOf(8).size(), 1u);
    EXPECT_TRUE(hasRow(other));
}

TEST_F(MMLocalNotificationManagerTest, AReminderWhoseNotificationIsGoneCanStillBeCancelled) {
    auto switchedOff = comingGoods(11, 3600);
    ASSERT_TRUE(Manager::addNotifiOfGoods(switchedOff));
    // The push switch turned off: every notification goes, the rows stay.
    service().cancelAll();
    // Checked before the cancel, since otherwise the last check would pass even if cancelAll() had
    // taken the row along.
    ASSERT_TRUE(hasRow(switchedOff));
    Manager::removeNotifiOfGoods(switchedOff);
    EXPECT_FALSE(hasRow(switchedOff));

    // A goods without an id touches nothing.
    auto kept = comingGoods(0, 3600);
    ASSERT_TRUE(Manager::addNotifiOfGoods(kept));
    // Another goods object that also has id 0. If 0 were treated as an ordinary id, this cancel
    // would match the kept goods and remove its reminder.
    Manager::removeNotifiOfGoods(comingGoods(0, 7200));
    EXPECT_TRUE(hasRow(kept));
    EXPECT_EQ(remindersOf(0).size(), 1u);
}

TEST_F(MMLocalNotificationManagerTest, StoredRowsAreScheduledAgainExceptThoseWhoseMomentHasGone) {
    auto waiting = comingGoods(21, 3600, "50%羊绒衫");
    auto passed = comingGoods(22, 1200);
    ASSERT_TRUE(Manager::addNotifiOfGoods(waiting));
    ASSERT_TRUE(Manager::addNotifiOfGoods(passed));
    service().cancelAll();
    // Twenty minutes later the push switch is turned on again: the second reminder's moment
    // (five minutes before its sale) has gone.
    advance(1000);
    // At 1000 s the reminder of the sale at 1200 s was due at 900 s and is dropped, although the
    // sale itself has not begun. The one for 3600 s is due at 3300 s and is scheduled again.
    Manager::addNotifiOfStoredGoods();
    auto reminders = service().scheduled();
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_DOUBLE_EQ(reminders[0].fireDate, double(waiting->publish_time) - 300);
    EXPECT_EQ(reminders[0].alertBody, "【开抢】50%羊绒衫");
    // The whole row rides along.
    EXPECT_EQ(kit::readInteger(reminders[0].userInfo, "goodsID"), 21);
    // The row serves as userInfo here, so fireTime is the sale's start, not 300 s earlier as in a
    // reminder set directly from goods.
    EXPECT_DOUBLE_EQ(kit::readDouble(reminders[0].userInfo, "fireTime"), double(waiting->publish_time));
    EXPECT_TRUE(kit::hasMember(reminders[0].userInfo, "goodsShopName"));
    // The overdue row is deleted as well as skipped, so it does not come up at the next switch-on,
    // and its reminder is not shown late either.
    EXPECT_FALSE(hasRow(passed));
    EXPECT_TRUE(service().presented().empty());

    // Turning it on twice schedules nothing twice, and what it scheduled is stored.
    Manager::addNotifiOfStoredGoods();
    EXPECT_EQ(service().scheduled().size(), 1u);
    // Relaunching shows that the rescheduled notification was saved by the service and does not
    // live in memory alone.
    ASSERT_TRUE(host().relaunch());
    ASSERT_EQ(service().scheduled().size(), 1u);
    EXPECT_EQ(kit::readInteger(service().scheduled()[0].userInfo, "goodsID"), 21);
}

TEST_F(MMLocalNotificationManagerTest, SaleSlotHoursAreOnlyReadAndRemoved) {
    for (int64_t hour = 0; hour < 24; ++hour) {
        // The setting has not been written yet, so no hour from 0 to 23 may be reported as set.
        EXPECT_FALSE(Manager::existLocalNotificationWithHour(hour));
    }
    Manager::addLocalNotificationWithNotice(nullptr);
    EXPECT_TRUE(service().scheduled().empty());

    // Hour 10 is listed twice on purpose, to show below that one removal takes one entry. Removing
    // 9, which is not listed, must leave the array as it is.
    settings().setObject(Manager::LocationNotificationsSetting, kit::Value::array({10, 20, 10}));
    EXPECT_TRUE(Manager::existLocalNotificationWithHour(20));
    Manager::removeLocalNotificationWithHour(9);
    EXPECT_EQ(settings().arrayForKey(Manager::LocationNotificationsSetting), kit::Value::array({10, 20, 10}));

    // The daily announcements of 10 and 20 o'clock: removing 10 takes the first of 10 o'clock.
    double ten = kit::startOfDay(now()) + 86400 + 10 * 3600;
    // Scheduled as 10:00, 20:00 and 10:01. Two fall within hour 10, and the order is deliberately
    // not by time.
    for (double at : {ten, ten + 10 * 3600, ten + 60}) {
        Manager::addLocalNotificationWithFireDate(
            at, kit::Value{{"announceTime", int64_t(at)}, {"announceTitle", "十点场"}});
    }
    // Without a fire date nothing is scheduled, so the count stays at three.
    Manager::addLocalNotificationWithFireDate(std::nullopt, kit::Value{{"announceTime", 0}});
    ASSERT_EQ(service().scheduled().size(), 3u);
    EXPECT_EQ(service().scheduled()[0].repeatInterval, kit::RepeatInterval::Day);
    EXPECT_EQ(service().scheduled()[0].alertBody, "【开抢】十点场");

    // One call takes one entry from each side: the setting goes from 10, 20, 10 to 20, 10, and the
    // 10:00 notification goes while 10:01 stays.
    Manager::removeLocalNotificationWithHour(10);
    EXPECT_EQ(settings().arrayForKey(Manager::LocationNotificationsSetting), kit::Value::array({20, 10}));
    auto left = service().scheduled();
    ASSERT_EQ(left.size(), 2u);
    // The service lists the soonest first: 10:01 comes before 20:00 although it was scheduled
    // after it.
    EXPECT_DOUBLE_EQ(left[0].fireDate, ten + 60);
    EXPECT_DOUBLE_EQ(left[1].fireDate, ten + 10 * 3600);
}

TEST_F(MMLocalNotificationManagerTest, TaskAndActivityRemindersAreCancelledByTheirKey) {
    service().schedule(flagged("task", now() + 60));
    service().schedule(flagged("ActivityNotification", now() + 60));
    service().schedule(flagged("NewActivityNotification", now() + 60));
    ASSERT_TRUE(Manager::addNotifiOfGoods(comingGoods(31, 3600)));

    // The key has to match whole. "ActivityNotification" is also the tail of
    // "NewActivityNotification", so a match on part of the key would remove two and leave 2 of the
    // 4 instead of 3.
    Manager::removeActivityLocation("ActivityNotification");
    EXPECT_EQ(service().scheduled().size(), 3u);
    Manager::removeActivityLocation("NewActivityNotification");
    // Takes away the reminder flagged "task", which leaves the goods reminder as the last one.
    Manager::removeAttLocation();
    auto left = service().scheduled();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(remindersOf(31).size(), 1u);

    Manager::addLocalNotificationWithDate(now() + 90.75, 605);
    kit::LocalNotification feed;
    // The goods reminder is still scheduled, so the new one is picked out by its feedID key. If
    // none has it, feed keeps its defaults and the checks below fail.
    for (const auto& item : service().scheduled()) {
        if (kit::hasMember(item.userInfo, "feedID")) {
            feed = item;
        }
    }
    // The fraction of the second is dropped rather than rounded: a time ending in .75 fires at the
    // whole second before it.
    EXPECT_DOUBLE_EQ(feed.fireDate, std::floor(now() + 90.75));
    EXPECT_EQ(feed.alertBody, "通知内容");
    EXPECT_EQ(feed.alertAction, "打开");
    EXPECT_EQ(kit::readInteger(feed.userInfo, "feedID"), 605);
}

TEST_F(MMLocalNotificationManagerTest, ActivityRemindersFireAtTheirTimeUnderTheirOwnFlag) {
    service().schedule(flagged("task", now() + 60));

    // A page's reminder of one activity: once, at its time; set again, it is not doubled.
    double start = now() + 7200;
    Manager::addActivityLocalNotification(start, "你报名的活动5分钟后开抢");
    Manager::addActivityLocalNotification(start, "你报名的活动5分钟后开抢");
    Manager::addActivityLocalNotification(now() - 1, "早已开始的活动");
    // The daily reminder of new activities: switched on twice, still one, at the next 10 o'clock.
    Manager::addActivityLocalNotification(0, "新红包活动上线了");
    // A start of 0 selects the daily reminder with its own flag and a repeat; a real time gives a
    // single one under "ActivityNotification".
    Manager::addActivityLocalNotification(0, "新红包活动上线了");

    // Sorting by flag shows that each kind replaces only its own. The reminder meant for one
    // second ago would turn up as a second entry in once if it had been scheduled.
    std::vector<kit::LocalNotification> once, daily, tasks;
    for (const auto& item : service().scheduled()) {
        if (kit::readFlag(item.userInfo, "ActivityNotification")) {
            once.push_back(item);
        } else if (kit::readFlag(item.userInfo, "NewActivityNotification")) {
            daily.push_back(item);
        } else if (kit::readFlag(item.userInfo, "task")) {
            tasks.push_back(item);
        }
    }
    ASSERT_EQ(once.size(), 1u);
    EXPECT_DOUBLE_EQ(once[0].fireDate, start);
    EXPECT_EQ(once[0].alertBody, "你报名的活动5分钟后开抢");
    EXPECT_EQ(once[0].repeatInterval, kit::RepeatInterval::None);
    ASSERT_EQ(daily.size(), 1u);
    EXPECT_EQ(daily[0].alertBody, "新红包活动上线了");
    EXPECT_EQ(daily[0].repeatInterval, kit::RepeatInterval::Day);
    // Strictly later than now and at most a day ahead: switched on at 14:00, it first fires 20
    // hours later, at 10:00 the next day.
    EXPECT_GT(daily[0].fireDate, now());
    EXPECT_LE(daily[0].fireDate, now() + 86400);
    EXPECT_EQ(kit::formatDate(daily[0].fireDate, "HH:mm:ss"), "10:00:00");
    EXPECT_EQ(tasks.size(), 1u);

    // Each switch takes away only its own reminder.
    Manager::removeActivityLocation("NewActivityNotification");
    ASSERT_EQ(service().scheduled().size(), 2u);
    Manager::removeActivityLocation("ActivityNotification");
    ASSERT_EQ(service().scheduled().size(), 1u);
    EXPECT_TRUE(kit::readFlag(service().scheduled()[0].userInfo, "task"));
}

} // namespace

} // namespace mm_local_notification_manager_test
