/*
 * Drives the notification service on a test clock and checks when reminders fire, where they
 * arrive and what is left after a relaunch. When the clock reaches a fire date, the reminder goes
 * straight to the recording delegate if the app is active; in the background it waits among the
 * presented ones until a tap passes it on. Changes are stored in a JSON file with the whole set
 * and a journal of later changes, tied together by a generation number. Several tests read or
 * write these files directly and then relaunch to see what the service makes of them.
 */
#include "TestApp.h"

#include "kit/base/AppFolders.h"
#include "kit/base/Files.h"
#include "kit/services/NotificationService.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace notification_service_test {

namespace {

using kit::LocalNotification;
using kit::NotificationService;
using kit::ui::Application;
using kit::ui::ApplicationState;

// The state is the one the application had during the callback, not after it. The tap test depends
// on this: the delegate sees Inactive, while the application is Active again once tap() has
// returned.
struct Received {
    kit::Value notification;
    ApplicationState state;
};

class RecordingDelegate : public kit::ui::ApplicationDelegate {
public:
    void didReceiveLocalNotification(Application& application, const kit::Value& notification) override {
        local.push_back({notification, application.state()});
        // The notification is recorded before the hook runs, so it is in the list even while the
        // hook changes the schedule. The check is needed because most tests set no hook, and
        // calling an empty std::function throws.
        if (onLocal) {
            onLocal(notification);
        }
    }
    void didRegisterForRemoteNotifications(Application&, const std::string& token) override { tokens.push_back(token); }
    void didReceiveRemoteNotification(Application&, const kit::Value& payload) override { remote.push_back(payload); }

    std::vector<Received> local;
    std::vector<std::string> tokens;
    std::vector<kit::Value> remote;
    // What the app does while a notification is being delivered to it.
    std::function<void(const kit::Value&)> onLocal;
};

class NotificationServiceTest : public ::testing::Test {
protected:
    NotificationServiceTest() { launch(); }

    // Makes a fresh delegate each time, so the counts a test reads after a relaunch start from
    // zero and a hook set on the old delegate is gone.
    void launch() {
        delegate = std::make_shared<RecordingDelegate>();
        Application::shared().launch(delegate);
    }
    // Stands for the app being closed and started again; the test clock keeps its time. The tests
    // take NotificationService::shared() anew afterwards instead of going on with a pointer from
    // before.
    void relaunch() {
        app.relaunch();
        launch();
    }

    // Builds a reminder due the given number of seconds after the current test time, so the same
    // number means a later date once the clock has moved. It sets no identifier: tests that tap or
    // cancel one reminder use the copy that schedule() returns.
    LocalNotification reminder(double inSeconds, kit::Value userInfo) {
        LocalNotification n;
        n.fireDate = app.context().now() + inSeconds;
        n.alertBody = "通知内容";
        n.alertAction = "打开";
        n.soundName = kit::DefaultNotificationSound;
        n.applicationIconBadgeNumber = 1;
        n.userInfo = std::move(userInfo);
        return n;
    }

    testing_support::TestApp app;
    std::shared_ptr<RecordingDelegate> delegate;
};

TEST_F(NotificationServiceTest, ScheduledReminderSurvivesRelaunchAndFiresWhenTheClockPassesIt) {
    NotificationService::shared()->schedule(reminder(300, {{"goodsID", 42}}));
    app.advance(100);
    relaunch();

    auto stored = NotificationService::shared()->scheduled();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].alertBody, "通知内容");
    EXPECT_EQ(stored[0].userInfo["goodsID"], 42);

    // 100 seconds passed before the relaunch, so this makes 299 and nothing may fire yet. One more
    // second reaches 300, the fire date itself, which is enough.
    app.advance(199);
    EXPECT_TRUE(delegate->local.empty());
    app.advance(1);
    ASSERT_EQ(delegate->local.size(), 1u);
    EXPECT_EQ(delegate->local[0].state, ApplicationState::Active);
    EXPECT_EQ(delegate->local[0].notification["userInfo"]["goodsID"], 42);
    EXPECT_EQ(delegate->local[0].notification["alertAction"], "打开");
    EXPECT_TRUE(NotificationService::shared()->scheduled().empty());
}

