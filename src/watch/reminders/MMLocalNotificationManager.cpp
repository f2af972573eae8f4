#include "MMLocalNotificationManager.h"

#include "store/GoodsModel.h"
#include "store/MMDBManager.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Dates.h"
#include "kit/base/Settings.h"
#include "kit/services/NotificationService.h"

#include <cmath>
#include <cstdlib>

namespace {

kit::NotificationService& service() {
    return *kit::NotificationService::shared();
}

// Reminders follow the wall clock of the device's zone, as the user set them.
std::string defaultTimeZone() {
    const char* zone = std::getenv("TZ");
    return zone && *zone ? zone : "localtime";
}

// Every notification of the app: default sound, a badge of 1, the device's zone.
kit::LocalNotification makeNotification(double fireDate, std::string alertBody, kit::Value userInfo) {
    kit::LocalNotification notification;
    notification.fireDate = fireDate;
    notification.timeZone = defaultTimeZone();
    notification.alertBody = std::move(alertBody);
    notification.soundName = kit::DefaultNotificationSound;
    notification.applicationIconBadgeNumber = 1;
    notification.userInfo = std::move(userInfo);
    return notification;
}

// The title stays as it is: the alert text is never used as a format.
std::string reminderText(const std::string& title) {
    return MMLocalNotificationManager::AlertPrefix + title;
}

} // namespace

bool MMLocalNotificationManager::addNotifiOfGoods(const std::shared_ptr<GoodsModel>& goods) {
    if (!goods) {
        return false;
    }
    double now = kit::AppContext::current().now();
    if (double(goods->publish_time) - ReminderLead < now) {
        Utils::showCusRe(TooLateToast);
        return false;
    }
    // The row is how every switch knows of the reminder and how it is cancelled: where the store
    // cannot keep it (a full disk, a store it can only read), nothing is set or counted, and the
    // caller says so. Setting a reminder again replaces the first one: one row, one notification.
    if (!MMDBManager::sharedManager()->replaceNoticeOfGoods(goods)) {
        return false;
    }
    lowerUserScore();
    double fireTime = double(goods->publish_time) - ReminderLead;
    kit::Value payload{{"fireTime", fireTime}, {"goodsID", goods->feed_id}, {"title", goods->title}};
    cancelRemindersOfGoods(goods->feed_id);
    IOS8_registLocalNotification();
    service().schedule(makeNotification(fireTime, reminderText(goods->title), std::move(payload)));
    return true;
}

bool MMLocalNotificationManager::addNotifiOfGoodsWithUserInfo(const kit::Value& row) {
    // The row keeps the sale start under "fireTime".
    double fireDate = kit::readDouble(row, "fireTime") - ReminderLead;
    int64_t goodsID = kit::readInteger(row, "goodsID");
    cancelRemindersOfGoods(goodsID);
    if (fireDate <= kit::AppContext::current().now()) {
        // Its moment has gone: a late alert would only announce a sale already under way.
        auto goods = std::make_shared<GoodsModel>();
        goods->feed_id = goodsID;
        MMDBManager::sharedManager()->deleteNoticeOfGoods(goods);
        return true;
    }
    IOS8_registLocalNotification();
    service().schedule(makeNotification(fireDate, reminderText(kit::readText(row, "title")), row));
    return true;
}

void MMLocalNotificationManager::addNotifiOfStoredGoods() {
    kit::Value rows = MMDBManager::sharedManager()->getNoticesOfGoods();
    if (!rows.is_array()) {
        return;
    }
    kit::NotificationService::Batch batch(service());
    for (const auto& row : rows) {
        addNotifiOfGoodsWithUserInfo(row);
    }
}

bool MMLocalNotificationManager::removeNotifiOfGoods(const std::shared_ptr<GoodsModel>& goods) {
    if (!goods || goods->feed_id == 0) {
        return false;
    }
    // The row first: a notification cancelled while its row stays would leave a reminder that
    // every switch shows as set and that never comes.
    if (!MMDBManager::sharedManager()->deleteNoticeOfGoods(goods)) {
        return false;
    }
    cancelRemindersOfGoods(goods->feed_id);
    return true;
}

void MMLocalNotificationManager::removeNotifiOfStartedGoods(const std::shared_ptr<GoodsModel>& goods) {
    if (!goods || goods->feed_id == 0) {
        return;
    }
    cancelRemindersOfGoods(goods->feed_id);
    MMDBManager::sharedManager()->deleteNoticeOfGoods(goods);
}

void MMLocalNotificationManager::cancelRemindersOfGoods(int64_t goodsID) {
    service().cancelAllWithUserInfoInteger("goodsID", goodsID);
}

