// The goods of one sale slot as a person uses them: status 1 page by page, then status 2, the
// empty slot with the hint of the next slot (an alert at most once a day per slot, none when that
// slot's alarm is on, the plain tip when no slot is known), a refresh that finds nothing new, lost
// pages that are asked again rather than skipped or doubled, the list styles and the way back.
#include "NoticeScreenFixture.h"

#include "feeds/search/SearchNoGoodsView.h"
#include "goods/ListStyleSet.h"
#include "goods/NavUniPush.h"
#include "goods/StyleButtonSeen.h"
#include "net/state/StatUtils.h"
#include "store/GoodsModel.h"
#include "store/MMJsonPaserManager.h"
#include "store/PVModel.h"
#include "watch/notices/NoticeFeedListViewController.h"
#include "watch/reminders/MMLocalNotificationManager.h"
#include "widgets/DreloFooterView.h"
#include "widgets/DreloHeaderView.h"
#include "widgets/HasNotNewGoodsView.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/PropertyList.h"
#include "kit/base/Settings.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>

namespace notice_feed_list_view_controller_test {

namespace {

using namespace notice_tests;

// Runs the goods list of one sale slot against the local server under a clock the test sets. A
// test launches the app at a chosen time, usually lets the advance-notice screen fetch the day's
// slots, and pushes a feed for one of them. Each pull or refresh then waits for the request to end
// before the list, the alerts and the pages the server recorded are compared. The launch has to
// come first, because settings, database and navigation stack are reached through the running app.
// `notices` and `feed` hold the screens opened last.
class NoticeFeedListViewControllerTest : public NoticeScreenFixture {
protected:
    // The day's slots from the advance-notice screen at `time` (10:15 unless given), then the goods
    // of the slot of `hour`.
    void openFeed(int64_t hour, double time = at(10, 15)) {
        startAt(time);
        notices = openNotices();
        std::shared_ptr<NoticeModel> slot;
        for (const auto& candidate : notices->noticeArray()) {
            if (candidate->hour == hour) {
                slot = candidate;
            }
        }
        // An hour that is not among the day's slots fails here, before a feed is built around no
        // slot.
        ASSERT_TRUE(slot);
        openFeedOf(slot);
    }
    void openFeedOf(const std::shared_ptr<NoticeModel>& slot) {
        feed = std::make_shared<NoticeFeedListViewController>();
        // The slot goes in before the view is first touched, since the first request already
        // carries the slot's start and stop time.
        feed->setCurNotice(slot);
        appNav()->pushViewController(feed, false);
        feed->view()->layoutIfNeeded();
        settle();
    }
    // The wait passes at once when nothing is being asked, so a caller must have started its
    // request before calling this. The layout afterwards gives the new goods their cells, which a
    // test may look up or tap.
    void settle() {
        ASSERT_TRUE(waitUntil([&] { return !feed->isRequesting(); }));
        feed->collectionView()->layoutIfNeeded();
    }
    // One pull can send two requests: when a page of status 1 comes back empty, the first page of
    // status 2 is asked in the same go, and settle() returns after both.
    void pullUp() {
        feed->footer()->beginRefreshing();
        settle();
    }
    void refresh() {
        feed->header()->beginRefreshing();
        settle();
    }
    // "status/page" of every slot goods request the server received, oldest first.
    std::vector<std::string> pagesAsked() const {
        std::vector<std::string> pages;
        for (const auto& request : received(GoodsRoute)) {
            // A request that lacks a field still takes its place in the list, with an empty text
            // for that field, so a malformed request shows up in the comparison instead of
            // vanishing.
            pages.push_back(request.pair("status").value_or("") + "/" + request.pair("page").value_or(""));
        }
        return pages;
    }
    // Equals the size of goodsArray() only if no goods were listed twice, so tests compare both
    // numbers.
    size_t distinctGoods() const {
        std::set<int64_t> ids;
        for (const auto& goods : feed->goodsArray()) {
            ids.insert(goods->feed_id);
        }
        return ids.size();
    }