TEST_F(NotificationServiceTest, FiredInTheBackgroundWaitsForATapAndArrivesInactive) {
    auto service = NotificationService::shared();
    service->registerUserNotificationTypes(kit::NotificationType::Badge | kit::NotificationType::Sound |
                                           kit::NotificationType::Alert);
    auto scheduled = service->schedule(reminder(60, {{"task", 3}}));
    Application::shared().enterBackground();
    app.advance(60);

    EXPECT_TRUE(delegate->local.empty());
    ASSERT_EQ(service->presented().size(), 1u);
    EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 1);

    // The tap brings the app back to the front, but the delegate is called on the way there. The
    // presentation is used up by it, so the second tap below finds nothing.
    EXPECT_TRUE(service->tap(scheduled.identifier));
    ASSERT_EQ(delegate->local.size(), 1u);
    EXPECT_EQ(delegate->local[0].state, ApplicationState::Inactive);
    EXPECT_EQ(Application::shared().state(), ApplicationState::Active);
    EXPECT_TRUE(service->presented().empty());
    EXPECT_FALSE(service->tap(scheduled.identifier));
}

// What a host that shows presented notifications itself hears, in order.
class PresentedLog : public kit::PresentedNotificationObserver {
public:
    // The events carry just the alert text, which is why the test gives its reminders different
    // bodies.
    void notificationPresented(const LocalNotification& notification) override {
        events.push_back("presented " + notification.alertBody);
    }
    void notificationWithdrawn(const LocalNotification& notification) override {
        events.push_back("withdrawn " + notification.alertBody);
    }

    std::vector<std::string> events;
};

TEST_F(NotificationServiceTest, ObserverHearsEachPresentationAndItsEndByTapOrCancel) {
    auto service = NotificationService::shared();
    auto log = std::make_shared<PresentedLog>();
    service->setPresentedObserver(log);
    auto tapped = reminder(10, {{"goodsID", 1}});
    tapped.alertBody = "tapped";
    auto daily = reminder(20, {{"announceTime", 1}});
    daily.alertBody = "daily";
    daily.repeatInterval = kit::RepeatInterval::Day;
    auto first = service->schedule(tapped);
    auto second = service->schedule(daily);

    // Fired while active: straight to the delegate, nothing to show.
    app.advance(10);
    EXPECT_TRUE(log->events.empty());

    // The first reminder has already been delivered and its identifier is spent, so a new one
    // takes its place. It is due at second 110, counted from the start of the test.
    first = service->schedule(reminder(100, {{"goodsID", 1}}));
    Application::shared().enterBackground();
    // The clock goes from second 10 to 86500. The daily reminder fires at 20 and again at 86420,
    // the other one at 110 between them, which gives the order expected below.
    app.advance(90 + 86400);
    EXPECT_EQ(log->events, (std::vector<std::string>{"presented daily", "presented 通知内容", "presented daily"}));

    log->events.clear();
    EXPECT_TRUE(service->tap(first.identifier));
    EXPECT_EQ(log->events, std::vector<std::string>{"withdrawn 通知内容"});

    // Both presentations of the daily reminder leave with it; it still counts as one.
    log->events.clear();
    // Three entries match here, one scheduled and two presented, but they share an identifier and
    // the count is of reminders. Nothing is left under that identifier, so the later cancel
    // answers false.
    EXPECT_EQ(service->cancelAllWithUserInfoKey("announceTime"), 1);
    EXPECT_EQ(log->events, (std::vector<std::string>{"withdrawn daily", "withdrawn daily"}));
    EXPECT_TRUE(service->presented().empty());
    EXPECT_FALSE(service->cancel(second.identifier));

    // An observer that has gone away hears nothing and stops nothing.
    service->schedule(reminder(10, {}));
    // The tap above made the app active again. Without going back to the background, the reminder
    // would go to the delegate and presented() would stay empty.
    Application::shared().enterBackground();
    log.reset();
    app.advance(10);
    EXPECT_EQ(service->presented().size(), 1u);
}

