// Setting a sale-start reminder as the goods pages do (its local table row and its local
// notification, stored so that it outlives a relaunch) when 9 or 999 reminders are already set:
// the 1,000th costs about what the 10th does. Each timed addition is taken back, untimed, so every
// iteration adds to the same stored set.
#include "SideBySide.h"
#include "TestApp.h"

#include "store/GoodsModel.h"
#include "store/MMDBManager.h"
#include "watch/reminders/MMLocalNotificationManager.h"

#include "kit/base/AppContext.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

std::shared_ptr<GoodsModel> saleGoods(int64_t id, double now) {
    auto goods = std::make_shared<GoodsModel>();
    goods->feed_id = id;
    goods->title = "2026冬季新款加厚羽绒服女中长款韩版宽松 " + std::to_string(id);
    goods->publish_time = static_cast<int64_t>(now) + 86400 + id;
    return goods;
}

void BM_AddReminder(benchmark::State& state) {
    testing_support::TestApp app;
    MMDBManager::sharedManager()->createProductDataBase();
    double now = kit::AppContext::current().now();
    int64_t already = state.range(0) - 1;
    for (int64_t id = 1; id <= already; ++id) {
        MMLocalNotificationManager::addNotifiOfGoods(saleGoods(id, now));
    }
    auto added = saleGoods(already + 1, now);
    for (auto _ : state) {
        benchmark::DoNotOptimize(MMLocalNotificationManager::addNotifiOfGoods(added));
        state.PauseTiming();
        MMLocalNotificationManager::removeNotifiOfGoods(added);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddReminder)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::runSideBySide(argc, argv, {{"BM_AddReminder/1000", "BM_AddReminder/10", 2}});
}
