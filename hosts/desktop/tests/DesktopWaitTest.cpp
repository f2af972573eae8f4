// The window tests' own waits: a wait on a page whose engine stands still fails once its quiet
// spell has passed, names what stood still and keeps what the window showed, whatever the app sends
// on its own clock meanwhile; one on an app kept from running by a loaded machine, or held still by
// a test playing one, only takes longer; the app's own work keeps a wait going, up to its cap.
#include "DesktopTestSupport.h"
#include "FakeWebProcess.h"
#include "HeldWebProcesses.h"
#include "PageScreens.h"

#include "BusyCore.h"

#include "union/CheckViewController.h"

#include "net/state/MMUserInfoManager.h"
#include "net/state/StatUtils.h"

#include "ServerMessages.h"

#include "kit/services/WebView.h"

#include <gmock/gmock.h>

#include <glib.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

namespace desktop_wait_test {

namespace {

using ::testing::HasSubstr;

// Short limits, so that the waits that fail here fail soon.
constexpr kit::WaitLimits Brief{1, 300, 60};

// The app at work in its main loop: each turn spends a few milliseconds of CPU until `seconds` of
// it are spent, or for ever.
class BusyApp {
public:
    explicit BusyApp(double seconds) : m_left(seconds) {
        m_source = g_idle_add(
            [](gpointer self) -> gboolean {
                auto* app = static_cast<BusyApp*>(self);
                testing_support::spendCpu(0.005);
                app->m_left -= 0.005;
                return app->m_left > 0 ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
            },
            this);
    }
    ~BusyApp() {
        if (!done()) {
            g_source_remove(m_source);
        }
    }
    BusyApp(const BusyApp&) = delete;
    BusyApp& operator=(const BusyApp&) = delete;

    bool done() const { return m_left <= 0; }

private:
    double m_left;
    guint m_source = 0;
};

TEST(DesktopWaits, AnAppThatWorksLongerThanTheQuietSpellIsWaitedFor) {
    REQUIRE_DISPLAY();
    BusyApp app(2.5);
    EXPECT_TRUE(desktoptest::spinUntil([&] { return app.done(); }, Brief));
}

TEST(DesktopWaits, AnAppThatWorksForEverMeetsTheCapOfWork) {
    REQUIRE_DISPLAY();
    BusyApp app(1e9);
    auto ended = desktoptest::spinUntil([] { return false; }, kit::WaitLimits{1, 300, 1.5});
    ASSERT_FALSE(ended);
    EXPECT_THAT(ended.message(), HasSubstr("still not there after 1.5 s of work of the app and its processes"));
}

TEST(DesktopWaits, AnAppKeptFromRunningLongerThanTheQuietSpellIsWaitedFor) {
    REQUIRE_DISPLAY();
    testing_support::BusyCore busy(2.5);
    std::atomic<bool> done = false;
    busy.starve([&] {
        busy.spend(0.1);
        done = true;
    });
    EXPECT_TRUE(desktoptest::spinUntil([&] { return done.load(); }, Brief));
}

// What holding a web process plays decides whether a wait counts the time: a slow machine's is
// waited out, a stuck engine's fails the wait once its quiet spell has passed.
TEST(DesktopWaits, AWaitOutlastsAProcessHeldAsASlowMachineButNotOneHeldAsAStuckEngine) {
    REQUIRE_DISPLAY();
    struct Case {
        desktoptest::HeldWebProcesses::Playing playing;
        double heldSeconds;
        bool waitedOut;
    };
    for (const Case& c :
         {Case{desktoptest::HeldWebProcesses::Playing::SlowMachine, 2.5, true},
          Case{desktoptest::HeldWebProcesses::Playing::StuckEngine, 2 * desktoptest::MostWaitSeconds, false}}) {
        desktoptest::HeldWebProcesses held(c.heldSeconds, c.playing);
        desktoptest::FakeWebProcess process;
        ASSERT_TRUE(desktoptest::spinUntil([&] { return held.heldCount() > 0; }));
        auto wentOn = desktoptest::spinUntil([&] { return process.state() != 'T'; }, Brief);
        EXPECT_EQ(static_cast<bool>(wentOn), c.waitedOut) << wentOn.message();
        if (!c.waitedOut) {
            EXPECT_THAT(wentOn.message(), HasSubstr("WebKitWebProces " + std::to_string(process.pid()) + " stopped"));
        }
    }
}

class DesktopWait : public desktoptest::LocalServerApp {
protected:
    size_t statisticsUploads() const {
        auto requests = server().requests();
        return static_cast<size_t>(std::count_if(requests.begin(), requests.end(),
                                                 [](const auto& request) { return request.path == "/pv.php"; }));
    }
};

TEST_F(DesktopWait, OnAPageWhoseWebProcessStandsStillItFailsOnceTheQuietSpellHasPassed) {
    ASSERT_TRUE(launch());
    // The statistics server turns every upload away, so the app sends it again at each tick of its
    // timer for as long as the test runs.
    server().setReply("/pv.php", devserver::replyOf(500, "busy", "text/plain"));
    StatUtils::defStatUtils()->cachePVStatWithPVID("A01");
    MMUserInfoManager::sharedPaser()->storeUserInfo({{"uid", "8"}, {"user_sign", "s8"}, {"isActived", 1}});

    // The page's web process is held still for longer than any wait goes on.
    desktoptest::HeldWebProcesses held(2 * desktoptest::MostWaitSeconds,
                                       desktoptest::HeldWebProcesses::Playing::StuckEngine);
    auto page = desktoptest::openJoinPage();
    ASSERT_TRUE(page);
    if (!page->webView()->engine()) {
        GTEST_SKIP() << "no web engine in this desktop";
    }
    ASSERT_TRUE(desktoptest::spinUntil([&] { return held.heldCount() > 0; }));

    size_t uploadsBefore = statisticsUploads();
    auto loaded = desktoptest::spinUntil([&] { return !page->isPageLoading(); });
    ASSERT_FALSE(loaded) << "the page loaded while its web process was held";
    EXPECT_THAT(loaded.message(), HasSubstr("nothing moved for 15 s")) << "not at the cap";
    EXPECT_THAT(loaded.message(), HasSubstr("a page on its way from " + server().baseUrl()));
    EXPECT_THAT(loaded.message(), HasSubstr("stopped"));
    // What the window showed then is kept, and named.
    const std::string message = loaded.message();
    const std::string showed = "; the window showed ";
    auto named = message.find(showed);
    ASSERT_NE(named, std::string::npos) << message;
    std::filesystem::path picture = message.substr(named + showed.size());
    EXPECT_EQ(picture.extension(), ".png");
    EXPECT_GT(std::filesystem::file_size(picture), 0u);
    std::filesystem::remove(picture);
    EXPECT_GT(statisticsUploads(), uploadsBefore) << "the app went on sending its statistics while the wait went on";
}

} // namespace

} // namespace desktop_wait_test