TEST_F(NotificationServiceTest, CancelByKeyRemovesOnlyMatchingNotifications) {
    auto service = NotificationService::shared();
    service->schedule(reminder(10, {{"task", 1}}));
    service->schedule(reminder(20, {{"task", false}}));
    service->schedule(reminder(30, {{"goodsID", 7}}));
    service->schedule(reminder(40, {{"ActivityNotification", "1"}}));

    // The flag question looks at the value: the number 1 counts as set and false does not, so one
    // of the two task reminders goes. The key question after it asks just whether the key is there
    // and takes the one with false.
    EXPECT_EQ(service->cancelAllWithUserInfoFlag("task"), 1);
    EXPECT_EQ(service->scheduled().size(), 3u);
    EXPECT_EQ(service->cancelAllWithUserInfoKey("task"), 1);
    // The text "1" counts as a set flag too.
    EXPECT_EQ(service->cancelAllWithUserInfoFlag("ActivityNotification"), 1);

    auto left = service->scheduled();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].userInfo["goodsID"], 7);

    relaunch();
    EXPECT_EQ(NotificationService::shared()->scheduled().size(), 1u);
    app.advance(100);
    ASSERT_EQ(delegate->local.size(), 1u);
    EXPECT_EQ(delegate->local[0].notification["userInfo"]["goodsID"], 7);
}

TEST_F(NotificationServiceTest, CancelOneAndCancelAllStopDelivery) {
    auto service = NotificationService::shared();
    auto first = service->schedule(reminder(10, {}));
    service->schedule(reminder(20, {}));
    EXPECT_TRUE(service->cancel(first.identifier));
    EXPECT_FALSE(service->cancel(first.identifier));
    // Second 15 lies past the cancelled reminder's date and before the other's, so the empty list
    // shows that the cancel alone stopped the delivery. The second reminder is then cancelled
    // before its date at 20.
    app.advance(15);
    EXPECT_TRUE(delegate->local.empty());
    service->cancelAll();
    app.advance(100);
    EXPECT_TRUE(delegate->local.empty());
}

TEST_F(NotificationServiceTest, DailyReminderRepeatsAndStaysScheduled) {
    auto service = NotificationService::shared();
    auto daily = reminder(3600, {{"announceTime", 1}});
    daily.repeatInterval = kit::RepeatInterval::Day;
    service->schedule(daily);
    app.advance(3600);
    app.advance(86400);
    EXPECT_EQ(delegate->local.size(), 2u);
    ASSERT_EQ(service->scheduled().size(), 1u);
    // The stored reminder moves on by one day with each fire, while the local copy keeps its first
    // date: after two fires it is two days ahead.
    EXPECT_DOUBLE_EQ(service->scheduled()[0].fireDate, daily.fireDate + 2 * 86400);
}

// Turns each notification into its JSON text, so comparing two lists compares their order and
// everything toValue() writes, identifiers included.
std::vector<std::string> describe(const std::vector<LocalNotification>& list) {
    std::vector<std::string> described;
    for (const auto& item : list) {
        described.push_back(item.toValue().dump());
    }
    return described;
}

TEST_F(NotificationServiceTest, EachChangeAddsOneLineToTheJournalAndARelaunchReadsThemAllBack) {
    auto service = NotificationService::shared();
    auto folder = app.context().folders().preferences();
    service->registerUserNotificationTypes(kit::NotificationType::Alert);
    // Enough changes are made first that both files exist, which the assertion below checks. One
    // more change must then leave the stored set alone and add a single line to the journal.
    for (int i = 0; i < 150; ++i) {
        service->schedule(reminder(1000 + i, {{"goodsID", i}}));
    }
    auto stored = kit::readFile(folder / "LocalNotifications.json");
    auto journal = kit::readFile(folder / "LocalNotifications.journal");
    ASSERT_TRUE(stored && journal);
    service->schedule(reminder(5000, {{"goodsID", 150}}));
    EXPECT_EQ(kit::readFile(folder / "LocalNotifications.json"), stored) << "the stored set is not written again";
    auto longer = kit::readFile(folder / "LocalNotifications.journal");
    ASSERT_TRUE(longer);
    EXPECT_EQ(std::count(longer->begin(), longer->end(), '\n'), std::count(journal->begin(), journal->end(), '\n') + 1);

    // Every kind of change comes back as it was: cancels, a daily reminder fired in the background
    // twice, a tap, registrations.
    auto daily = reminder(500, {{"announceTime", 1}});
    daily.repeatInterval = kit::RepeatInterval::Day;
    auto dailyScheduled = service->schedule(daily);
    // Goods 0 to 150 are scheduled, and 51 of these numbers divide by 3. The daily reminder has no
    // goods id, so it reads as -1, whose remainder is -1 in C++, and it stays.
    EXPECT_EQ(service->cancelAllMatching([](const LocalNotification& item) {
        return kit::readInteger(item.userInfo, "goodsID", -1) % 3 == 0;
    }),
              51);
    Application::shared().enterBackground();
    // This reaches the daily reminder's second date exactly. The 100 goods reminders left are due
    // between seconds 1000 and 1149, so they are presented as well.
    app.advance(500 + 86400);
    EXPECT_TRUE(service->tap(dailyScheduled.identifier));
    service->registerForRemoteNotifications();
    auto scheduledBefore = describe(service->scheduled());
    auto presentedBefore = describe(service->presented());
    ASSERT_EQ(presentedBefore.size(), 100u + 2 - 1) << "the goods reminders left, the daily one twice, one tapped";
    relaunch();

    service = NotificationService::shared();
    EXPECT_EQ(describe(service->scheduled()), scheduledBefore);
    EXPECT_EQ(describe(service->presented()), presentedBefore);
    EXPECT_EQ(service->registeredTypes(), kit::NotificationType::Alert);
    EXPECT_TRUE(service->isRegisteredForRemoteNotifications());
    // The numbering has to go on after a relaunch: if an identifier were given out twice, a tap or
    // cancel could hit the wrong reminder.
    EXPECT_NE(service->schedule(reminder(10, {})).identifier, dailyScheduled.identifier);
}

