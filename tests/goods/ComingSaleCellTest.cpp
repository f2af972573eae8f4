// The coming-sale cells in a list on the manual clock: the countdown to the start (and, in
// GoodsCell07, to the end), the clock button five minutes out, the reminder switch with its
// question and toasts, the reminder that goes at the start (07: at the end) and one that is
// delivered at its time after a relaunch, and the switch on a store that refuses writes.
#include "GoodsListHost.h"

#include "goods/ComingSaleClock.h"
#include "goods/GoodsCell06.h"
#include "goods/GoodsCell07.h"
#include "goods/GoodsCellNotice03.h"
#include "goods/MMDateManager.h"

#include "goods/CollectGoodsView.h"
#include "net/state/MMUserInfoManager.h"
#include "net/state/ServerAppFixture.h"
#include "store/GoodsModel.h"
#include "watch/reminders/MMLocalNotificationManager.h"
#include "watch/reminders/RefusingStore.h"
#include "widgets/BundlePicture.h"
#include "widgets/MMCustomAlertView.h"

#include "ProcessLimits.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/services/NotificationService.h"
#include "kit/ui/NavigationController.h"

namespace coming_sale_cell_test {

namespace {

using namespace kit::ui;

constexpr const char* Title = "冬季加厚羽绒服 限时5%off";

class ComingSaleCellTest : public net_tests::ServerAppFixture {
public:
    double now() const { return host().clock().now(); }
    // A sale that starts in `startsIn` seconds and runs for an hour.
    std::shared_ptr<GoodsModel> comingGoods(double startsIn, int64_t id = 700001) const {
        auto goods = goods_testing::makeGoods(id, Title, now());
        goods->publish_time = int64_t(now() + startsIn);
        goods->goods_endtime = goods->publish_time + 3600;
        return goods;
    }
    template <class Cell> std::shared_ptr<Cell> showCell(goods_testing::GoodsItems items, int64_t style = 1) {
        list = std::make_shared<goods_testing::GoodsList>(std::move(items), style);
        list->rowHeight = 250;
        list->registerCell = [](CollectionView& view) {
            view.registerCellClass<Cell>(goods_testing::GoodsList::CellClass);
        };
        screen = std::make_shared<goods_testing::GoodsListScreen>(list);
        appNav()->pushViewController(screen, false);
        // Filled again once the list has its size, as a list on screen fills its rows.
        screen->collection->layoutIfNeeded();
        screen->collection->reloadData();
        screen->collection->layoutIfNeeded();
        return std::dynamic_pointer_cast<Cell>(screen->cellAt(0));
    }
    // A tick of the list's timer.
    template <class Cell> void tick(Cell& cell, double seconds) {
        advance(seconds);
        cell.setCountDown();
    }
    static bool shows(const Button& button, const char* picture) {
        return !button.isHidden() && button.currentImage() == bundlePicture(picture);
    }
    static bool hasReminder(const std::shared_ptr<GoodsModel>& goods) { return ComingSaleClock::hasReminder(goods); }
    static size_t scheduled() { return kit::NotificationService::shared()->scheduled().size(); }
    std::string startedText(const GoodsModel& goods) const {
        return MMDateManager::dateManager()->startTimeStringWithGoods(goods);
    }

    std::shared_ptr<goods_testing::GoodsList> list;
    std::shared_ptr<goods_testing::GoodsListScreen> screen;

    template <class Cell> friend void reminderUntilTheStart(ComingSaleCellTest& test);
};

// Opens the countdown of a sale 301 s out, sets the reminder, and lets the sale start.
template <class Cell> void reminderUntilTheStart(ComingSaleCellTest& test) {
    auto goods = test.comingGoods(301);
    auto cell = test.template showCell<Cell>({goods});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->gTimeLabel()->text(), "开抢倒计时 5分01秒");
    ASSERT_TRUE(cell->gTimeLabel()->attributedText());
    EXPECT_EQ(cell->gTimeLabel()->attributedText()->attributesAt(7).font->name(), "Futura-Medium");
    EXPECT_EQ(cell->gTimeLabel()->textColor(), Color::fromRGB(46, 188, 50));
    EXPECT_FALSE(cell->saleCntLabel()->superview());
    ASSERT_TRUE(test.shows(*cell->timeBtn(), ComingSaleClock::ReminderUnsetPicture));

    ASSERT_TRUE(test.host().tap(cell->timeBtn()));
    EXPECT_TRUE(test.isShowing(ComingSaleClock::SetToast));
    EXPECT_TRUE(test.shows(*cell->timeBtn(), ComingSaleClock::ReminderSetPicture));
    ASSERT_TRUE(test.hasReminder(goods));
    auto reminders = kit::NotificationService::shared()->scheduled();
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_DOUBLE_EQ(reminders[0].fireDate, double(goods->publish_time) - 300);

