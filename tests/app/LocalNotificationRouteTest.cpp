// Tapped local notifications through the app's own start-up: a sale reminder opens its reminder
// detail over the reminder list, a sign-in reminder the sign-in page, any other the Mine page; one
// that fires while the app is in use opens nothing.
#include "AlertViewController.h"
#include "AppDelegate.h"
#include "MainView.h"
#include "MainViewController.h"
#include "RemindDetailViewController.h"
#include "SignViewController.h"

#include "ScreenTest.h"

#include "kit/base/AppContext.h"
#include "kit/services/NotificationService.h"
#include "kit/ui/NavigationController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

class LocalNotificationRouteTest : public testing_support::ScreenTest {
protected:
    // The root screen alone: the second launch of the version.
    void SetUp() override {
        launch([] { return std::make_shared<AppDelegate>(); });
        ASSERT_TRUE(host().relaunch());
    }
    static std::shared_ptr<kit::ui::NavigationController> appNav() { return AppDelegate::current()->nav(); }

    // The reminder fires while the app is away and the user taps it.
    void tapReminder(const kit::Value& userInfo) {
        kit::LocalNotification reminder;
        reminder.fireDate = kit::AppContext::current().now() + 60;
        reminder.alertBody = "开抢啦";
        reminder.userInfo = userInfo;
        std::string id = kit::NotificationService::shared()->schedule(reminder).identifier;
        host().sendToBackground();
        advance(61);
        ASSERT_TRUE(kit::NotificationService::shared()->tap(id));
        advance(1);
    }
};

TEST_F(LocalNotificationRouteTest, TappedRemindersOpenTheirScreens) {
    struct Case {
        const char* payload;
        size_t stack;
        int64_t goodsID; // of the reminder detail on top; 0: another screen
        bool sign;
    };
    const std::vector<Case> cases{
        {R"({"goodsID": 42})", 3, 42, false},
        {R"({"goodsID": 5, "task": 1})", 3, 5, false},
        {R"({"goodsID": 0, "task": 1})", 2, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        appNav()->popToRootViewController(false);
        tapReminder(kit::Value::parse(c.payload));
        auto stack = appNav()->viewControllers();
        ASSERT_EQ(stack.size(), c.stack);
        if (c.goodsID) {
            EXPECT_TRUE(std::dynamic_pointer_cast<AlertViewController>(stack[1]));
            auto detail = std::dynamic_pointer_cast<RemindDetailViewController>(stack[2]);
            ASSERT_TRUE(detail);
            EXPECT_EQ(detail->goodsID(), c.goodsID);
        }
        if (c.sign) {
            auto sign = std::dynamic_pointer_cast<SignViewController>(stack.back());
            ASSERT_TRUE(sign && sign->taskModel());
            EXPECT_EQ(sign->taskModel()->title, "每日签到");
            EXPECT_EQ(sign->taskModel()->allNum, 1);
        }
    }
}

TEST_F(LocalNotificationRouteTest, AnyOtherTappedNotificationShowsTheMinePage) {
    appNav()->pushViewController(std::make_shared<AlertViewController>(), false);
    size_t notices = received("Basis/getSystemNotice").size();
    tapReminder(kit::Value::object());
    ASSERT_EQ(appNav()->viewControllers().size(), 1u);
    auto root = std::dynamic_pointer_cast<MainViewController>(appNav()->topViewController());
    ASSERT_TRUE(root);
    EXPECT_EQ(root->mainView()->curIndex(), MainView::MinePage);
    EXPECT_TRUE(waitForRequests("Basis/getSystemNotice", notices + 1));
}

TEST_F(LocalNotificationRouteTest, AReminderFiringWhileTheAppIsInUseOpensNothing) {
    kit::LocalNotification reminder;
    reminder.fireDate = kit::AppContext::current().now() + 60;
    reminder.userInfo = kit::Value::parse(R"({"goodsID": 42})");
    kit::NotificationService::shared()->schedule(reminder);
    advance(61);
    EXPECT_EQ(appNav()->viewControllers().size(), 1u);
}

} // namespace