// The reminders of one goods are found by its id, whether scheduled or waiting for a tap; the
// others stay, a notification without the key among them (it is not the reminder of goods 0), and
// one scheduled after the first question is found too. A relaunch reads the same set back.
TEST_F(NotificationServiceTest, CancelByAWholeNumberOfTheUserInfoTakesOnlyThatGoodsReminders) {
    auto service = NotificationService::shared();
    service->schedule(reminder(10, {{"goodsID", 7}}));
    Application::shared().enterBackground();
    app.advance(10);
    ASSERT_EQ(service->presented().size(), 1u);
    service->schedule(reminder(20, {{"goodsID", 7}}));
    service->schedule(reminder(30, {{"goodsID", 8}}));
    service->schedule(reminder(40, {{"task", true}}));
    service->schedule(reminder(50, {{"goodsID", 0}}));

    // One of the two is waiting for a tap and the other is still scheduled; the count takes in
    // both.
    EXPECT_EQ(service->cancelAllWithUserInfoInteger("goodsID", 7), 2);
    EXPECT_TRUE(service->presented().empty());
    EXPECT_EQ(service->cancelAllWithUserInfoInteger("goodsID", 0), 1);
    EXPECT_EQ(service->cancelAllWithUserInfoInteger("goodsID", 7), 0);
    service->schedule(reminder(60, {{"goodsID", 7}}));
    auto scheduledBefore = describe(service->scheduled());
    // Goods 8, the task and the new reminder of goods 7 are left.
    ASSERT_EQ(scheduledBefore.size(), 3u);
    relaunch();

    service = NotificationService::shared();
    EXPECT_EQ(describe(service->scheduled()), scheduledBefore);
    EXPECT_EQ(service->cancelAllWithUserInfoInteger("goodsID", 7), 1);
    ASSERT_EQ(service->scheduled().size(), 2u);
    EXPECT_EQ(service->scheduled()[0].userInfo["goodsID"], 8);
    EXPECT_TRUE(kit::readFlag(service->scheduled()[1].userInfo, "task"));
}

// Cancels stored by an earlier version name the places of the cancelled notifications: they are
// read back as they were meant.
TEST_F(NotificationServiceTest, CancelsStoredByPlaceByAnEarlierVersionAreReadBack) {
    auto folder = app.context().folders().preferences();
    kit::Value scheduled = kit::Value::array();
    for (int i = 0; i < 4; ++i) {
        // The items get the goods ids 0 to 3 in their places 0 to 3, so the id of the one that
        // survives tells which places were cancelled.
        auto item = reminder(100 + i, {{"goodsID", i}});
        item.identifier = "local-" + std::to_string(i + 1);
        scheduled.push_back(item.toValue());
    }
    kit::writeFileAtomically(folder / "LocalNotifications.json",
                             kit::Value{{"scheduled", scheduled}, {"nextNumber", 5}, {"journalGeneration", 3}}.dump());
    // The generation matches the stored set, so the journal applies. Places in one line refer to
    // the list before that line: 1 and 3 go together and leave goods 0 and 2. The next line counts
    // in that shorter list, so its place 0 is goods 0, and goods 2 stays. That line also has no
    // "presented" entry, which must read as none.
    kit::writeFileAtomically(folder / "LocalNotifications.journal",
                             "{\"generation\": 3}\n{\"cancel\": {\"scheduled\": [1, 3], \"presented\": []}}\n"
                             "{\"cancel\": {\"scheduled\": [0]}}\n");
    relaunch();
    auto left = NotificationService::shared()->scheduled();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].userInfo["goodsID"], 2);
}

