#pragma once
// Schedules and cancels the app's local notifications: above all the sale-start reminder of a goods
// item, which fires five minutes before the sale and is mirrored by one row of the reminder table
// (the goods cells, the reminder strips and the reminder list ask the table whether a reminder is
// set); besides that it schedules the fan-activity reminders, cancels the credit-task and activity
// reminders that other screens switch off and answers the sale-slot alarm questions. No instances:
// every operation is a class method.

#include "kit/base/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class GoodsModel;
class NoticeModel;

class MMLocalNotificationManager {
public:
    // A goods reminder fires this long before the sale starts.
    static constexpr double ReminderLead = 300;
    static constexpr const char* TooLateToast = "设置失败，抢购即将开始";
    static constexpr const char* AlertPrefix = "【开抢】";
    // Settings: the hours whose sale-slot alarm is on, and the cached credit balance.
    static constexpr const char* LocationNotificationsSetting = "LocationNotifications";
    static constexpr const char* UserScoreSetting = "UserScore";
    // Payload flags of the two fan-activity reminders (also the names of their switches' settings).
    static constexpr const char* ActivityReminderKey = "ActivityNotification";
    static constexpr const char* NewActivityReminderKey = "NewActivityNotification";
    // The daily reminder of new activities comes at this hour of the device's day.
    static constexpr int NewActivityReminderHour = 10;

    MMLocalNotificationManager() = delete;

    // Sets the goods' reminder for `publish_time` - 300 s and stores its row; NO, after a toast,
    // when that moment has passed, and NO, silently, when the store cannot keep the row (the
    // caller tells the user). A reminder the goods already has is replaced, never doubled.
    static bool addNotifiOfGoods(const std::shared_ptr<GoodsModel>& goods);
    // Schedules the reminder of a stored row again (the push switch turned back on). A row whose
    // fire time has passed is dropped instead of being delivered late.
    static bool addNotifiOfGoodsWithUserInfo(const kit::Value& row);
    // Schedules again the reminders of every row of the reminder table, as above (the push switch
    // turned back on), storing them in one write.
    static void addNotifiOfStoredGoods();
    // Cancels the goods' reminder as the user asks: deletes its row, then every scheduled
    // notification of the goods, whether or not one was still scheduled (after the push switch was
    // off, or once it fired). Where the store cannot delete the row (a full disk, a store it can
    // only read), the reminder stays whole, row and notification, as every switch and the list go
    // on showing it, and the answer is false: the caller tells the user. A goods without an id
    // touches nothing (false).
    static bool removeNotifiOfGoods(const std::shared_ptr<GoodsModel>& goods);
    // Drops the reminder of a goods whose sale has started (or ended), which has nothing left to
    // say: its notifications are cancelled whether or not the row can go, so that none announces
    // the sale late; a row the store keeps goes with the outdated ones at a later activation.
    static void removeNotifiOfStartedGoods(const std::shared_ptr<GoodsModel>& goods);
    // Registers the alert kinds: badge, sound and alert.
    static void IOS8_registLocalNotification();

    // Sale-slot alarms by hour (0-23) of "LocationNotifications".
    static bool existLocalNotificationWithHour(int64_t hour);
    static void removeLocalNotificationWithHour(int64_t hour);
    // The sale-slot alarm schedules nothing.
    static void addLocalNotificationWithNotice(const std::shared_ptr<NoticeModel>& notice);
    // The daily sale announcement (payload "announceTitle" is its text); nothing without a date.
    static void addLocalNotificationWithFireDate(std::optional<double> date, const kit::Value& userInfo);
    // A one-time feed reminder at the date's whole second; nothing without a date.
    static void addLocalNotificationWithDate(std::optional<double> date, int64_t feedID);

    // Cancels the credit-task reminders (payload "task" true).
    static void removeAttLocation();
    static void addAttLocalNotification();
    static void addAttLocalNotification1();
    // A fan-activity reminder. A `time` (Unix seconds) still to come fires once then, flagged
    // "ActivityNotification" (a web page reminding of an activity's start); setting the same moment
    // and text again replaces it. A `time` of 0 is the daily reminder of new activities, flagged
    // "NewActivityNotification", every day at NewActivityReminderHour; it replaces the one set
    // before. A moment already past schedules nothing. The credit-task reminders are left alone.
    static void addActivityLocalNotification(double time, const std::string& alertBody);
    // Cancels every notification whose payload value for `key` is true.
    static void removeActivityLocation(const std::string& key);
    static void addChannelLockLocalNotification();

private:
    static void cancelRemindersOfGoods(int64_t goodsID);
    static void lowerUserScore();
};
