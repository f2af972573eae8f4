// The tip bar's pick of the next flash-sale hour slot and its teaser texts, by the clock.
#include "HasNotNewGoodsView.h"
#include "MMJsonPaserManager.h"

#include "TestApp.h"

#include "kit/base/Dates.h"
#include "kit/base/PropertyList.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace has_not_new_goods_view_test {

namespace {

double at(int day, int hour, int minute) {
    return kit::dateFrom({2026, 12, day, hour, minute, 0, 1});
}

std::shared_ptr<NoticeModel> slot(int hour, const std::string& title) {
    auto notice = std::make_shared<NoticeModel>();
    notice->hour = hour;
    notice->nAnnounceTitle = title;
    return notice;
}

class NearestNoticeTest : public ::testing::Test {
protected:
    NearestNoticeTest() { show(slots); }
    // The day's slots as the home page hands them to the reply mapper, where the bar reads them.
    void show(MMJsonPaserManager::NoticeList list) {
        slots = list;
        MMJsonPaserManager::sharedPaser()->setNoticeArray(std::move(list));
    }
    // The manual clock only moves forward: cases go in time order.
    void setTime(double time) {
        ASSERT_GE(time, app.clock().now());
        app.advance(time - app.clock().now());
    }

    testing_support::TestApp app{at(12, 8, 0)};
    MMJsonPaserManager::NoticeList slots{slot(10, "早场"), slot(12, "午场"), slot(14, "下午场"), slot(16, "傍晚场")};
    std::shared_ptr<HasNotNewGoodsView> bar = HasNotNewGoodsView::initWithPosition({0, -88});
};

TEST_F(NearestNoticeTest, PicksTheFirstSlotNotStartedAndStampsItsOpening) {
    struct Case {
        int hour, minute;
        int pickedHour;
        int pickedDay;
    } cases[] = {
        {8, 0, 10, 12},                     // before the day's first slot: that one
        {11, 5, 12, 12},                    // 10 has started
        {12, 10, 12, 12},                   // 12 opens at 12:10 and still counts as coming during that minute
        {12, 11, 14, 12}, {16, 30, 10, 13}, // every slot has started: tomorrow's first
    };
    for (const Case& c : cases) {
        setTime(at(12, c.hour, c.minute));
        auto picked = bar->findNearestNotice();
        ASSERT_TRUE(picked) << c.hour << ":" << c.minute;
        EXPECT_EQ(picked->hour, c.pickedHour) << c.hour << ":" << c.minute;
        EXPECT_EQ(picked->stamp, at(c.pickedDay, c.pickedHour, 10)) << c.hour << ":" << c.minute;
        EXPECT_EQ(bar->nearestNotice(), picked);
    }
    EXPECT_EQ(slots[0]->stamp, at(13, 10, 10)) << "the stamp is set on the shared record itself";
}

TEST_F(NearestNoticeTest, AShortListIsPickedFromAndNoSlotsAtAllGiveThePlainTip) {
    show({slots[2]});
    EXPECT_EQ(bar->findNearestNotice(), slots[2]);

    testing_support::TestApp fresh{at(12, 8, 0)};
    ASSERT_TRUE(kit::writePropertyList(fresh.context().folders().documents() / "NoticeData.plist",
                                       kit::Value{{"errno", 0}, {"data", kit::Value::array()}}));
    auto freshBar = HasNotNewGoodsView::initWithPosition({0, -88});
    EXPECT_EQ(freshBar->findNearestNotice(), nullptr);
    EXPECT_EQ(freshBar->randomTitle(), HasNotNewGoodsView::RandomTip);
}

TEST_F(NearestNoticeTest, TeasersSayMinutesWithinTheHourAndTheClockTimeBeyond) {
    setTime(at(12, 11, 0)); // 10 has started; 12:10 is 70 minutes away
    EXPECT_EQ(bar->teaserTitle(0), "嘻嘻~小道消息:据说12:10会有“午场”等活动的新东东开抢哦");
    EXPECT_EQ(bar->teaserTitle(2), "雷锋蜀黍说了, 要乖乖等到12:10，才会有“午场”等活动的新抢购出场噢");

    setTime(at(12, 11, 50)); // 12:10 is 20 minutes away
    EXPECT_EQ(bar->teaserTitle(0), "嘻嘻~小道消息:据说20分钟后会有“午场”等活动的新东东开抢哦");
    EXPECT_EQ(bar->teaserTitle(1), "小盆友，表着急哦~抢购新品将在20分钟后闪亮登场，“午场”不容错过！");
    EXPECT_EQ(bar->teaserTitle(2), "雷锋蜀黍说了, 要乖乖等20分钟，才会有“午场”等活动的新抢购出场噢");
    EXPECT_EQ(bar->teaserTitle(3), "^_^20分钟后来刷的小伙伴有福啦，到时会有“午场”等活动……惊喜等着你");

    std::string random = bar->randomTitle();
    bool known = false;
    for (int choice = 0; choice < 4; ++choice) {
        known = known || random == bar->teaserTitle(choice);
    }
    EXPECT_TRUE(known) << random;
}

} // namespace

} // namespace has_not_new_goods_view_test