TEST_F(NotificationServiceTest, ABatchStoresItsChangesWhenTheLastOpenBatchCloses) {
    auto service = NotificationService::shared();
    auto journal = app.context().folders().preferences() / "LocalNotifications.journal";
    // Scheduled outside the batch so that there is a journal to compare with while the batch is
    // open.
    service->schedule(reminder(50, {{"goodsID", 100}}));
    auto before = kit::readFile(journal);
    ASSERT_TRUE(before);
    {
        NotificationService::Batch outer(*service);
        for (int i = 0; i < 100; ++i) {
            service->schedule(reminder(100 + i, {{"goodsID", i}}));
        }
        {
            NotificationService::Batch inner(*service);
            // The even ids go, 50 of the new reminders and goods 100 from before the batch, which
            // leaves the 50 odd ones. Closing the inner batch must not write anything, since the
            // outer one is still open.
            service->cancelAllMatching(
                [](const LocalNotification& item) { return kit::readInteger(item.userInfo, "goodsID") % 2 == 0; });
        }
        EXPECT_EQ(service->scheduled().size(), 50u) << "the changes are made at once";
        EXPECT_EQ(kit::readFile(journal), before) << "and stored when the outer batch closes";
    }
    auto scheduledBefore = describe(service->scheduled());
    relaunch();
    EXPECT_EQ(describe(NotificationService::shared()->scheduled()), scheduledBefore);
}

// A batch of more changes than the journal takes is stored as one new file, the plain object with
// its generation; a batch that stays under the limit goes on appending to the journal.
TEST_F(NotificationServiceTest, ABatchPastTheJournalsLimitIsStoredAsOneFileThatARelaunchReads) {
    auto service = NotificationService::shared();
    auto folder = app.context().folders().preferences();
    service->schedule(reminder(50, {{"goodsID", 1000}}));
    Application::shared().enterBackground();
    app.advance(50);
    ASSERT_EQ(service->presented().size(), 1u);
    {
        NotificationService::Batch batch(*service);
        for (int i = 0; i < 300; ++i) {
            service->schedule(reminder(100 + i, {{"goodsID", i}}));
        }
        // 30 of the 300 scheduled reminders have an id that divides by 10. The presented one does
        // too, with id 1000, so it also stays and has to appear in the file.
        service->cancelAllMatching(
            [](const LocalNotification& item) { return kit::readInteger(item.userInfo, "goodsID") % 10 != 0; });
    }
    // The new file already holds everything, so the old journal is gone.
    EXPECT_FALSE(std::filesystem::exists(folder / "LocalNotifications.journal"));
    auto stored = kit::parseValue(kit::readFile(folder / "LocalNotifications.json").value_or(""));
    ASSERT_TRUE(stored && stored->is_object());
    EXPECT_EQ((*stored)["scheduled"].size(), 30u);
    EXPECT_EQ((*stored)["presented"].size(), 1u);
    EXPECT_GT(kit::readInteger(*stored, "journalGeneration"), 0);
    // 301 reminders have been scheduled, one before the batch and 300 in it, and the cancelled
    // ones still used up their numbers, so the next is 302.
    EXPECT_EQ(kit::readInteger(*stored, "nextNumber"), 302);

    {
        NotificationService::Batch batch(*service);
        // A single change goes to a new journal, so the relaunch below has to put the file and the
        // journal together.
        service->schedule(reminder(500, {{"goodsID", 500}}));
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "LocalNotifications.journal"));
    auto scheduledBefore = describe(service->scheduled());
    auto presentedBefore = describe(service->presented());
    relaunch();
    service = NotificationService::shared();
    EXPECT_EQ(describe(service->scheduled()), scheduledBefore);
    EXPECT_EQ(describe(service->presented()), presentedBefore);
}

