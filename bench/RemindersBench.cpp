// Setting a sale-start reminder when 9, 999 or 9,999 are already set, with the calls the reminder manager
// makes for one (register the alert types, cancel the goods' earlier reminder, schedule the new
// one), each stored so that it outlives a relaunch: the 10,000th costs about what the 10th does.
// Each timed reminder is taken back, untimed, so every iteration adds to the same stored set.
// The same through the app's reminder manager for a signed-in shopper (reminder row, cached credit
// balance, notification), at 10, 1,000 and 10,000 already set, and the push switch turned back on
// over 1,000, 5,000, 10,000 and 20,000 stored reminders (every one set again).
#include "SideBySide.h"
#include "TestApp.h"

#include "store/GoodsModel.h"
#include "store/MMDBManager.h"
#include "watch/reminders/MMLocalNotificationManager.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/services/NotificationService.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace {

void setReminder(kit::NotificationService& service, int64_t goodsID, double now) {
    service.registerUserNotificationTypes(kit::NotificationType::Badge | kit::NotificationType::Sound |
                                          kit::NotificationType::Alert);
    service.cancelAllWithUserInfoInteger("goodsID", goodsID);
    kit::LocalNotification reminder;
    reminder.fireDate = now + 86400 + static_cast<double>(goodsID);
    reminder.alertBody = "【开抢】2026冬季新款加厚羽绒服女中长款韩版宽松 " + std::to_string(goodsID);
    reminder.soundName = kit::DefaultNotificationSound;
    reminder.applicationIconBadgeNumber = 1;
    reminder.userInfo = {{"fireTime", reminder.fireDate + 300}, {"goodsID", goodsID}, {"title", reminder.alertBody}};
    service.schedule(std::move(reminder));
}

void BM_SetReminder(benchmark::State& state) {
    testing_support::TestApp app;
    auto service = kit::NotificationService::shared();
    double now = kit::AppContext::current().now();
    int64_t already = state.range(0) - 1;
    {
        kit::NotificationService::Batch batch(*service);
        for (int64_t id = 1; id <= already; ++id) {
            setReminder(*service, id, now);
        }
    }
    int64_t added = already + 1;
    for (auto _ : state) {
        setReminder(*service, added, now);
        state.PauseTiming();
        service->cancelAllWithUserInfoInteger("goodsID", added);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SetReminder)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

std::shared_ptr<GoodsModel> comingGoods(int64_t id, double now) {
    auto goods = std::make_shared<GoodsModel>();
    goods->feed_id = id;
    goods->title = "2026冬季新款加厚羽绒服女中长款韩版宽松 " + std::to_string(id);
    goods->publish_time = static_cast<int64_t>(now) + 86400 + id;
    goods->goods_endtime = goods->publish_time + 86400;
    goods->price = 199;
    return goods;
}

// A shopper who is signed in: the reminder table made and a cached credit balance.
double signedInApp() {
    MMDBManager::sharedManager()->createProductDataBase();
    kit::AppContext::current().settings().setObject(MMLocalNotificationManager::UserScoreSetting,
                                                    kit::Value::array({100000, 5, 0, 3}));
    return kit::AppContext::current().now();
}

// Reminders 1 .. count set as the shopper sets them, stored together (set-up, not measured).
void setStoredReminders(int64_t count, double now) {
    kit::NotificationService::Batch batch(*kit::NotificationService::shared());
    for (int64_t id = 1; id <= count; ++id) {
        MMLocalNotificationManager::addNotifiOfGoods(comingGoods(id, now));
    }
}

void BM_AddGoodsReminder(benchmark::State& state) {
    testing_support::TestApp app;
    double now = signedInApp();
    int64_t already = state.range(0) - 1;
    setStoredReminders(already, now);
    auto added = comingGoods(already + 1, now);
    for (auto _ : state) {
        MMLocalNotificationManager::addNotifiOfGoods(added);
        state.PauseTiming();
        MMLocalNotificationManager::removeNotifiOfGoods(added);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddGoodsReminder)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ReaddStoredReminders(benchmark::State& state) {
    testing_support::TestApp app;
    double now = signedInApp();
    setStoredReminders(state.range(0), now);
    auto service = kit::NotificationService::shared();
    for (auto _ : state) {
        state.PauseTiming();
        service->cancelAll();
        state.ResumeTiming();
        MMLocalNotificationManager::addNotifiOfStoredGoods();
    }
}
BENCHMARK(BM_ReaddStoredReminders)->Arg(1000)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::runSideBySide(argc, argv,
                                {{"BM_SetReminder/1000", "BM_SetReminder/10", 2},
                                 {"BM_SetReminder/10000", "BM_SetReminder/10", 2},
                                 {"BM_AddGoodsReminder/1000", "BM_AddGoodsReminder/10", 2},
                                 {"BM_AddGoodsReminder/10000", "BM_AddGoodsReminder/10", 2},
                                 // Setting a list again grows with the list (5, 10 and 20 times the reminders, about 5,
                                 // 10 and 20 times the time), where a scan of every reminder for each one would make it
                                 // 25, 100 and 400 times.
                                 {"BM_ReaddStoredReminders/5000", "BM_ReaddStoredReminders/1000", 7.5},
                                 {"BM_ReaddStoredReminders/10000", "BM_ReaddStoredReminders/1000", 15},
                                 {"BM_ReaddStoredReminders/20000", "BM_ReaddStoredReminders/1000", 30}});
}
