// The goods time texts against the manual clock: ages by the hour table, the price-update age
// that is never "just now", the sale-over sentence and the days back of the hot list.
#include "goods/MMDateManager.h"

#include "TestApp.h"

#include "store/GoodsModel.h"

#include <gtest/gtest.h>

namespace mm_date_manager_test {

namespace {

constexpr double Minute = 60;
constexpr double Hour = 3600;
constexpr double Day = 86400;

class MMDateManagerTest : public ::testing::Test {
protected:
    GoodsModel goodsPublishedAgo(double seconds) const {
        GoodsModel goods;
        goods.publish_time = static_cast<int64_t>(now() - seconds);
        goods.goods_endtime = static_cast<int64_t>(now() - seconds);
        return goods;
    }
    double now() const { return app.clock().now(); }
    std::shared_ptr<MMDateManager> dates() const { return MMDateManager::dateManager(); }

    testing_support::TestApp app;
};

TEST_F(MMDateManagerTest, AgesFollowTheHourTable) {
    struct Case {
        double ago;
        const char* published;
        const char* priceUpdated;
    };
    const Case cases[] = {
        {0, "刚刚发布", "价格更新于1分钟前"},
        {30, "刚刚发布", "价格更新于1分钟前"},
        {Minute, "刚刚发布", "价格更新于1分钟前"},
        {2 * Minute, "2分钟前发布", "价格更新于2分钟前"},
        {59 * Minute + 59, "59分钟前发布", "价格更新于59分钟前"},
        {90 * Minute, "1小时前发布", "价格更新于1小时前"},
        {23 * Hour + 59 * Minute, "23小时前发布", "价格更新于23小时前"},
        {24 * Hour, "1天前发布", "价格更新于1天前"},
        {47 * Hour, "1天前发布", "价格更新于1天前"},
        {48 * Hour, "2天前发布", "价格更新于2天前"},
        {50 * Hour, "2天前发布", "价格更新于2天前"},
        {719 * Hour, "29天前发布", "价格更新于29天前"},
        {720 * Hour, "1月前发布", "价格更新于1月前"},
        {1500 * Hour, "2月前发布", "价格更新于2月前"},
        {-3 * Hour, "刚刚发布", "价格更新于1分钟前"},
    };
    for (const auto& c : cases) {
        GoodsModel goods = goodsPublishedAgo(c.ago);
        EXPECT_EQ(dates()->startTimeStringWithGoods(goods), c.published) << c.ago;
        EXPECT_EQ(dates()->endTimeStringWithGoods(goods), c.priceUpdated) << c.ago;
    }
}

TEST_F(MMDateManagerTest, SaleOverSentenceWritesTheEndTimeInFullFromTwoDaysBack) {
    EXPECT_EQ(dates()->endRadarStringWithGoodsTwo(goodsPublishedAgo(5 * Minute)),
              "该商品已于5分钟前时结束抢购，去看看当前价格");
    EXPECT_EQ(dates()->endRadarStringWithGoodsTwo(goodsPublishedAgo(30 * Hour)),
              "该商品已于1天前时结束抢购，去看看当前价格");
    // Three days before 2026-12-12 09:00 in the system time zone (Beijing in the tests).
    EXPECT_EQ(dates()->endRadarStringWithGoodsTwo(goodsPublishedAgo(3 * Day)),
              "该商品已于2026-12-09 09:00:00时结束抢购，去看看当前价格");
    EXPECT_EQ(dates()->endRadarStringWithGoods(goodsPublishedAgo(3 * Day)), "2026-12-09 09:00:00结束抢购");
}

TEST_F(MMDateManagerTest, DaysBackCountLocalCalendarDays) {
    // 01:00 in Beijing is still the day before in UTC: the user's own day decides.
    app.clock().set(MMDateManagerTest::now() - 8 * Hour); // 2026-12-12 01:00 Beijing
    double morning = now();
    EXPECT_EQ(MMDateManager::proDayCountWithCompareWithDate(morning - 30 * Minute), 0); // 00:30 today
    EXPECT_EQ(MMDateManager::proDayCountWithCompareWithDate(morning - 2 * Hour), 1);    // 23:00 yesterday
    EXPECT_EQ(MMDateManager::proDayCountWithCompareWithDate(morning - 3 * Day), 3);
    EXPECT_EQ(MMDateManager::proDayCountWithCompareWithDate(morning - 4 * Day), 4);
    EXPECT_EQ(MMDateManager::proDayCountWithCompareWithDate(morning + Day), 4);
}

TEST_F(MMDateManagerTest, SalePriceTextMarksThePriceInRed) {
    GoodsModel goods;
    goods.price = 12.5;
    EXPECT_EQ(MMDateManager::attributedStringWithGoods(goods).text(), "当时抢购价为12.50元");
    goods.price = 12;
    auto whole = MMDateManager::attributedStringWithGoods(goods);
    EXPECT_EQ(whole.text(), "当时抢购价为12元");
    // UTF-16 units: the price starts after the six characters of the lead.
    EXPECT_EQ(whole.attributesAt(6).color, kit::ui::Color::fromRGB(228, 44, 49));
    EXPECT_FALSE(whole.attributesAt(5).color);
}

} // namespace

} // namespace mm_date_manager_test
