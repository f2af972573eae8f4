// The tests' stand-in for an engine slow to start: a web process is held only once the engine has
// launched it, counts held only once the system shows it stopped, and one that several holders hold
// goes on only when the last of them lets it go (a test's own holder beside the one of the whole
// program).
#include "HeldWebProcesses.h"
#include "DesktopTestSupport.h"
#include "FakeWebProcess.h"
#include "PageScreens.h"
#include "WebProcesses.h"

#include "BusyCore.h"

#include "union/CheckViewController.h"

#include "kit/services/WebView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace held_web_processes_test {

namespace {

class HeldWebProcessesTest : public desktoptest::LocalServerApp {};

std::vector<desktop::EngineProcess> stoppedWebProcesses() {
    std::vector<desktop::EngineProcess> stopped = desktoptest::webProcessesNow();
    std::erase_if(stopped, [](const desktop::EngineProcess& process) { return process.state != 'T'; });
    return stopped;
}

TEST_F(HeldWebProcessesTest, AProcessIsHeldOnceLaunchedAndUntilTheLastOfItsHoldersLetsItGo) {
    ASSERT_TRUE(launch());
    constexpr auto Stuck = desktoptest::HeldWebProcesses::Playing::StuckEngine;
    desktoptest::HeldWebProcesses longer(2 * desktoptest::MostWaitSeconds, Stuck);
    std::optional<desktoptest::HeldWebProcesses> shorter(std::in_place, 2 * desktoptest::MostWaitSeconds, Stuck);
    auto page = desktoptest::openJoinPage();
    ASSERT_TRUE(page);
    if (!page->webView()->engine()) {
        GTEST_SKIP() << "no web engine in this desktop";
    }
    ASSERT_TRUE(desktoptest::spinUntil([&] { return longer.heldCount() > 0 && shorter->heldCount() > 0; }));

    std::vector<desktop::EngineProcess> held = stoppedWebProcesses();
    ASSERT_FALSE(held.empty());
    for (const auto& process : held) {
        EXPECT_EQ(desktoptest::numberSocketOf(process), std::nullopt)
            << "process " << process.pid << " was stopped before it told the engine its number";
    }

    shorter.reset();
    desktoptest::settle();
    for (const auto& process : held) {
        auto now = desktoptest::webProcessesNow();
        auto same = std::find_if(now.begin(), now.end(), [&](const auto& one) { return one.pid == process.pid; });
        ASSERT_NE(same, now.end());
        EXPECT_EQ(same->state, 'T') << "process " << process.pid << " went on while the other holder held it";
    }
    EXPECT_TRUE(page->isPageLoading());
}

// A process stops only once it runs again: on a loaded machine, a while after it is told to.
TEST(HeldWebProcesses, AProcessCountsHeldOnceTheSystemShowsItStopped) {
    REQUIRE_DISPLAY();
    testing_support::BusyCore busy(3);
    desktoptest::HeldWebProcesses held(2 * desktoptest::MostWaitSeconds,
                                       desktoptest::HeldWebProcesses::Playing::StuckEngine);
    desktoptest::FakeWebProcess process(&busy);
    ASSERT_TRUE(desktoptest::spinUntil([&] {
        if (!busy.spinning()) {
            busy.release(process.pid());
        }
        return held.heldCount() > 0;
    }));
    EXPECT_EQ(process.state(), 'T');
}

} // namespace

} // namespace held_web_processes_test
