// The reminder list as a person uses it: the reminders soonest sale first with their prices and
// countdowns, a cancel through the question removing the row, a quick cancel just before the sale,
// a cancel the store refuses, the row that dims when its sale starts, the empty list, and a tapped
// row opening the goods.
#include "watch/reminders/AlertViewController.h"
#include "watch/reminders/AlertTableViewCell.h"
#include "watch/reminders/MMLocalNotificationManager.h"
#include "watch/reminders/RefusingStore.h"

#include "net/state/ServerAppFixture.h"

#include "goods/ComingSaleClock.h"
#include "goods/GoodsLinkViewController.h"
#include "goods/MMDateManager.h"
#include "store/GoodsModel.h"
#include "store/MMDBManager.h"
#include "store/ShopModel.h"
#include "widgets/HasNotView.h"
#include "widgets/MMCustomAlertView.h"

#include "kit/base/AppContext.h"
#include "kit/services/NotificationService.h"
#include "kit/ui/NavigationController.h"

#include <gtest/gtest.h>

namespace alert_view_controller_test {

namespace {

constexpr int64_t Hour = 3600;

class AlertViewControllerTest : public net_tests::ServerAppFixture {
protected:
    double now() const { return host().clock().now(); }
    // A reminder set through the app, for a sale `startsIn` seconds away.
    std::shared_ptr<GoodsModel> remind(int64_t id, double startsIn, const std::string& title, double price = 59,
                                       double marketPrice = 168) {
        auto goods = std::make_shared<GoodsModel>();
        goods->feed_id = id;
        goods->title = title;
        goods->publish_time = int64_t(now() + startsIn);
        goods->goods_endtime = goods->publish_time + 2 * 86400;
        goods->price = price;
        goods->marketPrice = marketPrice;
        goods->goods_image = serverBase() + "/static/goods/1.png";
        goods->goods_new_url = serverBase() + "/static/goods/1.html";
        goods->shopModel = ShopModel::initShop();
        goods->shopModel->shopName = "小鹿家";
        EXPECT_TRUE(MMLocalNotificationManager::addNotifiOfGoods(goods));
        return goods;
    }
    std::shared_ptr<AlertViewController> open() {
        auto list = std::make_shared<AlertViewController>();
        appNav()->pushViewController(list, true);
        transition();
        return list;
    }
    static std::vector<int64_t> listedIDs(const AlertViewController& list) {
        std::vector<int64_t> ids;
        for (const auto& row : list.dataSource()) {
            ids.push_back(kit::readInteger(row, "goodsID"));
        }
        return ids;
    }
    static std::shared_ptr<AlertTableViewCell> rowAt(const AlertViewController& list, int row) {
        return std::dynamic_pointer_cast<AlertTableViewCell>(list.tableView()->cellForRow({0, row}));
    }
};

TEST_F(AlertViewControllerTest, WithoutRemindersThePlaceholderShowsAndNoTable) {
    auto list = open();
    EXPECT_EQ(list->title(), "我的提醒");
    EXPECT_FALSE(list->tableView());
    EXPECT_TRUE(list->isShowingEmpty());
    EXPECT_TRUE(isShowing("这里还没有任何东西哟"));
}

TEST_F(AlertViewControllerTest, RowsGoBySaleStartAndACancelFromTheQuestionRemovesTheRow) {
    remind(18, 8 * Hour, "18点 羊毛围巾", 9.9, 0);
    remind(10, 2 * Hour + 30, "10点 加厚羊羔绒连帽卫衣 韩版宽松女冬季新款 小鹿家原创女装 限时特价包邮", 139, 168);
    remind(12, 4 * Hour, "12点 长绒棉四件套");
    auto list = open();
    ASSERT_TRUE(list->tableView());
    EXPECT_EQ(listedIDs(*list), (std::vector<int64_t>{10, 12, 18}));

    auto first = rowAt(*list, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->priceLabel()->text(), "￥139");
    EXPECT_EQ(first->marketLabel()->text(), "￥168");
    EXPECT_TRUE(first->marketLabel()->strikeThroughEnabled());
    EXPECT_EQ(first->gTimeLabel()->text(), "开抢倒计时 2时00分");
    EXPECT_EQ(first->gNameLabel()->text(),
              "     10点 加厚羊羔绒连帽卫衣 韩版宽松女冬季新款 小鹿家原创女装 限时特价包邮");
    EXPECT_DOUBLE_EQ(first->frame().height(), 140) << "a title of three lines";
    auto last = rowAt(*list, 2);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->priceLabel()->text(), "￥9.90");
    EXPECT_TRUE(last->marketLabel()->isHidden()) << "no market price";
    EXPECT_DOUBLE_EQ(last->frame().height(), 125) << "a title of one line";