void MMLocalNotificationManager::lowerUserScore() {
    kit::Settings& settings = kit::AppContext::current().settings();
    kit::Value scores = settings.arrayForKey(UserScoreSetting);
    if (scores.empty()) {
        return;
    }
    scores[0] = kit::integerOf(scores[0]).value_or(0) - 1;
    // Not written to disk for each reminder: the store goes out with the app's next write, when it
    // leaves the front and when it ends. A crash before then loses only this cached figure, which
    // the next refresh of the user's record replaces.
    settings.setObject(UserScoreSetting, scores);
}

void MMLocalNotificationManager::IOS8_registLocalNotification() {
    service().registerUserNotificationTypes(kit::NotificationType::Badge | kit::NotificationType::Sound |
                                            kit::NotificationType::Alert);
}

bool MMLocalNotificationManager::existLocalNotificationWithHour(int64_t hour) {
    for (const auto& stored : kit::AppContext::current().settings().arrayForKey(LocationNotificationsSetting)) {
        if (kit::integerOf(stored) == hour) {
            return true;
        }
    }
    return false;
}

void MMLocalNotificationManager::removeLocalNotificationWithHour(int64_t hour) {
    kit::Settings& settings = kit::AppContext::current().settings();
    kit::Value hours = settings.arrayForKey(LocationNotificationsSetting);
    for (auto it = hours.begin(); it != hours.end(); ++it) {
        if (kit::integerOf(*it) == hour) {
            hours.erase(it);
            break;
        }
    }
    settings.setObject(LocationNotificationsSetting, hours);
    settings.synchronize();

    for (const auto& notification : service().scheduled()) {
        const kit::Value& info = notification.userInfo;
        if (!kit::hasMember(info, "announceTime")) {
            continue;
        }
        double time = double(kit::readInteger(info, "announceTime"));
        if (std::stoi(kit::formatDate(time, "HH")) == hour) {
            service().cancel(notification.identifier);
            return;
        }
    }
}

void MMLocalNotificationManager::addLocalNotificationWithNotice(const std::shared_ptr<NoticeModel>&) {}

void MMLocalNotificationManager::addLocalNotificationWithFireDate(std::optional<double> date,
                                                                  const kit::Value& userInfo) {
    if (!date) {
        return;
    }
    IOS8_registLocalNotification();
    auto notification = makeNotification(*date, reminderText(kit::readText(userInfo, "announceTitle")), userInfo);
    notification.repeatInterval = kit::RepeatInterval::Day;
    service().schedule(std::move(notification));
}

void MMLocalNotificationManager::addLocalNotificationWithDate(std::optional<double> date, int64_t feedID) {
    if (!date) {
        return;
    }
    IOS8_registLocalNotification();
    auto notification = makeNotification(std::floor(*date), "通知内容", kit::Value{{"feedID", feedID}});
    notification.alertAction = "打开";
    service().schedule(std::move(notification));
}

void MMLocalNotificationManager::removeAttLocation() {
    service().cancelAllWithUserInfoFlag("task");
}

void MMLocalNotificationManager::addAttLocalNotification() {
    removeAttLocation();
}

void MMLocalNotificationManager::addAttLocalNotification1() {
    removeAttLocation();
}

void MMLocalNotificationManager::addActivityLocalNotification(double time, const std::string& alertBody) {
    double now = kit::AppContext::current().now();
    if (time == 0) {
        service().cancelAllWithUserInfoFlag(NewActivityReminderKey);
        double fireDate = kit::startOfDay(now) + NewActivityReminderHour * 3600.0;
        if (fireDate <= now) {
            fireDate = kit::startOfDay(now + 86400) + NewActivityReminderHour * 3600.0;
        }
        auto notification = makeNotification(fireDate, alertBody, kit::Value{{NewActivityReminderKey, true}});
        notification.repeatInterval = kit::RepeatInterval::Day;
        IOS8_registLocalNotification();
        service().schedule(std::move(notification));
        return;
    }
    if (time <= now) {
        return;
    }
    service().cancelAllMatching([&](const kit::LocalNotification& notification) {
        return kit::readFlag(notification.userInfo, ActivityReminderKey) && notification.fireDate == time &&
               notification.alertBody == alertBody;
    });
    IOS8_registLocalNotification();
    service().schedule(makeNotification(time, alertBody, kit::Value{{ActivityReminderKey, true}}));
}

void MMLocalNotificationManager::removeActivityLocation(const std::string& key) {
    service().cancelAllWithUserInfoFlag(key);
}

void MMLocalNotificationManager::addChannelLockLocalNotification() {}
