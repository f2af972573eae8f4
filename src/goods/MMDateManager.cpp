/*
 * Turns timestamps into short Chinese age texts and counts calendar days back from now. The
 * sentence methods pass a goods item's time to ageOf() with a kind that picks the wording, then
 * wrap the result in fixed text. The class has no fields, so results depend on the arguments, the
 * context's clock and the calendar.
 */
#include "MMDateManager.h"

#include "store/GoodsModel.h"

#include "kit/base/AppContext.h"
#include "kit/base/Dates.h"
#include "kit/ui/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double Day = 86400;

// The pattern must hold exactly one %lld, which the cast to long long matches. Text beyond the
// 64-byte buffer is cut off.
std::string numbered(const char* pattern, int64_t value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, static_cast<long long>(value));
    return buffer;
}

// Whole prices lose their decimals, others get two: 12 gives "12" and 12.5 gives "12.50".
std::string plainPriceText(double price) {
    char buffer[64];
    if (price != std::trunc(price)) {
        std::snprintf(buffer, sizeof buffer, "%0.2f", price);
    } else {
        std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(price));
    }
    return buffer;
}

} // namespace

std::shared_ptr<MMDateManager> MMDateManager::dateManager() {
    return kit::AppContext::current().shared<MMDateManager>();
}

std::string MMDateManager::formatter(double time) const {
    return kit::formatDate(time, FormatterPattern);
}

// Works in whole hours, cut off and not rounded: 5400 seconds make 1 hour and 30 minutes and read
// "1小时前". A time still ahead falls in the first branch and reads "刚刚", or "1分钟前" for End.
std::string MMDateManager::ageOf(double time, AgeKind kind) const {
    double elapsed = kit::AppContext::current().now() - time;
    auto hours = static_cast<int64_t>(elapsed / 3600);
    int64_t minutes = static_cast<int64_t>(elapsed / 60) % 60;
    if (hours < 1) {
        if (kind == AgeKind::End) {
            // A price is never updated "just now": the first minute already counts as one.
            return numbered("%lld分钟前", std::max<int64_t>(minutes, 1));
        }
        // One full minute still reads as just now: 90 seconds give "刚刚", 120 seconds "2分钟前".
        return minutes > 1 ? numbered("%lld分钟前", minutes) : "刚刚";
    }
    if (hours < 24) {
        return numbered("%lld小时前", hours);
    }
    if (hours < 48) {
        return "1天前";
    }
    // Must stay before the day and month branches, which Radar never reaches.
    if (kind == AgeKind::Radar) {
        return formatter(time);
    }
    if (hours < 720) {
        return numbered("%lld天前", hours / 24);
    }
    // A month is a flat 720 hours, or 30 days: 719 hours read "29天前" and 1500 hours "2月前".
    return numbered("%lld月前", hours / 720);
}

std::string MMDateManager::startTimeStringWithGoods(const GoodsModel& goods) const {
    return ageOf(double(goods.publish_time), AgeKind::Start) + "发布";
}

std::string MMDateManager::endTimeStringWithGoods(const GoodsModel& goods) const {
    return "价格更新于" + ageOf(double(goods.goods_endtime), AgeKind::End);
}

std::string MMDateManager::endRadarStringWithGoodsTwo(const GoodsModel& goods) const {
    return "该商品已于" + ageOf(double(goods.goods_endtime), AgeKind::Radar) + "时结束抢购，去看看当前价格";
}

std::string MMDateManager::endRadarStringWithGoods(const GoodsModel& goods) const {
    return ageOf(double(goods.goods_endtime), AgeKind::Radar) + "结束抢购";
}

kit::ui::AttributedString MMDateManager::attributedStringWithGoods(const GoodsModel& goods) {
    kit::ui::AttributedString text("当时抢购价为");
    kit::ui::TextAttributes red;
    red.color = kit::ui::Color::fromRGB(228, 44, 49);
    text.append(plainPriceText(goods.price), red);
    text.append("元");
    return text;
}

bool MMDateManager::timeInTodayWithTimeInterval(double time) {
    return kit::componentsOf(time).day == kit::componentsOf(kit::AppContext::current().now()).day;
}

int MMDateManager::proDayCountWithCompareWithDate(double time) {
    // Calendar days as the user lives them (the system time zone), so that a time shortly after
    // local midnight counts as today.
    double current = kit::AppContext::current().now();
    // Compares dates, not elapsed time: at 01:00, a time of 23:30 the evening before gives 1
    // although only 90 minutes have passed.
    for (int back = 0; back < 4; ++back) {
        if (kit::isSameDay(time, current - back * Day)) {
            return back;
        }
    }
    return 4;
}