    // 300 s out the countdown goes on; the next fill hides the button.
    test.tick(*cell, 1);
    EXPECT_EQ(cell->gTimeLabel()->text(), "开抢倒计时 5分00秒");
    EXPECT_FALSE(cell->timeBtn()->isHidden());
    cell->setGoods(goods, 1);
    EXPECT_TRUE(cell->timeBtn()->isHidden());

    // The start: the ended look, the publish age, and the reminder is gone.
    test.tick(*cell, 300);
    EXPECT_FALSE(cell->expiredImg()->isHidden());
    EXPECT_DOUBLE_EQ(cell->gImageView()->alpha(), 0.6);
    EXPECT_TRUE(cell->actEnd());
    std::string started = test.startedText(*goods);
    EXPECT_EQ(cell->gTimeLabel()->text(), started);
    EXPECT_FALSE(test.hasReminder(goods));
    EXPECT_TRUE(kit::NotificationService::shared()->scheduled().empty());

    // Later ticks leave the cell alone: the publish age is not counted on.
    test.tick(*cell, 600);
    EXPECT_EQ(cell->gTimeLabel()->text(), started);
}

TEST_F(ComingSaleCellTest, TheSwitchSetsAReminderThatGoesAtTheStart) {
    {
        SCOPED_TRACE("GoodsCell06");
        reminderUntilTheStart<GoodsCell06>(*this);
    }
    appNav()->popToRootViewController(false);
    SCOPED_TRACE("GoodsCellNotice03");
    reminderUntilTheStart<GoodsCellNotice03>(*this);
}

TEST_F(ComingSaleCellTest, GoodsCell07CountsDownToTheEndAndDropsTheReminderThen) {
    auto goods = comingGoods(301);
    goods->paperPrice = 0;
    auto cell = showCell<GoodsCell07>({goods});
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->marketLabel()->isHidden());
    EXPECT_EQ(cell->gTimeLabel()->frame().width(), GoodsCell07::TimeLabelWidthWithClock);
    ASSERT_TRUE(host().tap(cell->timeBtn()));
    ASSERT_TRUE(hasReminder(goods));

    tick(*cell, 301);
    EXPECT_EQ(cell->gTimeLabel()->text(), "仅剩 1时00分");
    EXPECT_EQ(cell->gTimeLabel()->textColor(), Color::fromRGB(228, 44, 49));
    EXPECT_FALSE(cell->actEnd());
    EXPECT_TRUE(hasReminder(goods));
    cell->setGoods(goods, 1);
    EXPECT_TRUE(cell->timeBtn()->isHidden());
    EXPECT_EQ(cell->gTimeLabel()->frame().width(), GoodsCell07::TimeLabelWidth);

    tick(*cell, 3600);
    EXPECT_TRUE(cell->actEnd());
    EXPECT_FALSE(cell->expiredImg()->isHidden());
    EXPECT_EQ(cell->gTimeLabel()->textColor(), Color::fromRGB(132, 132, 132));
    std::string ended = startedText(*goods);
    EXPECT_EQ(cell->gTimeLabel()->text(), ended);
    EXPECT_FALSE(hasReminder(goods));
    // Once ended, a tick changes nothing, even when the goods' end would give another text.
    goods->goods_endtime += 7200;
    tick(*cell, 60);
    EXPECT_EQ(cell->gTimeLabel()->text(), ended);
}

TEST_F(ComingSaleCellTest, CancellingAsksFirstAndClosingTheQuestionKeepsTheReminder) {
    auto goods = comingGoods(600);
    auto cell = showCell<GoodsCell06>({goods});
    ASSERT_TRUE(host().tap(cell->timeBtn()));
    ASSERT_TRUE(hasReminder(goods));
    advance(2);

    ASSERT_TRUE(host().tap(cell->timeBtn()));
    ASSERT_TRUE(isShowing(ComingSaleClock::CancelQuestion));
    auto question = host().find<MMCustomAlertView>();
    ASSERT_TRUE(question && question->closeBtn());
    ASSERT_TRUE(host().tap(question->closeBtn()));
    EXPECT_FALSE(isShowing(ComingSaleClock::CancelQuestion));
    EXPECT_TRUE(hasReminder(goods));
    EXPECT_TRUE(shows(*cell->timeBtn(), ComingSaleClock::ReminderSetPicture));

    ASSERT_TRUE(host().tap(cell->timeBtn()));
    ASSERT_TRUE(tapText("确定"));
    EXPECT_FALSE(hasReminder(goods));
    EXPECT_EQ(scheduled(), 0u);
    EXPECT_TRUE(shows(*cell->timeBtn(), ComingSaleClock::ReminderUnsetPicture));
}

