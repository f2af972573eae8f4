#pragma once
// The short relative texts of a goods item's times that goods cells and detail screens show: how
// long ago it was published, how long ago its price was updated (its sale ended), the sentence
// that its flash sale is over, and how many days back a time lies (the hot list's headers).
// Cells ask on every countdown tick, so one instance keeps one date formatter for the whole app.

#include "kit/ui/AttributedString.h"

#include <cstdint>
#include <memory>
#include <string>

class GoodsModel;

class MMDateManager {
public:
    // The full date and time the sale-over sentence gives for a sale ended two days ago or more.
    static constexpr const char* FormatterPattern = "yyyy-MM-dd HH:mm:ss";

    static std::shared_ptr<MMDateManager> dateManager();

    // "%@发布" with the age of `publish_time`.
    std::string startTimeStringWithGoods(const GoodsModel& goods) const;
    // "价格更新于%@" with the age of `goods_endtime` (never "刚刚": at least one minute).
    std::string endTimeStringWithGoods(const GoodsModel& goods) const;
    // "该商品已于%@时结束抢购，去看看当前价格"; two days or more back the end time is written in full.
    std::string endRadarStringWithGoodsTwo(const GoodsModel& goods) const;
    // "%@结束抢购" with the same age.
    std::string endRadarStringWithGoods(const GoodsModel& goods) const;
    // "当时抢购价为" + the price in the brand red + "元".
    static kit::ui::AttributedString attributedStringWithGoods(const GoodsModel& goods);
    // The time's day of the month is today's.
    static bool timeInTodayWithTimeInterval(double time);
    // 0 to 3 when the time falls on today or one of the three days before (the user's own calendar
    // days), else 4 (also for times ahead).
    static int proDayCountWithCompareWithDate(double time);

    // The formatter: the time in the system time zone as FormatterPattern writes it.
    std::string formatter(double time) const;

private:
    enum class AgeKind { Start, End, Radar };
    std::string ageOf(double time, AgeKind kind) const;
};
