// Notifications through the app's own start-up. A tapped sale reminder opens its reminder detail
// over the reminder list and a sign-in reminder the sign-in page, in whatever state the app is but
// active; any other local notification shows the Mine page, only when the user tapped it. Remote
// notifications reach the push client alone. A notification that launched the app is replayed.
// An opened red-envelope message (type 99) opens the activity tab, and the page where a logged-in
// user earns energy over it.
// The push registration gives the client the user's alias and stores the registration id.
#include "AlertViewController.h"
#include "AppDelegate.h"
#include "MMUserInfoManager.h"
#include "MainView.h"
#include "MainViewController.h"
#include "RemindDetailViewController.h"
#include "SignViewController.h"
#include "activities/ActivityViewController.h"
#include "activities/PreActivityController.h"

#include "ScreenTest.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/services/NotificationService.h"
#include "kit/services/PushClient.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>

namespace notification_route_test {

namespace {

using State = kit::ui::ApplicationState;

// Where the user lands.
enum class Lands { Nowhere, ReminderDetail, SignIn, MinePage };

// The fixture brings the app into a chosen state, delivers a local or remote notification there,
// and then reads from the navigation stack where the user ended up. Local ones go through
// deliverLocal(), which hands the inactive state to tapReminder(); remote ones go through
// deliverRemote(). landed() turns the stack into one value that the tables can compare. It counts
// screens from the root, so each table case first calls reset() or launches the app anew.
class NotificationRouteTest : public testing_support::ScreenTest {
protected:
    // The root screen alone: the second launch of the version.
    void SetUp() override {
        launch([] { return std::make_shared<AppDelegate>(); });
        ASSERT_TRUE(host().relaunch());
    }
    // Looked up at each call instead of being kept, because the tests relaunch the app and need
    // the stack of the present launch.
    static std::shared_ptr<kit::ui::NavigationController> appNav() { return AppDelegate::current()->nav(); }
    static kit::ui::Application& application() { return kit::ui::Application::shared(); }
    static std::shared_ptr<MainViewController> root() {
        return std::dynamic_pointer_cast<MainViewController>(appNav()->viewControllers().front());
    }

    // The reminder fires while the app is away and the user taps it: it arrives while inactive.
    void tapReminder(const kit::Value& userInfo) {
        kit::LocalNotification reminder;
        // Due in 60 seconds, while the clock is later moved by 61, so the reminder has fired by
        // the time it is tapped. The app goes to the background in between, which makes the tap
        // bring it back through the inactive state.
        reminder.fireDate = kit::AppContext::current().now() + 60;
        reminder.alertBody = "开抢啦";
        reminder.userInfo = userInfo;
        std::string id = kit::NotificationService::shared()->schedule(reminder).identifier;
        host().sendToBackground();
        advance(61);
        ASSERT_TRUE(kit::NotificationService::shared()->tap(id));
        advance(1);
    }

    // The notification reaches the app in `state` (tapped when inactive).
    void deliverLocal(State state, const kit::Value& userInfo) {
        // Only the inactive state means a tap, so it takes the way through the notification
        // service. For the other two the notification is handed straight to the application.
        if (state == State::Inactive) {
            tapReminder(userInfo);
            return;
        }
        if (state == State::Background) {
            host().sendToBackground();
        }
        // Confirms the state before the delivery, as the expected screen depends on it.
        ASSERT_EQ(application().state(), state);
        application().deliverLocalNotification(kit::Value{{"alertBody", "开抢啦"}, {"userInfo", userInfo}});
        advance(1);
        // landed() is read with the app in front, whatever state the notification found it in.
        host().bringToForeground();
    }

    void deliverRemote(State state, const kit::Value& payload) {
        if (state != State::Active) {
            host().sendToBackground();
        }
        // The inactive state lies between background and active: the app is sent away and then
        // enters the foreground without becoming active. Background stops after the first step,
        // and active needs neither.
        if (state == State::Inactive) {
            application().enterForeground();
        }
        ASSERT_EQ(application().state(), state);
        ASSERT_TRUE(kit::NotificationService::shared()->deliverRemoteNotification(payload));
        advance(1);
        host().bringToForeground();
    }

