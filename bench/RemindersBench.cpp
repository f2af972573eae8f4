// Setting a sale-start reminder when 9 or 999 are already set, with the calls the reminder manager
// makes for one (register the alert types, cancel the goods' earlier reminder, schedule the new
// one), each stored so that it outlives a relaunch: the 1,000th costs about what the 10th does.
// Each timed reminder is taken back, untimed, so every iteration adds to the same stored set.
#include "SideBySide.h"
#include "TestApp.h"

#include "kit/base/AppContext.h"
#include "kit/services/NotificationService.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace {

void setReminder(kit::NotificationService& service, int64_t goodsID, double now) {
    service.registerUserNotificationTypes(kit::NotificationType::Badge | kit::NotificationType::Sound |
                                          kit::NotificationType::Alert);
    service.cancelAllMatching([goodsID](const kit::LocalNotification& notification) {
        return kit::readInteger(notification.userInfo, "goodsID") == goodsID;
    });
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
    for (int64_t id = 1; id <= already; ++id) {
        setReminder(*service, id, now);
    }
    int64_t added = already + 1;
    for (auto _ : state) {
        setReminder(*service, added, now);
        state.PauseTiming();
        service->cancelAllMatching([added](const kit::LocalNotification& notification) {
            return kit::readInteger(notification.userInfo, "goodsID") == added;
        });
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SetReminder)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return bench::runSideBySide(argc, argv, {{"BM_SetReminder/1000", "BM_SetReminder/10", 2}});
}
