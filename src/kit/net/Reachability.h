#pragma once
// Whether a data network is up, and of which kind, for the app's network notifier (the no-network
// tip, reloading lists when the network comes back, the data-saving offer on cellular networks).
//
// On Linux the state comes from the interfaces that carry a default route (/proc/net/route):
// a wireless one (/sys/class/net/<if>/wireless) is Wi-Fi, a WWAN modem (DEVTYPE=wwan) is cellular,
// and a wired one also counts as Wi-Fi: for the app a wired desktop is a fast, unmetered network,
// which is what "Wi-Fi" means to it (big pictures, no data-saving offer). The state is re-checked
// every few seconds on a loop timer while monitoring. Tests set the state with setStatusForTesting.

#include "kit/base/RunLoop.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace kit {

namespace NetworkStatus {
constexpr int Unknown = -1;
constexpr int NotReachable = 0;
constexpr int Cellular = 1;
constexpr int WiFi = 2;
} // namespace NetworkStatus

// The data-network type the status bar shows.
namespace DataNetworkType {
constexpr int None = 0;
constexpr int Cellular = 3;
constexpr int WiFi = 5;
} // namespace DataNetworkType

class Reachability {
public:
    static constexpr double PollInterval = 2.0;

    // The system's state is read from these files (tests give a routing table of their own).
    explicit Reachability(RunLoop& loop, std::filesystem::path routeFile = "/proc/net/route",
                          std::filesystem::path interfacesFolder = "/sys/class/net");
    ~Reachability();
    Reachability(const Reachability&) = delete;
    Reachability& operator=(const Reachability&) = delete;

    // The running app's monitor (not started until someone starts it).
    static std::shared_ptr<Reachability> shared();

    // Sets the state to Unknown and starts watching: the first report follows on the loop (always,
    // even when unchanged), later ones whenever the state changes. Restarting reports again.
    void startMonitoring();
    void stopMonitoring();
    bool isMonitoring() const;

    // Called on the loop with every report. Replaces an earlier handler.
    void setChangeHandler(std::function<void(int status)> handler);

    // The last reported state; Unknown before the first report after a start.
    int currentStatus() const;
    // The state of the network right now (probed, or the test override), whether monitoring or not.
    int probeNow() const;
    // What the status bar shows now: DataNetworkType::None, WiFi or Cellular. While monitoring it is
    // the state the watch keeps (as the status bar, at most a poll behind the system), so that
    // asking costs nothing; otherwise, and before the first report, the system is probed.
    int dataNetworkType() const;
    static int dataNetworkTypeFor(int status);

    // Replaces the system's answer (nullopt: back to the system). While monitoring, a different
    // state is reported on the loop as a real change would be.
    void setStatusForTesting(std::optional<int> status);

    // The system's state from a routing table in /proc/net/route form and a /sys/class/net folder.
    static int systemStatus(const std::filesystem::path& routeFile = "/proc/net/route",
                            const std::filesystem::path& interfacesFolder = "/sys/class/net");

private:
    void check(bool alwaysReport);

    RunLoop& m_loop;
    std::filesystem::path m_routeFile;
    std::filesystem::path m_interfacesFolder;
    std::function<void(int)> m_handler;
    std::optional<int> m_override;
    int m_status = NetworkStatus::Unknown;
    LoopTaskId m_pollTimer = 0;
    LoopTaskId m_firstReport = 0;
    LoopTaskId m_pendingCheck = 0;
    bool m_monitoring = false;
};

} // namespace kit