    // What the stack and the root screen show.
    static Lands landed() {
        // The reminder detail counts only as the third screen, over the reminder list and the
        // root. The sign-in page counts on top of a stack of any height. The Mine page is a tab of
        // the root screen, so it counts only when nothing lies over the root; a root on another
        // tab is Nowhere.
        auto stack = appNav()->viewControllers();
        if (stack.size() == 3 && std::dynamic_pointer_cast<AlertViewController>(stack[1]) &&
            std::dynamic_pointer_cast<RemindDetailViewController>(stack[2])) {
            return Lands::ReminderDetail;
        }
        if (std::dynamic_pointer_cast<SignViewController>(stack.back())) {
            return Lands::SignIn;
        }
        if (stack.size() == 1 && root()->mainView()->curIndex() == MainView::MinePage) {
            return Lands::MinePage;
        }
        return Lands::Nowhere;
    }

    // Back to the home page of a root screen alone.
    void reset() {
        // A case can leave screens on the stack or another tab selected; the relaunch clears both
        // before the next one.
        ASSERT_TRUE(host().relaunch());
        ASSERT_EQ(appNav()->viewControllers().size(), 1u);
    }
};

TEST_F(NotificationRouteTest, LocalNotificationsOpenTheirScreensByStateAndPayload) {
    struct Case {
        State state;
        const char* payload;
        Lands lands;
        int64_t goodsID; // of the reminder detail
    };
    // A goodsID other than 0 decides first, so 5 with task 1 opens the detail, and the string "17"
    // is read as 17. With goodsID 0 or absent, task 1 opens the sign-in page. With neither, the
    // Mine page shows only for a tap, which is why {} leads there when inactive and nowhere from
    // the background. An active app opens nothing for any of these payloads.
    const std::vector<Case> cases{
        {State::Inactive, R"({"goodsID": 42})", Lands::ReminderDetail, 42},
        {State::Background, R"({"goodsID": 42})", Lands::ReminderDetail, 42},
        {State::Active, R"({"goodsID": 42})", Lands::Nowhere, 0},
        {State::Inactive, R"({"goodsID": 5, "task": 1})", Lands::ReminderDetail, 5},
        {State::Inactive, R"({"goodsID": "17"})", Lands::ReminderDetail, 17},
        {State::Inactive, R"({"goodsID": 0, "task": 1})", Lands::SignIn, 0},
        {State::Background, R"({"task": 1})", Lands::SignIn, 0},
        {State::Active, R"({"task": 1})", Lands::Nowhere, 0},
        {State::Inactive, R"({"goodsID": 0, "task": 0})", Lands::MinePage, 0},
        {State::Inactive, R"({})", Lands::MinePage, 0},
        {State::Background, R"({})", Lands::Nowhere, 0},
        {State::Active, R"({})", Lands::Nowhere, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.payload) + " in state " + std::to_string(int(c.state)));
        reset();
        deliverLocal(c.state, kit::Value::parse(c.payload));
        EXPECT_EQ(landed(), c.lands);
        if (c.lands == Lands::ReminderDetail) {
            auto detail = std::dynamic_pointer_cast<RemindDetailViewController>(appNav()->topViewController());
            EXPECT_EQ(detail->goodsID(), c.goodsID);
        }
        if (c.lands == Lands::SignIn) {
            auto sign = std::dynamic_pointer_cast<SignViewController>(appNav()->topViewController());
            // The payload has no title or counts, so the app itself must fill the task model that
            // the page needs: one sign-in to do, none done.
            ASSERT_TRUE(sign->taskModel());
            EXPECT_EQ(sign->taskModel()->title, "每日签到");
            EXPECT_EQ(sign->taskModel()->allNum, 1);
            EXPECT_EQ(sign->taskModel()->userNum, 0);
        }
    }
}

// landed() gives MinePage only for a root screen alone, so the result also shows that the reminder
// list pushed first was taken off the stack.
TEST_F(NotificationRouteTest, ATappedNotificationOfNoKindFetchesTheNoticeAndShowsTheMinePageFromAnyScreen) {
    appNav()->pushViewController(std::make_shared<AlertViewController>(), false);
    // Start-up may have fetched the notice already, so the tap has to add a request to this
    // number.
    size_t notices = received("Basis/getSystemNotice").size();
    tapReminder(kit::Value::object());
    EXPECT_EQ(landed(), Lands::MinePage);
    EXPECT_TRUE(waitForRequests("Basis/getSystemNotice", notices + 1));
}

// Unlike the tap that leads to the Mine page, this one leaves the screens below in place: root,
// reminder list, sign-in page.
TEST_F(NotificationRouteTest, ASignInReminderOpensOverTheScreenShown) {
    appNav()->pushViewController(std::make_shared<AlertViewController>(), false);
    tapReminder(kit::Value{{"task", 1}});
    auto stack = appNav()->viewControllers();
    ASSERT_EQ(stack.size(), 3u);
    EXPECT_TRUE(std::dynamic_pointer_cast<AlertViewController>(stack[1]));
    EXPECT_TRUE(std::dynamic_pointer_cast<SignViewController>(stack[2]));
}

TEST_F(NotificationRouteTest, RemoteNotificationsReachThePushClientAndOpenNothing) {
    for (State state : {State::Active, State::Inactive, State::Background}) {
        // The second payload has the keys that open a reminder detail when they come in a local
        // notification. Here they must open nothing.
        for (const char* payload : {R"({"aps": {"alert": "今日特价"}})", R"({"goodsID": 42, "task": 1})"}) {
            SCOPED_TRACE(std::string(payload) + " in state " + std::to_string(int(state)));
            reset();
            // Counted after the relaunch, so that only this delivery can make the difference of
            // one.
            size_t handed = kit::PushClient::shared()->handedPayloads().size();
            deliverRemote(state, kit::Value::parse(payload));
            ASSERT_EQ(kit::PushClient::shared()->handedPayloads().size(), handed + 1);
            // Both sides are parsed before they are compared, so spacing and key order in the text
            // handed over do not matter.
            EXPECT_EQ(kit::Value::parse(kit::PushClient::shared()->handedPayloads().back()),
                      kit::Value::parse(payload));
            EXPECT_EQ(landed(), Lands::Nowhere);
        }
    }
}

TEST_F(NotificationRouteTest, AnOpenedRedEnvelopeMessageOpensTheActivityTabAndTheEnergyPageForALoggedInUser) {
    struct Case {
        const char* who;
        kit::Value message;
        std::optional<kit::Value> user;
        size_t screens; // on the stack over the root screen
        std::string energyUser;
    };
    // The case without a user has to come first: a stored user outlives the relaunch in reset(),
    // so one stored by a later case would still be there. Type 99 counts as a number and as a
    // string. The energy page needs isActived to be true; a stored but logged-out user gets the
    // activity tab alone.
    const Case cases[] = {
        {"nobody stored", {{"type", 99}}, std::nullopt, 1, ""},
        {"logged out", {{"type", 99}}, kit::Value{{"uid", "8"}, {"isActived", false}}, 1, ""},
        {"logged in", {{"type", "99"}}, kit::Value{{"uid", "8"}, {"isActived", true}}, 2, "8"},
        {"an odd user id", {{"type", 99}}, kit::Value{{"uid", "8&a=b c"}, {"isActived", true}}, 2, "8%26a%3Db%20c"},
        {"another type", {{"type", 98}}, kit::Value{{"uid", "8"}, {"isActived", true}}, 0, ""},
        {"no type", kit::Value::object(), kit::Value{{"uid", "8"}, {"isActived", true}}, 0, ""},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.who);
        reset();
        if (each.user) {
            MMUserInfoManager::sharedPaser()->storeUserInfo(*each.user);
        }
        AppDelegate::current()->pushArticleInfo(each.message);
        advance(1);
        auto stack = appNav()->viewControllers();
        // The root screen is always the first on the stack, so "logged in" expects 1 + 2 = 3
        // screens.
        ASSERT_EQ(stack.size(), 1 + each.screens);
        // Without a pushed screen there is no stack[1] to look at.
        if (each.screens == 0) {
            continue;
        }
        EXPECT_TRUE(std::dynamic_pointer_cast<ActivityViewController>(stack[1]));
        if (each.screens == 2) {
            auto energy = std::dynamic_pointer_cast<PreActivityController>(stack[2]);
            ASSERT_TRUE(energy);
            EXPECT_TRUE(isShowing("赚体力"));
            // The user id is percent-encoded into the address. For "8&a=b c" that gives
            // 8%26a%3Db%20c, so its & and = stay part of the id and do not start another
            // parameter.
            EXPECT_EQ(energy->urlString(), serverBase() + "/index.php/Mobile/Weitpl/getHP?userId=" + each.energyUser);
        }
    }
}

