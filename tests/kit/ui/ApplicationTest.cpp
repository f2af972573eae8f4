// The app's lifecycle as the phone runs it: launch, home button and back, closing the app and
// launching it again on the same home folder, memory warnings, URLs from other apps, exit.
#include "headless/Host.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace application_test {

using namespace kit::ui;

namespace {

using Log = std::vector<std::string>;

// The switch has no default. The last return serves a value outside the listed states, so the
// function gives a string in every case.
const char* stateName(ApplicationState state) {
    switch (state) {
    case ApplicationState::Active:
        return "active";
    case ApplicationState::Inactive:
        return "inactive";
    case ApplicationState::Background:
        return "background";
    }
    return "?";
}

// Writes each lifecycle call to a log together with the state the application reports at that
// moment, so one list of strings checks both the order of calls and when the state changes.
class LifecycleDelegate : public ApplicationDelegate {
public:
    // The log is shared with the fixture and not owned by the delegate alone, so entries survive
    // when a relaunch replaces the delegate.
    explicit LifecycleDelegate(std::shared_ptr<Log> log) : m_log(std::move(log)) {}
    bool didFinishLaunching(Application& app, const kit::Value& options) override {
        record(app, "didFinishLaunching");
        auto& settings = kit::AppContext::current().settings();
        // Counts launches in the persistent settings. A missing key has to read as 0 for two
        // launches to end at 2.
        settings.setInteger("launches", settings.integerForKey("launches") + 1);
        launchOptions = options;
        return true;
    }
    void willResignActive(Application& app) override { record(app, "willResignActive"); }
    void didEnterBackground(Application& app) override { record(app, "didEnterBackground"); }
    void willEnterForeground(Application& app) override { record(app, "willEnterForeground"); }
    void didBecomeActive(Application& app) override { record(app, "didBecomeActive"); }
    void willTerminate(Application& app) override { record(app, "willTerminate"); }
    void didReceiveMemoryWarning(Application& app) override { record(app, "didReceiveMemoryWarning"); }
    // Only this form of the URL call is overridden here. The log therefore shows whether the
    // application falls back to it when a URL arrives with its source app.
    bool handleOpenURL(Application& app, const std::string& url) override {
        record(app, "handleOpenURL " + url);
        return true;
    }

    kit::Value launchOptions;

private:
    void record(Application& app, const std::string& what) {
        // The state is read during the call, so "willResignActive (active)" means the application
        // had not yet left the active state when it told the delegate.
        m_log->push_back(what + " (" + stateName(app.state()) + ")");
    }
    std::shared_ptr<Log> m_log;
};

class ApplicationTest : public ::testing::Test {
protected:
    // The factory reads log each time the host needs a delegate. Since log is declared before
    // host, it is built first and destroyed last, and is there for any call the host makes during
    // its own lifetime.
    ApplicationTest()
        : log(std::make_shared<Log>()), host([this] { return std::make_shared<LifecycleDelegate>(log); }) {}
    // Hands over the entries and leaves the log empty, so each check sees only what happened since
    // the previous one.
    Log takeLog() { return std::exchange(*log, {}); }

