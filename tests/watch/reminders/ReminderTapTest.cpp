// A sale reminder set through the app and tapped after a relaunch, through the app's own
// start-up: the reminder list opens with the reminder detail of its goods on top, which asks the
// local server for the goods.
#include "watch/reminders/AlertViewController.h"
#include "watch/reminders/DetailTimeSet.h"
#include "watch/reminders/MMLocalNotificationManager.h"
#include "watch/reminders/RemindDetailViewController.h"

#include "AppDelegate.h"
#include "ScreenTest.h"

#include "store/GoodsModel.h"
#include "store/MMDBManager.h"

#include "kit/base/AppContext.h"
#include "kit/services/NotificationService.h"
#include "kit/ui/NavigationController.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace reminder_tap_test {

namespace {

constexpr int64_t GoodsID = 5512;
// Two hours in seconds, far enough ahead for the reminder, due five minutes before the sale, to be
// still pending after the relaunch.
constexpr double StartsIn = 2 * 3600;

class ReminderTapTest : public testing_support::ScreenTest {
protected:
    // The root screen alone: the second launch of the version.
    void SetUp() override {
        launch([] { return std::make_shared<AppDelegate>(); });
        ASSERT_TRUE(host().relaunch());
    }
    // Looked up on every call and not kept, because the tests relaunch the app and the old
    // navigation controller must not be used afterwards.
    static std::shared_ptr<kit::ui::NavigationController> appNav() { return AppDelegate::current()->nav(); }
    double now() const { return host().clock().now(); }
};

TEST_F(ReminderTapTest, ATappedReminderAfterARelaunchOpensTheListAndThenTheDetail) {
    auto goods = std::make_shared<GoodsModel>();
    goods->feed_id = GoodsID;
    goods->title = "加厚羊羔绒连帽卫衣";
    goods->price = 59;
    goods->publish_time = int64_t(now() + StartsIn);
    goods->goods_endtime = goods->publish_time + 86400;
    ASSERT_TRUE(MMLocalNotificationManager::addNotifiOfGoods(goods));
    // The server sends numbers as strings. The times repeat those of the stored goods, so the
    // detail reaches the same point of the countdown as the reminder.
    nlohmann::json served{{"feed_id", std::to_string(GoodsID)},
                          {"goods_name", "加厚羊羔绒连帽卫衣"},
                          {"price", "59.00"},
                          {"start_time", std::to_string(goods->publish_time)},
                          {"stop_time", std::to_string(goods->goods_endtime)}};
    // The reply has to be in place before the tap, since opening the detail is what sends the
    // request.
    setReply("/index.php/Mobile/Goods/getGoodsDetail/goods_id/" + std::to_string(GoodsID),
             devserver::replyOf(200, devserver::envelope(0, "", served.dump())));

    ASSERT_TRUE(host().relaunch());
    auto reminders = kit::NotificationService::shared()->scheduled();
    ASSERT_EQ(reminders.size(), 1u) << "the reminder outlives the relaunch";
    host().sendToBackground();
    // 7200 - 300 + 1 = 6901 s: one second after the reminder is due and about 299 s before the
    // sale, inside the last five minutes.
    advance(StartsIn - 300 + 1);
    ASSERT_TRUE(kit::NotificationService::shared()->tap(reminders[0].identifier));
    advance(1);

    auto stack = appNav()->viewControllers();
    // The root, the list and the detail, in this order. The assertion also guards the indexes 1
    // and 2 below.
    ASSERT_EQ(stack.size(), 3u);
    auto list = std::dynamic_pointer_cast<AlertViewController>(stack[1]);
    ASSERT_TRUE(list);
    // The list keeps the one row it read, although the table itself is empty by now. If the
    // clean-up ran before the list was read, this would be 0.
    ASSERT_EQ(list->dataSource().size(), 1u) << "the list was read before the outdated rows went";
    EXPECT_EQ(kit::readInteger(list->dataSource()[0], "goodsID"), GoodsID);
    EXPECT_TRUE(MMDBManager::sharedManager()->getNoticesOfGoods().empty())
        << "the app, active again, deleted the row of a sale five minutes away";
    auto detail = std::dynamic_pointer_cast<RemindDetailViewController>(stack[2]);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->goodsID(), GoodsID);

    // The goods arrive with the server's answer, so the title, the strip and its button can be
    // checked only after this wait.
    ASSERT_TRUE(waitUntil([&] { return detail->curGoods() != nullptr; }));
    EXPECT_TRUE(isShowing("加厚羊羔绒连帽卫衣"));
    ASSERT_TRUE(detail->timeSet()) << "the sale starts in five minutes";
    EXPECT_EQ(detail->timeSet()->btnSet()->currentTitle(), DetailTimeSet::StartsSoonButton);

    // Back from the detail, the list.
    detail->navLeftButtonAction();
    advance(1);
    // It must be the very list controller seen under the detail, not a new one.
    EXPECT_EQ(appNav()->topViewController(), list);
    EXPECT_TRUE(isShowing(AlertViewController::Title));
}

} // namespace

} // namespace reminder_tap_test