    std::shared_ptr<NoticeViewController> notices;
    std::shared_ptr<NoticeFeedListViewController> feed;
};

// The early slot: the 100 goods whose sale began at nine, then the 15 whose short sale from eight
// has ended.
TEST_F(NoticeFeedListViewControllerTest, PagesOfStatusOneThenOfStatusTwo) {
    openFeed(8);
    EXPECT_TRUE(isShowing("8:10场抢购"));
    EXPECT_EQ(feed->goodsArray().size(), 40u);
    auto first = received(GoodsRoute).front();
    // The request uses the slot's full hours, 8:00 to 10:00, while the title shows the opening
    // time of 8:10.
    EXPECT_EQ(first.pair("start_time"), std::to_string(int64_t(at(8, 0))));
    EXPECT_EQ(first.pair("stop_time"), std::to_string(int64_t(at(10, 0))));
    EXPECT_EQ(first.pair("limit"), "40");
    EXPECT_EQ(first.pair("sort_type"), "1");
    EXPECT_EQ(first.pair("shops"), "441981,337590");
    EXPECT_TRUE(first.signatureValid);

    pullUp();
    EXPECT_EQ(feed->goodsArray().size(), 80u);
    pullUp();
    // The third page brings only 20 of a possible 40 goods. A short page does not end status 1:
    // the next pull still asks for page 4, and only that empty answer leads on to status 2.
    EXPECT_EQ(feed->goodsArray().size(), 100u);
    pullUp();
    EXPECT_EQ(feed->goodsArray().size(), 115u) << "status 1 ran out: status 2 from its first page";
    pullUp();
    EXPECT_EQ(feed->goodsArray().size(), 115u);
    // Four pulls after the opening make five more requests, because the third pull sends both 1/4
    // and 2/1. The last pull asks 2/2, which is empty and leaves the list at 100 + 15 goods.
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1/1", "1/2", "1/3", "1/4", "2/1", "2/2"}));
    EXPECT_EQ(distinctGoods(), 115u);
    EXPECT_EQ(feed->footer()->state(), DreloBaseView::StateNormal);
}

// The noon slot's goods sell for an hour: at a quarter past one every one of them has ended.
TEST_F(NoticeFeedListViewControllerTest, ASlotWithoutStatusOneGoodsShowsItsStatusTwoGoodsAtOnce) {
    openFeed(12, at(13, 15));
    EXPECT_EQ(feed->goodsArray().size(), 17u);
    // No pull is needed here: the empty first page of status 1 makes the opening itself go on to
    // status 2.
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1/1", "2/1"}));
    EXPECT_FALSE(feed->noGoodsView());
    EXPECT_TRUE(feed->feedIndicator()->isHidden());
}

TEST_F(NoticeFeedListViewControllerTest, AnEmptySlotPointsToTheNextSlotWithAnAlertOnceADay) {
    openFeed(14);
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1/1", "2/1"}));
    ASSERT_TRUE(feed->noGoodsView());
    EXPECT_TRUE(isShowing(NoticeFeedListViewController::NoGoodsText));
    EXPECT_TRUE(feed->rightBtn()->isHidden());
    ASSERT_TRUE(feed->nearestNotice());
    // At 10:15 the slots of 8 and 10 have already opened, at 8:10 and 10:10, so 12 is nearest even
    // though the feed on screen belongs to 14.
    EXPECT_EQ(feed->nearestNotice()->hour, 12) << "the first slot still to open";
    EXPECT_TRUE(isShowing(NoticeFeedListViewController::HintTitle));

    int refreshes = 0;
    // The observer is added after the hint has appeared, so the count covers only what the tap on
    // the button causes.
    auto token = kit::AppContext::current().notifications().addObserver("refreshNotice",
                                                                        [&](const kit::Notification&) { ++refreshes; });
    ASSERT_TRUE(tapText(NoticeFeedListViewController::AlarmButton));
    EXPECT_EQ(refreshes, 1);
    // The call answers true while nothing is recorded for the slot today, so false here means that
    // the hint has been noted.
    EXPECT_FALSE(MMDBManager::sharedManager()->existPromInfoOfTodayWithNoticeModel(12)) << "recorded for today";

    // The same day again: the hint goes to the tip bar.
    refresh();
    EXPECT_FALSE(isShowing(NoticeFeedListViewController::HintTitle));
    EXPECT_TRUE(Utils::shareUtils()->isShowingTip());
    // The bar must carry the hint about the next slot, not the plain tip used when no slot is
    // known.
    EXPECT_NE(Utils::shareUtils()->tipBarView()->titleLabel()->text(), HasNotNewGoodsView::RandomTip);
}

// The window's back answers the hint with "知道了": the next slot's alarm is set only when asked for.
TEST_F(NoticeFeedListViewControllerTest, TheWindowsBackAnswersTheHintWithoutSettingTheAlarm) {
    openFeed(14);
    ASSERT_TRUE(isShowing(NoticeFeedListViewController::HintTitle));
    int refreshes = 0;
    auto token = kit::AppContext::current().notifications().addObserver("refreshNotice",
                                                                        [&](const kit::Notification&) { ++refreshes; });
    // The alert takes the back step for itself, which is why the feed is still the top screen at
    // the end of the test.
    EXPECT_TRUE(host().window()->sendBack());
    EXPECT_FALSE(isShowing(NoticeFeedListViewController::HintTitle));
    EXPECT_EQ(refreshes, 0);
    EXPECT_FALSE(MMLocalNotificationManager::existLocalNotificationWithHour(12)) << "no alarm";
    // Declining is recorded just as accepting is, so the hint counts as given for today either
    // way.
    EXPECT_FALSE(MMDBManager::sharedManager()->existPromInfoOfTodayWithNoticeModel(12)) << "recorded for today";
    EXPECT_EQ(appNav()->topViewController(), feed) << "the slot's goods stay";
}

TEST_F(NoticeFeedListViewControllerTest, NoAlertWhenTheNextSlotsAlarmIsOn) {
    startAt(at(10, 15));
    // The setting lists the hours whose alarm is on. It is written after the launch, which sets up
    // the app's settings, and before the feed looks for the next slot.
    kit::AppContext::current().settings().setObject(MMLocalNotificationManager::LocationNotificationsSetting,
                                                    kit::Value::array({12}));
    notices = openNotices();
    // Index 3 is the slot of 14 in the day 8, 10, 12, 14, 16, 20; the next line makes sure of it.
    openFeedOf(notices->noticeArray()[3]);
    ASSERT_EQ(feed->curNotice()->hour, 14);
    EXPECT_FALSE(isShowing(NoticeFeedListViewController::HintTitle));
    EXPECT_TRUE(Utils::shareUtils()->isShowingTip());
    EXPECT_TRUE(MMDBManager::sharedManager()->existPromInfoOfTodayWithNoticeModel(12)) << "nothing recorded";
}

TEST_F(NoticeFeedListViewControllerTest, WithNoSlotKnownOnlyThePlainTipShows) {
    startAt(at(10, 15));
    // The slots are emptied both in the stored file and in the mapper's list, so neither can
    // supply a next slot. The advance-notice screen is not opened, as it would fetch the day
    // again, and the slot is therefore built by hand.
    kit::writePropertyList(std::filesystem::path(Utils::DocumentPath()) / "NoticeData.plist",
                           kit::Value{{"errno", 0}, {"data", kit::Value::array()}});
    MMJsonPaserManager::sharedPaser()->setNoticeArray({});
    auto slot = std::make_shared<NoticeModel>();
    slot->hour = 14;
    slot->nAnnounceTime = "14:10";
    slot->startTime = at(14, 0);
    slot->stopTime = at(16, 0);
    openFeedOf(slot);
    EXPECT_TRUE(isShowing(NoticeFeedListViewController::NoGoodsText));
    EXPECT_FALSE(feed->nearestNotice());
    EXPECT_FALSE(isShowing(NoticeFeedListViewController::HintTitle));
    EXPECT_TRUE(isShowing(HasNotNewGoodsView::RandomTip));
}

TEST_F(NoticeFeedListViewControllerTest, KeptListsAndLostPagesAreNeitherSkippedNorDoubled) {
    openFeed(8);
    pullUp();
    ASSERT_EQ(feed->goodsArray().size(), 80u);
    ASSERT_EQ(pagesAsked(), (std::vector<std::string>{"1/1", "1/2"}));

    refresh();
    // The refresh fetches only the first 40 goods. As they are the ones already shown, the list
    // must not shrink to them.
    EXPECT_EQ(feed->goodsArray().size(), 80u) << "the same first goods: the list stays";
    EXPECT_TRUE(isShowing(HasNotNewGoodsView::RandomTip));

    stopServer();
    pullUp();
    EXPECT_TRUE(isShowing(NoticeFeedListViewController::NetTip));
    // A refresh that fails must leave both the goods and the page position alone, and must let the
    // header go so that it can be pulled again.
    refresh();
    EXPECT_EQ(feed->goodsArray().size(), 80u);
    EXPECT_EQ(feed->header()->state(), DreloBaseView::StateNormal);

    restartServer();
    pullUp();
    // The server's record holds only requests made since the restart. With 80 goods shown at 40 a
    // page, page 3 is due: counting the lost pull would ask for page 4 and skip goods, while
    // starting over after the refreshes would ask for page 2 and double them.
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1/3"})) << "the page after the last one shown";
    EXPECT_EQ(feed->goodsArray().size(), 100u);
    EXPECT_EQ(distinctGoods(), 100u);
}

TEST_F(NoticeFeedListViewControllerTest, TheStyleButtonChangesTheItemsAndIsKept) {
    startAt(at(10, 15));
    kit::AppContext::current().settings().setInteger(ListStyleSet::SettingKey, ListStyleSet::Middle);
    notices = openNotices();
    openFeedOf(notices->noticeArray()[1]);
    auto grid = feed->collectionView();
    double width = grid->bounds().width();
    // Two items share a row, each giving up a quarter point: a list 320 wide would have items of
    // 159.75.
    EXPECT_DOUBLE_EQ(feed->sizeForItem(*grid, {0, 0}).width, width / 2 - 0.25);
    ASSERT_TRUE(host().tap(feed->rightBtn()));
    EXPECT_EQ(feed->cellStyle(), ListStyleSet::Big);
    EXPECT_EQ(kit::AppContext::current().settings().integerForKey(ListStyleSet::SettingKey), ListStyleSet::Big);
    EXPECT_DOUBLE_EQ(feed->sizeForItem(*grid, {0, 0}).width, width);
}

TEST_F(NoticeFeedListViewControllerTest, TheStyleButtonIsSeenOnTheBarByDayAndAtNight) {
    startAt(at(10, 15));
    notices = openNotices();
    for (bool night : {false, true}) {
        SCOPED_TRACE(night ? "at night" : "by day");
        // The button keeps its style in the settings, so each round sets the same starting style
        // instead of inheriting what the round before left.
        kit::AppContext::current().settings().setInteger(ListStyleSet::SettingKey, ListStyleSet::Middle);
        openFeedOf(notices->noticeArray()[1]);
        // The mode changes while the feed is on screen, so the button has to follow it in place.
        switchNightMode(night);
        goods_testing::expectEveryStyleSeen(goods_testing::styleButtonStandingOut(host(), feed->rightBtn()));
        appNav()->popViewController(false);
        transition();
    }
}

TEST_F(NoticeFeedListViewControllerTest, ItsOwnBackButtonGoesBackAndCountsTheNoticePageAgain) {
    openFeed(10);
    auto views = [] {
        auto page = MMDBManager::sharedManager()->getOnePVModel(NoticeViewController::PvID);
        // A page that was never counted has no record and reads as 0.
        return page ? page->pvCnt : 0;
    };
    int64_t before = views();
    EXPECT_GE(before, 1);
    auto back = feed->backBtn();
    ASSERT_TRUE(back);
    // The button sits inside a wrapper view, and the wrapper is what the bar item holds.
    EXPECT_EQ(feed->navigationItem().leftBarButtonItem()->customView(), back->superview());
    EXPECT_EQ(back->frame(), kit::ui::Rect(0, 0, 60, 30));
    // Of the button's 60 points of width the insets leave 60 - 1 - 46 = 13 for the image, while
    // the whole 60 by 30 area takes the tap.
    EXPECT_EQ(back->imageEdgeInsets(), (kit::ui::EdgeInsets{0, 1, 0, 46}));
    ASSERT_TRUE(host().tap(back));
    transition();
    EXPECT_EQ(appNav()->topViewController(), notices);
    EXPECT_EQ(views(), before + 1);
}

TEST_F(NoticeFeedListViewControllerTest, TheFeedCountsUnderItsSlotsShopAndATappedGoodsUnderItsFirstRow) {
    openFeed(10);
    auto counted = [](const std::string& pvID) {
        auto page = MMDBManager::sharedManager()->getOnePVModel(pvID);
        return page ? page->pvCnt : 0;
    };
    std::string shop = "C01-" + std::to_string(feed->curNotice()->shopID);
    EXPECT_EQ(counted(shop), 1);
    ASSERT_TRUE(host().tap(feed->collectionView()->cellForItem({0, 0})));
    transition();
    // The tapped goods are counted under the feed's own id plus the item's position, here 0 for
    // the first one.
    EXPECT_EQ(NavUniPush::sharedUniPush()->pvID(), shop + "-0");
    EXPECT_EQ(NavUniPush::sharedUniPush()->goods(), feed->goodsArray().front());
}

} // namespace

} // namespace notice_feed_list_view_controller_test