TEST_F(NotificationRouteTest, ABackgroundFetchIsAnsweredWithNewData) {
    // Empty until the completion handler runs. It is checked straight after the call, with no time
    // passing, so the answer must be given before the method returns.
    std::optional<kit::ui::BackgroundFetchResult> answered;
    AppDelegate::current()->didReceiveRemoteNotification(
        application(), kit::Value{{"aps", {{"content-available", 1}}}},
        [&](kit::ui::BackgroundFetchResult result) { answered = result; });
    EXPECT_EQ(answered, kit::ui::BackgroundFetchResult::NewData);
    EXPECT_EQ(kit::PushClient::shared()->handedPayloads().size(), 1u);
}

TEST_F(NotificationRouteTest, TheNotificationThatLaunchedTheAppIsReplayed) {
    struct Case {
        const char* options;
        Lands lands;
        size_t handed;
    };
    // A launch gets the same treatment as a tap: goodsID, task, or neither. Task 3 opens the
    // sign-in page too, so the value need not be 1. When the options hold both kinds, the remote
    // notification is handed on and the local one is ignored, even though its goodsID would open a
    // detail.
    const std::vector<Case> cases{
        {R"({"localNotification": {"userInfo": {"goodsID": 42}}})", Lands::ReminderDetail, 0},
        {R"({"localNotification": {"userInfo": {"task": 3}}})", Lands::SignIn, 0},
        {R"({"localNotification": {"userInfo": {}}})", Lands::MinePage, 0},
        {R"({"remoteNotification": {"aps": {"alert": "上新"}}})", Lands::Nowhere, 1},
        {R"({"remoteNotification": {"aps": {}}, "localNotification": {"userInfo": {"goodsID": 42}}})", Lands::Nowhere,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        // The app must be ended first, since launch options are only given to a fresh start.
        host().terminate();
        ASSERT_TRUE(host().launch(kit::Value::parse(c.options)));
        EXPECT_EQ(landed(), c.lands);
        // An exact number rather than a difference: the last two cases both expect 1, so the
        // client's list starts empty with each launch.
        EXPECT_EQ(kit::PushClient::shared()->handedPayloads().size(), c.handed);
    }
}

// Follows the registration through three stages: a start without a user, a relaunch whose requests
// carry the stored id, and a launch with options for a stored user, after which the app registers
// once more.
TEST_F(NotificationRouteTest, PushRegistrationSetsTheUsersAliasAndStoresTheRegistrationId) {
    auto push = kit::PushClient::shared();
    EXPECT_EQ(push->registeredTypes(), 7u);
    // The alias used while no user is stored.
    EXPECT_EQ(push->alias(), "0");
    // The device answers the registration on the loop; the requests of the app carry the id.
    ASSERT_TRUE(waitUntil([] { return !kit::AppContext::current().settings().stringForKey("deviceToken").empty(); }));
    std::string registration = kit::AppContext::current().settings().stringForKey("deviceToken");
    EXPECT_EQ(registration, push->registrationID());
    // The first launch may have sent its configuration request before the id arrived. The relaunch
    // makes a new one, and this count tells it from the earlier ones.
    size_t configs = received("WsApp/getActivityConfig").size();
    ASSERT_TRUE(host().relaunch());
    ASSERT_TRUE(waitForRequests("WsApp/getActivityConfig", configs + 1));
    EXPECT_EQ(received("WsApp/getActivityConfig").back().header("devicetoken"), registration);

    // The alias is taken from user_sign, "s8", and not from the uid, "8". The user is stored
    // before the app ends because the alias is set during the next launch.
    MMUserInfoManager::sharedPaser()->storeUserInfo(
        kit::Value::parse(R"({"uid": "8", "user_sign": "s8", "isActived": 1})"));
    host().terminate();
    const kit::Value options{{"url", "zorva://open"}};
    ASSERT_TRUE(host().launch(options));
    // Fetched again so that the checks below look at the client of the new launch.
    push = kit::PushClient::shared();
    EXPECT_EQ(push->alias(), "s8");
    EXPECT_EQ(push->launchOptionsSeen(), kit::serializeValue(options));
    // The push switch of the settings registers again without options: those of the launch serve.
    AppDelegate::current()->registerAPNSWithOptions(kit::Value());
    EXPECT_EQ(push->launchOptionsSeen(), kit::serializeValue(options));
    // One alias from the launch and one from the second registration. The "0" of the earlier
    // launches is not among them, as the history belongs to this launch alone.
    EXPECT_EQ(push->aliasHistory(), (std::vector<std::string>{"s8", "s8"}));
}

} // namespace

} // namespace notification_route_test