TEST_F(ComingSaleCellTest, AButtonShownEarlierSaysWhyItCannotSetAReminderNow) {
    struct Case {
        const char* name;
        double later; // seconds after the fill, 400 s before the start
        bool withReminder;
        const char* toast;
        bool reminderAfter;
    };
    const std::vector<Case> cases{
        {"inside the last five minutes", 200, false, ComingSaleClock::StartingToast, false},
        {"inside the last five minutes, with a reminder", 200, true, ComingSaleClock::StartingToast, false},
        {"started", 500, false, ComingSaleClock::StartedToast, false},
        {"ended", 400 + 3600 + 10, false, ComingSaleClock::EndedToast, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto goods = comingGoods(400);
        auto cell = showCell<GoodsCell06>({goods});
        ASSERT_FALSE(cell->timeBtn()->isHidden());
        if (c.withReminder) {
            ASSERT_TRUE(host().tap(cell->timeBtn()));
        }
        advance(c.later);
        ASSERT_TRUE(host().tap(cell->timeBtn()));
        EXPECT_TRUE(isShowing(c.toast));
        EXPECT_EQ(hasReminder(goods), c.reminderAfter);
        EXPECT_EQ(scheduled(), 0u);
        advance(3);
        appNav()->popToRootViewController(false);
    }
}

TEST_F(ComingSaleCellTest, AReminderTheStoreCannotKeepIsNotSetAndTheTapSaysSo) {
    auto goods = comingGoods(3600);
    auto cell = showCell<GoodsCell06>({goods});
    ASSERT_TRUE(cell);
    auto& settings = kit::AppContext::current().settings();
    settings.setObject(MMLocalNotificationManager::UserScoreSetting, kit::Value::array({12}));
    {
        // Nothing this process writes lands, the store's row included, as on a full disk.
        testing_support::FileSizeLimit nothingWritten(0);
        ASSERT_TRUE(host().tap(cell->timeBtn()));
    }
    EXPECT_TRUE(isShowing(ComingSaleClock::SetFailedToast));
    EXPECT_FALSE(isShowing(ComingSaleClock::SetToast));
    EXPECT_TRUE(shows(*cell->timeBtn(), ComingSaleClock::ReminderUnsetPicture));
    EXPECT_FALSE(hasReminder(goods));
    // A notification without its row could never be cancelled from the app.
    EXPECT_EQ(scheduled(), 0u);
    EXPECT_EQ(settings.arrayForKey(MMLocalNotificationManager::UserScoreSetting), kit::Value::array({12}));

    // Once the store takes rows again, the same tap sets it.
    advance(3);
    ASSERT_TRUE(host().tap(cell->timeBtn()));
    EXPECT_TRUE(isShowing(ComingSaleClock::SetToast));
    EXPECT_TRUE(hasReminder(goods));
    EXPECT_EQ(scheduled(), 1u);
}

// A cancel the store refuses (a full disk, a linked store it can only read) leaves the reminder
// whole, row and notification, and says so, asked through the question or at once near the start;
// the cell, the notifications and the store agree, after a relaunch as well. Once the store takes the
// delete, the same cancel goes as ever.
TEST_F(ComingSaleCellTest, ACancelTheStoreRefusesLeavesTheReminderSetAndSaysSo) {
    using reminders_testing::RefusingStore;
    struct Case {
        const char* name;
        double startsIn;
        double tapAfter; // seconds after the store began refusing
        bool asks;
    };
    const Case cases[] = {{"through the question", 3600, 2, true}, {"near the start", 600, 400, false}};
    int64_t id = 700100;
    for (const RefusingStore::Kind kind : RefusingStore::Kinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(RefusingStore::name(kind)) + ", " + c.name);
            auto goods = comingGoods(c.startsIn, ++id);
            ASSERT_TRUE(host().tap(showCell<GoodsCell06>({goods})->timeBtn()));
            ASSERT_TRUE(hasReminder(goods));
            RefusingStore store(kind, host());
            ASSERT_TRUE(store.launched());
            auto cell = showCell<GoodsCell06>({goods});
            ASSERT_EQ(scheduled(), 1u) << "set, and waiting on the refusing store";
            advance(c.tapAfter);
            // Near the start the notification has come already.
            const size_t waiting = c.asks ? 1 : 0;
            ASSERT_EQ(scheduled(), waiting);

            ASSERT_TRUE(host().tap(cell->timeBtn()));
            if (c.asks) {
                ASSERT_TRUE(tapText("确定"));
            }
            EXPECT_TRUE(isShowing(ComingSaleClock::CancelFailedToast));
            EXPECT_FALSE(isShowing(ComingSaleClock::StartingToast));
            EXPECT_TRUE(shows(*cell->timeBtn(), ComingSaleClock::ReminderSetPicture));
            EXPECT_TRUE(hasReminder(goods));
            EXPECT_EQ(scheduled(), waiting);

            ASSERT_TRUE(store.relaunch());
            cell = showCell<GoodsCell06>({goods});
            EXPECT_TRUE(hasReminder(goods));
            // Near the start the button is gone; a notification that has come is not looked at again
            // (where the disk is full, not even its coming could be written).
            if (c.asks) {
                EXPECT_TRUE(shows(*cell->timeBtn(), ComingSaleClock::ReminderSetPicture));
                EXPECT_EQ(scheduled(), 1u);
            }

            ASSERT_TRUE(store.takeWritesAgain());
            if (c.asks) {
                cell = showCell<GoodsCell06>({goods});
                ASSERT_TRUE(host().tap(cell->timeBtn()));
                ASSERT_TRUE(tapText("确定"));
                EXPECT_FALSE(isShowing(ComingSaleClock::CancelFailedToast));
                EXPECT_TRUE(shows(*cell->timeBtn(), ComingSaleClock::ReminderUnsetPicture));
                EXPECT_FALSE(hasReminder(goods));
                EXPECT_EQ(scheduled(), 0u);
            }
            advance(3);
        }
    }
}