TEST_F(NotificationServiceTest, ChangesTheAppMakesWhileAFireIsDeliveredComeBackInTheirOrder) {
    auto service = NotificationService::shared();
    service->schedule(reminder(10, {{"goodsID", 1}}));
    service->schedule(reminder(100, {{"goodsID", 2}}));
    service->schedule(reminder(200, {{"goodsID", 3}}));
    // The app, told of the first reminder, drops the third and sets a new one.
    delegate->onLocal = [&](const kit::Value&) {
        // This runs inside the delivery of the first reminder, so the service's list changes while
        // it is still handling a fire. Goods 2 and 4 are left, and the relaunch must give them
        // back in the same order.
        service->cancelAllMatching(
            [](const LocalNotification& item) { return kit::readInteger(item.userInfo, "goodsID") == 3; });
        service->schedule(reminder(300, {{"goodsID", 4}}));
    };
    app.advance(10);
    ASSERT_EQ(delegate->local.size(), 1u);
    auto scheduledBefore = describe(service->scheduled());
    ASSERT_EQ(scheduledBefore.size(), 2u);
    relaunch();

    EXPECT_EQ(describe(NotificationService::shared()->scheduled()), scheduledBefore);
}

TEST_F(NotificationServiceTest, AJournalTornByACrashOrLeftBehindLosesNothingStored) {
    auto folder = app.context().folders().preferences();
    auto journal = folder / "LocalNotifications.journal";
    // The text of a stored set with three reminders, for the case where the set and the journal
    // disagree on their generation.
    auto storedSet = [&](int generation) {
        kit::Value scheduled = kit::Value::array();
        for (int i = 0; i < 3; ++i) {
            scheduled.push_back(reminder(100 + i, {{"goodsID", i}}).toValue());
        }
        return kit::Value{{"scheduled", scheduled}, {"nextNumber", 4}, {"journalGeneration", generation}}.dump();
    };
    const std::pair<const char*, std::function<void()>> crashes[] = {
        {"torn last line",
         [&] {
             // The line is cut off inside a string and has no line end, so whatever is appended
             // next must not be lost by running into it.
             kit::appendToFile(journal, R"({"schedule": {"identifier": "local-9)");
         }},
        {"broken line",
         [&] {
             kit::appendToFile(journal, "not json\n");
         }},
        {"journal left behind by a newer stored set",
         [&] {
             // The journal belongs to generation 6 and the set to 7, so its cancel must be
             // ignored. If it were applied, two reminders would be left instead of three.
             kit::writeFileAtomically(folder / "LocalNotifications.json", storedSet(7));
             kit::writeFileAtomically(journal, "{\"generation\": 6}\n{\"cancel\": {\"scheduled\": [0]}}\n");
         }},
    };
    for (const auto& [name, crash] : crashes) {
        SCOPED_TRACE(name);
        auto service = NotificationService::shared();
        // Clears what the previous case left, four reminders, so that the count of three below
        // means the ones scheduled here. The clock stands still in this test, so none of them
        // fires.
        service->cancelAll();
        for (int i = 0; i < 3; ++i) {
            service->schedule(reminder(100 + i, {{"goodsID", i}}));
        }
        crash();
        relaunch();
        EXPECT_EQ(NotificationService::shared()->scheduled().size(), 3u);
        // Reading past the damage is not enough: the journal must also take new changes that the
        // next start can read, hence a second relaunch.
        NotificationService::shared()->schedule(reminder(200, {{"goodsID", 3}}));
        relaunch();
        EXPECT_EQ(NotificationService::shared()->scheduled().size(), 4u) << "later changes still count";
    }
}

TEST_F(NotificationServiceTest, RemoteRegistrationGivesATokenAndPayloadsFlowOnlyWhileRegistered) {
    auto service = NotificationService::shared();
    EXPECT_FALSE(service->deliverRemoteNotification({{"aps", {{"alert", "hi"}}}}));
    service->registerForRemoteNotifications();
    // No time passes here, so the token has to arrive without a wait on the clock.
    app.advance(0);
    ASSERT_EQ(delegate->tokens.size(), 1u);
    EXPECT_EQ(delegate->tokens[0].size(), 64u);
    EXPECT_TRUE(service->deliverRemoteNotification({{"aps", {{"alert", "hi"}}}}));
    // One payload in all shows that the one sent before registering was dropped and not kept for
    // later.
    ASSERT_EQ(delegate->remote.size(), 1u);
    service->unregisterForRemoteNotifications();
    EXPECT_FALSE(service->deliverRemoteNotification({{"aps", {{"alert", "again"}}}}));
    EXPECT_EQ(delegate->remote.size(), 1u);
}

} // namespace

} // namespace notification_service_test
