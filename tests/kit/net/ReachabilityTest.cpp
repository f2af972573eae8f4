/*
 * Tests how kit::Reachability works out the network state and reports it. The first two tests
 * write a fake routing table and interface folder to a temporary place and point the code at them;
 * the last sets the state by hand through setStatusForTesting. A manual clock and a run loop
 * driven by the test decide when the watch polls, so a test changes the system first, then turns
 * the loop, then looks at what was reported. Reports arrive as plain numbers: 2 for Wi-Fi, 1 for
 * cellular, 0 for not reachable.
 */
#include "TempFolder.h"

#include "kit/base/Clock.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/net/Reachability.h"

#include <gtest/gtest.h>

namespace reachability_test {

namespace {

// A routing table and interface folder in the kernel's layout.
struct FakeSystem {
    // Must stay the first member: the two paths below are built from temp.path() while the struct
    // is being initialised.
    testing_support::TempFolder temp;
    std::filesystem::path route = temp.path() / "route";
    std::filesystem::path interfaces = temp.path() / "net";

    // The kind shows in the files as a "wireless" folder for Wi-Fi or DEVTYPE=wwan in uevent for a
    // modem. Any other kind, such as "wired", leaves neither mark.
    void addInterface(const std::string& name, const std::string& kind, const std::string& state = "up") {
        kit::writeFileAtomically(interfaces / name / "operstate", state + "\n");
        kit::writeFileAtomically(interfaces / name / "uevent", kind == "wwan" ? "DEVTYPE=wwan\n" : "INTERFACE=x\n");
        if (kind == "wireless") {
            kit::makePrivateFolder(interfaces / name / "wireless");
        }
    }
    // Replaces the whole table. With no rows the header line still stands, so an empty table is a
    // different case from a missing file.
    void setRoutes(const std::vector<std::string>& rows) {
        std::string table = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
        for (const auto& row : rows) {
            table += row + "\n";
        }
        kit::writeFileAtomically(route, table);
    }
    // A zero destination with a zero mask matches every address, which is what makes a route the
    // default one. Flags 0003 are 0001 (up) plus 0002 (through a gateway).
    static std::string defaultRoute(const std::string& name) {
        return name + "\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0";
    }
    // The numbers are hex with the low byte first, so mask 00FFFFFF covers the first three bytes
    // of an address. The route is up (0001) but has a destination of its own and no gateway, so it
    // must not count as a way out.
    static std::string localRoute(const std::string& name) {
        return name + "\t0001A8C0\t00000000\t0001\t0\t0\t600\t00FFFFFF\t0\t0\t0";
    }
};

TEST(Reachability, SystemStateComesFromTheInterfacesWithADefaultRoute) {
    struct Case {
        std::vector<std::string> routes;
        int expected;
        const char* what;
    };
    // The interfaces stay the same for all cases and just the table changes, so an interface that
    // is up but has no default route must not affect the result.
    FakeSystem system;
    system.addInterface("wlan0", "wireless");
    system.addInterface("eth0", "wired");
    system.addInterface("wwan0", "wwan");
    system.addInterface("eth1", "wired", "down");
    for (const Case& c : std::vector<Case>{
             {{FakeSystem::defaultRoute("wlan0")}, kit::NetworkStatus::WiFi, "wireless"},
             {{FakeSystem::defaultRoute("eth0")}, kit::NetworkStatus::WiFi, "wired counts as Wi-Fi"},
             {{FakeSystem::defaultRoute("wwan0")}, kit::NetworkStatus::Cellular, "modem"},
             {{FakeSystem::defaultRoute("wwan0"), FakeSystem::defaultRoute("wlan0")},
              kit::NetworkStatus::WiFi,
              "Wi-Fi preferred over cellular"},
             {{FakeSystem::localRoute("eth0")}, kit::NetworkStatus::NotReachable, "no default route"},
             {{FakeSystem::defaultRoute("eth1")}, kit::NetworkStatus::NotReachable, "interface down"},
             {{}, kit::NetworkStatus::NotReachable, "empty table"},
         }) {
        system.setRoutes(c.routes);
        EXPECT_EQ(kit::Reachability::systemStatus(system.route, system.interfaces), c.expected) << c.what;
    }
    // A table that cannot be found gives the same answer as one without routes.
    EXPECT_EQ(kit::Reachability::systemStatus(system.temp.path() / "missing", system.interfaces),
              kit::NetworkStatus::NotReachable);
}

// What the status bar shows follows the system as the watch sees it: a change is shown from the
// poll that finds it on, and the routing table is not read at each question in between. Without a
// watch every question reads the system.
TEST(Reachability, StatusBarFollowsTheChangesTheWatchFinds) {
    FakeSystem system;
    system.addInterface("wlan0", "wireless");
    system.addInterface("wwan0", "wwan");
    system.setRoutes({FakeSystem::defaultRoute("wlan0")});
    // Time stands still until the test advances it, so a poll comes due where the test says and
    // not in between.
    auto clock = std::make_shared<kit::ManualClock>();
    kit::RunLoop loop{clock};
    kit::Reachability reachability(loop, system.route, system.interfaces);
    std::vector<int> reports;
    reachability.setChangeHandler([&](int status) { reports.push_back(status); });
    EXPECT_EQ(reachability.dataNetworkType(), kit::DataNetworkType::WiFi) << "not watching: the system is read";

    reachability.startMonitoring();
    EXPECT_EQ(reachability.dataNetworkType(), kit::DataNetworkType::WiFi) << "before the first report";
    // Lets the watch deliver its first report, the 2 that heads the list checked below, before the
    // routes start to change.
    loop.runOnce();
    struct Step {
        std::vector<std::string> routes;
        int shown;
        int reported;
    };
    // Each step differs from the state before it (Wi-Fi, cellular, none, Wi-Fi), so each poll has
    // a change to report.
    for (const Step& step : {Step{{FakeSystem::defaultRoute("wwan0")}, kit::DataNetworkType::Cellular, 1},
                             Step{{}, kit::DataNetworkType::None, 0},
                             Step{{FakeSystem::defaultRoute("wlan0")}, kit::DataNetworkType::WiFi, 2}}) {
        system.setRoutes(step.routes);
        loop.advance(kit::Reachability::PollInterval);
        EXPECT_EQ(reachability.dataNetworkType(), step.shown);
        EXPECT_EQ(reports.back(), step.reported);
    }
    // One first report and one for each of the three steps, with no repeats in between.
    EXPECT_EQ(reports, (std::vector<int>{2, 1, 0, 2}));

    // Once the table is gone the watch's state is what is shown, until its next poll.
    kit::removePath(system.route);
    EXPECT_EQ(reachability.dataNetworkType(), kit::DataNetworkType::WiFi) << "the routing table is not read again";
    loop.advance(kit::Reachability::PollInterval);
    EXPECT_EQ(reachability.dataNetworkType(), kit::DataNetworkType::None);

    // Stopping comes before the table is written again: no poll follows, so cellular can be shown
    // just by reading the system at the question.
    reachability.stopMonitoring();
    system.setRoutes({FakeSystem::defaultRoute("wwan0")});
    EXPECT_EQ(reachability.dataNetworkType(), kit::DataNetworkType::Cellular) << "stopped: the system is read";
}

// The state is set before the start, yet currentStatus stays Unknown until the loop has run:
// starting alone reports nothing.
TEST(Reachability, ReportsTheFirstStateAfterAStartThenOnlyChanges) {
    auto clock = std::make_shared<kit::ManualClock>();
    kit::RunLoop loop{clock};
    kit::Reachability reachability(loop);
    std::vector<int> reports;
    reachability.setChangeHandler([&](int status) { reports.push_back(status); });
    reachability.setStatusForTesting(kit::NetworkStatus::WiFi);

    reachability.startMonitoring();
    EXPECT_EQ(reachability.currentStatus(), kit::NetworkStatus::Unknown);
    loop.runOnce();
    EXPECT_EQ(reports, (std::vector<int>{2}));

    reachability.setStatusForTesting(kit::NetworkStatus::WiFi);
    loop.advance(10);
    EXPECT_EQ(reports, (std::vector<int>{2})) << "an unchanged state is not reported again";

    // The loop runs after each change, so the short loss of the network is seen as a report of its
    // own: 0, then 1.
    reachability.setStatusForTesting(kit::NetworkStatus::NotReachable);
    loop.runOnce();
    reachability.setStatusForTesting(kit::NetworkStatus::Cellular);
    loop.runOnce();
    EXPECT_EQ(reports, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(reachability.currentStatus(), kit::NetworkStatus::Cellular);
    EXPECT_EQ(reachability.dataNetworkType(), kit::DataNetworkType::Cellular);

    // A restart forgets the state and reports again, even an unchanged one.
    reachability.startMonitoring();
    EXPECT_EQ(reachability.currentStatus(), kit::NetworkStatus::Unknown);
    loop.runOnce();
    EXPECT_EQ(reports, (std::vector<int>{2, 0, 1, 1}));

    reachability.stopMonitoring();
    reachability.setStatusForTesting(kit::NetworkStatus::WiFi);
    // Time passes as it did while watching, but the list must keep its four entries although the
    // state went from cellular to Wi-Fi.
    loop.advance(10);
    EXPECT_EQ(reports.size(), 4u);
    EXPECT_EQ(reachability.dataNetworkType(), kit::DataNetworkType::WiFi) << "the status bar follows the system";
}

} // namespace

} // namespace reachability_test
