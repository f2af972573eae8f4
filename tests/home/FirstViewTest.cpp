// The home page's flash-sale slots against the local API server: fetched after "GetData", kept in
// the notice cache across a relaunch, and announced by the tip bar at the clock's time.
#include "FirstView.h"
#include "HasNotNewGoodsView.h"
#include "MMJsonPaserManager.h"
#include "NoticeModel.h"
#include "Utils.h"

#include "headless/Host.h"

#include "ScreenTest.h"

#include "kit/base/AppContext.h"
#include "kit/base/Dates.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/PropertyList.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/ViewController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace first_view_test {

namespace {

constexpr const char* NoticeRoute = "Basis/getPredictionList";

double at(int hour, int minute) {
    return kit::dateFrom({2026, 12, 12, hour, minute, 0, 1});
}

std::vector<int64_t> hoursOf(const MMJsonPaserManager::NoticeList& slots) {
    std::vector<int64_t> hours;
    for (const auto& slot : slots) {
        hours.push_back(slot->hour);
    }
    return hours;
}

const std::vector<int64_t> FixtureHours{8, 10, 12, 14, 16, 20};
const std::vector<int64_t> SeedHours{10, 12, 20};

class FirstViewTest : public testing_support::ScreenTest {
protected:
    void SetUp() override {
        headless::HostOptions options;
        options.startTime = at(9, 29); // 9:29:02 once the first slots arrive
        showScreen([] { return std::make_shared<kit::ui::ViewController>(); }, options);
        m_page = FirstView::initWithFrame({0, 64, 320, 455});
    }

    // "GetData" as the network monitor posts it; the slots request leaves 2 s later. Both replies
    // are in: the tabs' reply rebuilds the page's lists, and a list that goes hides the tip bar.
    void getData() {
        // Counted before the post, because a test may call this several times and each call must
        // add exactly one request.
        size_t asked = noticeRequests();
        kit::AppContext::current().notifications().post("GetData");
        // Stops 0.1 s short of the delay to show that nothing has left yet; the next 0.1 s
        // completes it.
        advance(FirstView::NoticeRequestDelay - 0.1);
        EXPECT_EQ(noticeRequests(), asked);
        advance(0.1);
        ASSERT_TRUE(waitUntil([&] {
            return noticeRequests() == asked + 1 && !m_page->isRequestingNotice() && !m_page->isRequestingTags();
        }));
    }
    size_t noticeRequests() const { return received(NoticeRoute).size(); }
    std::optional<devserver::ReceivedRequest> lastNoticeRequest() const {
        auto requests = received(NoticeRoute);
        return requests.empty() ? std::nullopt : std::optional(requests.back());
    }
    std::optional<kit::Value> noticeFile() const {
        return kit::readPropertyList(host().context().folders().documents() / "NoticeData.plist");
    }
    // The teaser the sale-slot feed shows in the tip bar, as a person reads it there.
    std::string showTeaser() {
        // The text is taken from the tip bar's own teaser and then looked for on the screen. Each
        // call moves the clock on by 2.5 s in all, which later times must allow for.
        std::string teaser = Utils::shareUtils()->tipBarView()->teaserTitle(0);
        Utils::shareUtils()->showTipBarViewWithTip(teaser, 64);
        host().advance(0.5);
        EXPECT_TRUE(host().isShowing(teaser)) << teaser;
        host().advance(2);
        return teaser;
    }

    std::shared_ptr<FirstView> m_page;
};

TEST_F(FirstViewTest, TheDaysSlotsComeWithGetDataAndTheTipBarAnnouncesTheNextOne) {
    EXPECT_EQ(hoursOf(MMJsonPaserManager::sharedPaser()->noticeArray()), SeedHours) << "the package's seed at first";
    getData();
    auto received = lastNoticeRequest();
    ASSERT_TRUE(received);
    EXPECT_TRUE(received->signatureValid);
    EXPECT_EQ(received->pair("more"), "eq");
    // The day is sent as its noon, in whole seconds, though the clock stands at about 9:29.
    EXPECT_EQ(received->pair("day_time"), std::to_string(static_cast<int64_t>(at(12, 0))));
    EXPECT_EQ(hoursOf(MMJsonPaserManager::sharedPaser()->noticeArray()), FixtureHours);
    ASSERT_TRUE(noticeFile());
    EXPECT_EQ((*noticeFile())["data"].size(), FixtureHours.size());

    // At 9:29:02 a start at 10:10 is 40 min 58 s away, which gives 40 whole minutes; the later
    // text puts the slot of hour 14 at 14:10 in the same way.
    EXPECT_EQ(showTeaser(), "嘻嘻~小道消息:据说40分钟后会有“上午场”等活动的新东东开抢哦");
    // Advances by the difference, since the waits above have already moved the clock. At 12:30 the
    // slots of hours 8 to 12 are behind and hour 14 is next.
    host().advance(at(12, 30) - host().context().now());
    EXPECT_EQ(showTeaser(), "嘻嘻~小道消息:据说14:10会有“下午场”等活动的新东东开抢哦");

    // The page goes before the relaunch and the test posts no GetData after it, so the six hours
    // show that the stored slots win over the package's three.
    m_page.reset();
    ASSERT_TRUE(host().relaunch());
    EXPECT_EQ(hoursOf(MMJsonPaserManager::sharedPaser()->noticeArray()), FixtureHours);
    EXPECT_EQ(showTeaser(), "嘻嘻~小道消息:据说14:10会有“下午场”等活动的新东东开抢哦");
}

TEST_F(FirstViewTest, RepliesWithoutSlotsKeepTheNoticeCache) {
    getData();
    const auto stored = noticeFile();

    setApiReply(NoticeRoute, R"({"errno": 0, "errmsg": "", "data": []})");
    getData();
    EXPECT_EQ(noticeFile(), stored);
    EXPECT_EQ(hoursOf(MMJsonPaserManager::sharedPaser()->noticeArray()), FixtureHours) << "read again from the cache";

    // An object in place of the list, JSON cut off before its end, and a slot with a null title:
    // each must leave the stored file as it was.
    for (const char* unusable : {R"({"errno": 0, "data": {"hour": 9}})", R"({"errno": 0, "data": [{"hour": 9})",
                                 R"({"errno": 0, "data": [{"hour": 9, "title": null}]})"}) {
        setApiReply(NoticeRoute, unusable);
        getData();
        EXPECT_EQ(noticeFile(), stored) << unusable;
    }
    // This rests on the null title being the last body of the loop: memory holds what that reply
    // left.
    EXPECT_EQ(hoursOf(MMJsonPaserManager::sharedPaser()->noticeArray()), (std::vector<int64_t>{9}))
        << "a slot with a null is used in memory but not stored";

    // Three slots differ from the six stored so far, so the size alone shows that the file was
    // replaced in spite of the error number.
    setApiReply(NoticeRoute, R"({"errno": 5, "errmsg": "", "data": [{"hour": 21}, {"hour": 22}, {"hour": 23}]})");
    getData();
    EXPECT_EQ((*noticeFile())["data"].size(), 3u) << "\"errno\" is not looked at";
}

} // namespace

} // namespace first_view_test