// A reminder whose notification still waits when its sale starts (the sale came forward) goes with
// the start where the store cannot drop its row: no notification announces the sale late, after a
// relaunch either.
TEST_F(ComingSaleCellTest, AtTheStartAReminderTheStoreCannotDropNeverAnnouncesTheSaleLate) {
    using reminders_testing::RefusingStore;
    auto goods = comingGoods(3600);
    ASSERT_TRUE(host().tap(showCell<GoodsCell06>({goods})->timeBtn()));
    ASSERT_EQ(scheduled(), 1u);
    RefusingStore store(RefusingStore::Kind::LinkedStoreNotCopied, host());
    ASSERT_TRUE(store.launched());
    goods->publish_time = int64_t(now()) + 600;
    auto cell = showCell<GoodsCell06>({goods});
    tick(*cell, 600);
    EXPECT_TRUE(cell->actEnd());
    EXPECT_EQ(scheduled(), 0u);
    EXPECT_TRUE(hasReminder(goods)) << "the store keeps the row";

    ASSERT_TRUE(store.relaunch());
    EXPECT_EQ(scheduled(), 0u);
    host().sendToBackground();
    advance(3600);
    EXPECT_TRUE(kit::NotificationService::shared()->presented().empty());
}

TEST_F(ComingSaleCellTest, AReminderSetBeforeARelaunchArrivesAtItsTime) {
    auto goods = comingGoods(3600);
    auto cell = showCell<GoodsCellNotice03>({goods});
    ASSERT_TRUE(host().tap(cell->timeBtn()));
    ASSERT_TRUE(host().relaunch());
    host().sendToBackground();
    advance(3600 - 300 - 1);
    EXPECT_TRUE(kit::NotificationService::shared()->presented().empty());
    advance(1);
    auto presented = kit::NotificationService::shared()->presented();
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(presented[0].alertBody, std::string("【开抢】") + Title);
    EXPECT_EQ(kit::readInteger(presented[0].userInfo, "goodsID"), 700001);
}

TEST_F(ComingSaleCellTest, TheUnwatchConfirmationStillUnwatches) {
    MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "7"}, {"user_sign", "u-sign-7"}, {"isActived", true}});
    goods_testing::setNetwork(kit::NetworkStatus::WiFi);
    auto goods = comingGoods(3600);
    goods->collection_status = 1;
    auto cell = showCell<GoodsCell07>({goods}, 3);
    ASSERT_TRUE(host().tap(cell->timeBtn()));
    ASSERT_TRUE(hasReminder(goods));
    advance(3);

    ASSERT_TRUE(host().tap(cell->gRightBtn()));
    advance(0.3);
    ASSERT_TRUE(host().tap(cell->collectView()->likeBtn()));
    ASSERT_TRUE(isShowing(GoodsCell::RemoveConfirmText));
    ASSERT_TRUE(tapText("确定"));
    EXPECT_EQ(goods->collection_status, 0);
    EXPECT_TRUE(waitForRequests("Goods/removeCollection"));
    // The reminder is the clock's business alone.
    EXPECT_TRUE(hasReminder(goods));
}

TEST_F(ComingSaleCellTest, TheFreeShippingMarkFollowsTheGoodsOnAReusedCell) {
    auto free = comingGoods(3600, 1);
    free->is_freeShip = true;
    auto paid = comingGoods(3600, 2);
    auto cell = showCell<GoodsCell06>({free});
    ASSERT_TRUE(cell->shipImage());
    EXPECT_FALSE(cell->shipImage()->isHidden());
    cell->prepareForReuse();
    cell->setGoods(paid, 1);
    EXPECT_TRUE(cell->shipImage()->isHidden());
}

} // namespace

} // namespace coming_sale_cell_test
