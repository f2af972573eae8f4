/*
 * Takes a test app through launches, relaunches and its end to pin down what belongs to one run
 * and what outlives it. Shared instances, observers and timers go with the run, while settings and
 * files stay in the home folder for the next one. After relaunch() the tests fetch the context and
 * its parts anew, since those of the previous run are gone. Two tests damage the home folder
 * between runs, once its permissions and once its settings file, and check the state after the
 * next launch.
 */
#include "kit/base/AppContext.h"
#include "kit/base/Files.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Settings.h"

#include "BinaryPlist.h"
#include "TestApp.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace app_context_test {

namespace {

// The count is static, so it outlives relaunches and must be reset by the test, while value starts
// at 0 in every new instance.
struct Counter {
    static inline int made = 0;
    int value = 0;
    Counter() { ++made; }
};

std::vector<std::string>* s_goneOrder = nullptr;

struct First {
    ~First() { s_goneOrder->push_back("first"); }
};
// Asks the context for First while being made itself, so First is complete earlier. Holding it
// also keeps First alive until the body of ~Second has run.
struct Second {
    std::shared_ptr<First> first = kit::AppContext::current().shared<First>();
    ~Second() { s_goneOrder->push_back("second"); }
};

} // namespace

TEST(AppContext, SharedInstanceIsMadeOnceAndFreshAfterRelaunch) {
    testing_support::TestApp app;
    Counter::made = 0;
    app.context().shared<Counter>()->value = 5;
    EXPECT_EQ(kit::AppContext::current().shared<Counter>()->value, 5);
    EXPECT_EQ(Counter::made, 1);
    app.relaunch();
    EXPECT_EQ(kit::AppContext::current().shared<Counter>()->value, 0);
    EXPECT_EQ(Counter::made, 2);
}

TEST(AppContext, SharedInstancesGoNewestFirstWhenTheAppEnds) {
    std::vector<std::string> gone;
    // Set before the app exists, because both destructors write through this pointer.
    s_goneOrder = &gone;
    {
        testing_support::TestApp app;
        app.context().shared<Second>();
    }
    EXPECT_EQ(gone, (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(kit::AppContext::currentOrNull(), nullptr);
}

TEST(AppContext, RelaunchKeepsSettingsAndFilesButNotObserversOrTimers) {
    testing_support::TestApp app;
    int posts = 0;
    auto token = app.context().notifications().addObserver("nightMode", [&](const kit::Notification&) { ++posts; });
    app.context().settings().setBool("nightMode", true);
    bool fired = false;
    app.context().loop().schedule(5, [&] { fired = true; });
    app.relaunch();
    // Ten seconds pass the due time of 5, so a timer that survived the relaunch would have fired.
    app.advance(10);
    app.context().notifications().post("nightMode");
    EXPECT_FALSE(fired);
    EXPECT_EQ(posts, 0);
    EXPECT_TRUE(app.context().settings().boolForKey("nightMode"));
    EXPECT_TRUE(std::filesystem::is_directory(app.context().folders().documents()));
}

TEST(AppContext, ClockOfTheAppIsTheManualClockOfTheTest) {
    testing_support::TestApp app(1000);
    EXPECT_DOUBLE_EQ(app.context().now(), 1000);
    app.advance(2.5);
    EXPECT_DOUBLE_EQ(kit::AppContext::current().now(), 1002.5);
}

TEST(AppContext, TheHomeFolderIsPrivateHoweverItWasMade) {
    testing_support::TestApp app;
    const std::filesystem::path home = app.context().folders().home();
    // Left open to others by an earlier run, by a host that made it, or by the person who did.
    std::filesystem::permissions(home, std::filesystem::perms(0755));
    app.relaunch();
    EXPECT_EQ(std::filesystem::status(home).permissions(), std::filesystem::perms::owner_all);
}

TEST(AppContext, LaunchesWithDefaultSettingsWhenTheSettingsFileWouldExpandWithoutEnd) {
    testing_support::TestApp app;
    app.context().settings().setString("nickname", "小明");
    app.relaunch();
    ASSERT_EQ(app.context().settings().stringForKey("nickname"), "小明");
    // Three hundred bytes standing for 2^80 objects: read at every launch, refused at once.
    std::filesystem::path file = app.context().folders().preferences() / "com.zorva.app.plist";
    // Proves that the path names the real settings file, as the write below would also create a
    // new one.
    ASSERT_TRUE(kit::fileExists(file));
    ASSERT_TRUE(kit::writeFileAtomically(file, testing_support::doublingPlist(80)));

    app.relaunch();
    kit::Settings& settings = app.context().settings();
    EXPECT_FALSE(settings.hasKey("nickname"));
    // Refusing the file must not stop later saving, so this value has to survive one more launch.
    settings.setInteger("launches", 1);
    app.relaunch();
    EXPECT_EQ(app.context().settings().integerForKey("launches"), 1);
}

} // namespace app_context_test