    std::shared_ptr<Log> log;
    headless::Host host;
};

TEST_F(ApplicationTest, TheDelegateHearsTheLifecycleInOrder) {
    ASSERT_TRUE(host.launch());
    EXPECT_EQ(takeLog(), (Log{"didFinishLaunching (inactive)", "didBecomeActive (active)"}));

    host.sendToBackground();
    EXPECT_EQ(takeLog(), (Log{"willResignActive (active)", "didEnterBackground (background)"}));
    EXPECT_EQ(host.application().state(), ApplicationState::Background);
    // The application is already in the background, so this repeated step must add no entries.
    host.sendToBackground();
    EXPECT_EQ(takeLog(), Log{}) << "a step that does not apply does nothing";

    host.bringToForeground();
    EXPECT_EQ(takeLog(), (Log{"willEnterForeground (background)", "didBecomeActive (active)"}));

    // Becomes inactive without entering the background, as the log shows: resigning and becoming
    // active form a pair of their own, with no background or foreground call between them.
    host.application().resignActive();
    EXPECT_EQ(host.application().state(), ApplicationState::Inactive);
    host.application().becomeActive();
    EXPECT_EQ(takeLog(), (Log{"willResignActive (active)", "didBecomeActive (active)"}));

    host.terminate();
    EXPECT_EQ(takeLog(), Log{"willTerminate (active)"});
}

TEST_F(ApplicationTest, ARelaunchOnTheSameHomeKeepsTheSettings) {
    host.launch();
    host.relaunch();
    // Asks for the current context again after the relaunch, so the number comes from the settings
    // the second launch is using.
    EXPECT_EQ(kit::AppContext::current().settings().integerForKey("launches"), 2);
    // The relaunch ends the first run straight from the active state, without a background step,
    // and then goes through a full launch. Both runs appear here because their delegates write to
    // the same log.
    EXPECT_EQ(takeLog(), (Log{"didFinishLaunching (inactive)", "didBecomeActive (active)", "willTerminate (active)",
                              "didFinishLaunching (inactive)", "didBecomeActive (active)"}));
}

TEST_F(ApplicationTest, LaunchOptionsMemoryWarningsAndURLsReachTheDelegate) {
    host.launch(kit::Value{{LaunchOptionsLocalNotificationKey, {{"userInfo", {{"task", 1}}}}}});
    // The cast is unchecked. It holds because the fixture's factory makes nothing but this
    // delegate type.
    auto delegate = std::static_pointer_cast<LifecycleDelegate>(host.delegate());
    EXPECT_EQ(delegate->launchOptions[LaunchOptionsLocalNotificationKey]["userInfo"]["task"], 1);
    // Throws away the launch entries, so the check below sees only the warning and the URL.
    takeLog();

    host.memoryWarning();
    EXPECT_TRUE(host.application().openIncomingURL("wb8047395168://response", "com.example.weibo"));
    EXPECT_EQ(takeLog(), (Log{"didReceiveMemoryWarning (active)", "handleOpenURL wb8047395168://response (active)"}))
        << "a delegate without the newer URL call gets the older one";
}

TEST_F(ApplicationTest, BadgeStatusBarURLOpenerAndExit) {
    host.launch();
    auto& app = host.application();
    app.setApplicationIconBadgeNumber(3);
    app.setStatusBarStyle(StatusBarStyle::LightContent);
    app.setStatusBarHidden(true);
    EXPECT_EQ(app.applicationIconBadgeNumber(), 3);
    EXPECT_EQ(app.statusBarStyle(), StatusBarStyle::LightContent);
    // With the status bar hidden, the application frame has to start at the very top of the
    // screen.
    EXPECT_EQ(kit::ui::Screen::current().applicationFrame().y(), 0);

    EXPECT_FALSE(app.openURL("taobao://item")) << "nothing opens without an opener";
    struct Opener : URLOpener {
        bool canOpenURL(const std::string& url) override { return url.rfind("http", 0) == 0; }
        bool openURL(const std::string& url) override {
            // Records the URL before deciding on it, so a refused one would show in the list as
            // well. Asking canOpenURL leaves no entry, which is why the list ends with a single
            // URL.
            opened.push_back(url);
            return canOpenURL(url);
        }
        std::vector<std::string> opened;
    };
    auto opener = std::make_shared<Opener>();
    app.setURLOpener(opener);
    EXPECT_TRUE(app.openURL("https://example.com/a"));
    EXPECT_FALSE(app.canOpenURL("weixin://"));
    EXPECT_EQ(opener->opened, Log{"https://example.com/a"});

    app.exit(0);
    EXPECT_EQ(host.exitStatus(), 0);
}

} // namespace

} // namespace application_test