    // The countdowns follow the list's ticks.
    advance(60);
    EXPECT_EQ(rowAt(*list, 0)->gTimeLabel()->text(), "开抢倒计时 1时59分");

    ASSERT_TRUE(host().tap(rowAt(*list, 1)->timeBtn()));
    ASSERT_TRUE(isShowing(ComingSaleClock::CancelQuestion));
    ASSERT_TRUE(tapText("确定"));
    advance(1);
    EXPECT_EQ(listedIDs(*list), (std::vector<int64_t>{10, 18}));
    EXPECT_EQ(list->tableView()->numberOfRows(0), 2);
    EXPECT_EQ(kit::NotificationService::shared()->scheduled().size(), 2u);
    // The title leaves room for the shop logo.
    EXPECT_TRUE(isShowing("     18点 羊毛围巾"));
    EXPECT_FALSE(isShowing("     12点 长绒棉四件套"));
}

TEST_F(AlertViewControllerTest, CancellingTheLastReminderShowsThePlaceholder) {
    remind(10, 2 * Hour, "长绒棉四件套");
    auto list = open();
    ASSERT_TRUE(host().tap(rowAt(*list, 0)->timeBtn()));
    ASSERT_TRUE(tapText("确定"));
    advance(1);
    EXPECT_TRUE(list->dataSource().empty());
    EXPECT_TRUE(list->isShowingEmpty());
    EXPECT_TRUE(MMDBManager::sharedManager()->getNoticesOfGoods().empty());
}

TEST_F(AlertViewControllerTest, AReminderKeptWithoutAGoodsIdCanStillBeCancelledFromTheList) {
    remind(0, 2 * Hour, "无编号的长绒棉四件套");
    auto list = open();
    ASSERT_EQ(listedIDs(*list), (std::vector<int64_t>{0}));
    ASSERT_TRUE(host().tap(rowAt(*list, 0)->timeBtn()));
    ASSERT_TRUE(tapText("确定"));
    advance(1);
    EXPECT_FALSE(isShowing(ComingSaleClock::CancelFailedToast));
    EXPECT_TRUE(list->isShowingEmpty());
    EXPECT_TRUE(MMDBManager::sharedManager()->getNoticesOfGoods().empty());
}

TEST_F(AlertViewControllerTest, JustBeforeTheSaleACancelIsAtOnceAndTheRowStays) {
    auto goods = remind(10, 301, "长绒棉四件套");
    auto list = open();
    advance(60);
    ASSERT_TRUE(host().tap(rowAt(*list, 0)->timeBtn()));
    EXPECT_TRUE(isShowing(ComingSaleClock::StartingToast));
    EXPECT_FALSE(isShowing(ComingSaleClock::CancelQuestion));
    EXPECT_FALSE(ComingSaleClock::hasReminder(goods));
    EXPECT_TRUE(kit::NotificationService::shared()->scheduled().empty());
    EXPECT_EQ(list->tableView()->numberOfRows(0), 1) << "listed until the list is read again";
}

TEST_F(AlertViewControllerTest, WhenTheSaleStartsTheRowDimsShowsItsAgeAndItsReminderGoes) {
    auto goods = remind(10, 400, "长绒棉四件套");
    auto list = open();
    auto row = rowAt(*list, 0);
    EXPECT_DOUBLE_EQ(row->gImageView()->alpha(), 1);
    // The reminder fires 300 s before the sale; the row learns of the start at the next tick after it.
    advance(420);
    EXPECT_DOUBLE_EQ(row->gImageView()->alpha(), 0.6);
    EXPECT_TRUE(row->actEnd());
    EXPECT_EQ(row->gTimeLabel()->text(), MMDateManager::dateManager()->startTimeStringWithGoods(*goods));
    EXPECT_FALSE(ComingSaleClock::hasReminder(goods));
}

// A cancel the store refuses (a full disk, a linked store it can only read), through the question
// or at once near the start, says so and leaves the reminder listed, stored and, where it was still
// to come, scheduled; so it is after a relaunch. Once the store takes the delete, the cancel goes
// as ever.
TEST_F(AlertViewControllerTest, ACancelTheStoreRefusesSaysSoAndTheReminderStaysListed) {
    using reminders_testing::RefusingStore;
    struct Case {
        const char* name;
        double startsIn;
        double tapAfter; // seconds after the list opened on the refusing store
        bool asks;
    };
    const Case cases[] = {{"through the question", 2 * Hour, 2, true}, {"near the start", 400, 120, false}};
    int64_t id = 100;
    auto scheduled = [] {
        return kit::NotificationService::shared()->scheduled().size();
    };
    auto cancel = [&](const AlertViewController& list, bool asks) {
        ASSERT_TRUE(host().tap(rowAt(list, 0)->timeBtn()));
        if (asks) {
            ASSERT_TRUE(tapText("确定"));
        }
    };
    for (const RefusingStore::Kind kind : RefusingStore::Kinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(RefusingStore::name(kind)) + ", " + c.name);
            auto goods = remind(++id, c.startsIn, "长绒棉四件套");
            RefusingStore store(kind, host());
            ASSERT_TRUE(store.launched());
            auto list = open();
            ASSERT_EQ(scheduled(), 1u) << "set, and waiting on the refusing store";
            advance(c.tapAfter);
            // Near the start the notification has come already.
            const size_t waiting = c.asks ? 1 : 0;
            ASSERT_EQ(scheduled(), waiting);

            cancel(*list, c.asks);
            EXPECT_TRUE(isShowing(ComingSaleClock::CancelFailedToast));
            EXPECT_FALSE(isShowing(ComingSaleClock::StartingToast));
            advance(1);
            EXPECT_EQ(listedIDs(*list), std::vector<int64_t>{id});
            EXPECT_EQ(list->tableView()->numberOfRows(0), 1);
            EXPECT_TRUE(ComingSaleClock::hasReminder(goods));
            EXPECT_EQ(scheduled(), waiting);

            ASSERT_TRUE(store.relaunch());
            EXPECT_EQ(listedIDs(*open()), std::vector<int64_t>{id});
            EXPECT_TRUE(ComingSaleClock::hasReminder(goods));
            // A notification that has come is not looked at again (where the disk is full, not even
            // its coming could be written).
            if (c.asks) {
                EXPECT_EQ(scheduled(), 1u);
            }

            ASSERT_TRUE(store.takeWritesAgain());
            list = open();
            cancel(*list, c.asks);
            EXPECT_FALSE(isShowing(ComingSaleClock::CancelFailedToast));
            advance(1);
            EXPECT_EQ(listedIDs(*list).empty(), c.asks) << "a quick cancel leaves the row listed until a reload";
            EXPECT_FALSE(ComingSaleClock::hasReminder(goods));
            if (c.asks) {
                EXPECT_EQ(scheduled(), 0u);
            }
            advance(3);
        }
    }
}

TEST_F(AlertViewControllerTest, ATappedRowOpensTheGoodsPage) {
    remind(10, 2 * Hour, "长绒棉四件套");
    open();
    ASSERT_TRUE(tapText("     长绒棉四件套"));
    transition();
    auto page = std::dynamic_pointer_cast<GoodsLinkViewController>(appNav()->topViewController());
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->curModel());
    EXPECT_EQ(page->curModel()->feed_id, 10);
    EXPECT_EQ(page->pvID(), AlertViewController::PvID);
}

} // namespace

} // namespace alert_view_controller_test
