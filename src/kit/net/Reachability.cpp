/*
 * Finds out which kind of network carries the default route by reading the kernel's routing table
 * and interface folders, and tells one handler when that changes. Starting the watch puts two
 * tasks on the loop, a first report and a repeating poll; both end in check, which probes,
 * compares with the kept status and calls the handler. A test override takes the place of the
 * probe, so it travels the same path as a real change.
 */
#include "kit/net/Reachability.h"

#include "kit/base/AppContext.h"
#include "kit/base/Files.h"

#include <sstream>
#include <utility>

namespace kit {

namespace {

int statusOfInterface(const std::filesystem::path& interfacesFolder, const std::string& name) {
    // With an error code the lookup does not throw; a folder that cannot be examined counts as not
    // wireless.
    std::error_code error;
    if (std::filesystem::exists(interfacesFolder / name / "wireless", error)) {
        return NetworkStatus::WiFi;
    }
    if (auto uevent = readFile(interfacesFolder / name / "uevent")) {
        if (uevent->find("DEVTYPE=wwan") != std::string::npos) {
            return NetworkStatus::Cellular;
        }
    }
    return NetworkStatus::WiFi; // wired: fast and unmetered, like Wi-Fi for the app
}

bool interfaceIsUp(const std::filesystem::path& interfacesFolder, const std::string& name) {
    // Matched by prefix below, as the kernel ends the word with a newline; "down" rules the
    // interface out.
    auto state = readFile(interfacesFolder / name / "operstate");
    if (!state) {
        return true; // no such information: the route alone decides
    }
    // "unknown" is what tunnels and some virtual devices report while they carry traffic.
    return state->rfind("up", 0) == 0 || state->rfind("unknown", 0) == 0;
}

} // namespace

Reachability::Reachability(RunLoop& loop, std::filesystem::path routeFile, std::filesystem::path interfacesFolder)
    : m_loop(loop), m_routeFile(std::move(routeFile)), m_interfacesFolder(std::move(interfacesFolder)) {}

// The loop's tasks hold a bare `this`, so they must be cancelled before the object goes.
Reachability::~Reachability() {
    stopMonitoring();
}

std::shared_ptr<Reachability> Reachability::shared() {
    auto& context = AppContext::current();
    return context.shared<Reachability>([&] { return std::make_shared<Reachability>(context.loop()); });
}

int Reachability::systemStatus(const std::filesystem::path& routeFile, const std::filesystem::path& interfacesFolder) {
    auto table = readFile(routeFile);
    if (!table) {
        return NetworkStatus::NotReachable;
    }
    std::istringstream lines(*table);
    std::string line;
    std::getline(lines, line); // column titles
    // The constants rise from NotReachable through Cellular to WiFi, so the larger wins: routes
    // over a modem (1) and a wireless card (2) give 2.
    int best = NetworkStatus::NotReachable;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name, destination, gateway, flags, refCount, use, metric, mask;
        if (!(fields >> name >> destination >> gateway >> flags >> refCount >> use >> metric >> mask)) {
            continue;
        }
        unsigned long flagBits = std::strtoul(flags.c_str(), nullptr, 16);
        bool isUp = (flagBits & 0x1) != 0;
        bool isDefault = destination == "00000000" && mask == "00000000";
        if (!isUp || !isDefault || name == "lo" || !interfaceIsUp(interfacesFolder, name)) {
            continue;
        }
        // Wi-Fi (or wired) wins over cellular, as a phone prefers it.
        best = std::max(best, statusOfInterface(interfacesFolder, name));
    }
    return best;
}

void Reachability::startMonitoring() {
    stopMonitoring();
    m_monitoring = true;
    m_status = NetworkStatus::Unknown;
    m_firstReport = m_loop.schedule(0, [this] {
        // Cleared before the check, since the handler may stop or restart the watch; clearing
        // afterwards would lose the new task's id.
        m_firstReport = 0;
        check(true);
    });
    m_pollTimer = m_loop.scheduleRepeating(PollInterval, [this] { check(false); });
}

// Harmless when nothing runs. The last status and the handler are kept.
void Reachability::stopMonitoring() {
    if (m_firstReport) {
        m_loop.cancel(m_firstReport);
        m_firstReport = 0;
    }
    for (LoopTaskId* timer : {&m_pollTimer, &m_pendingCheck}) {
        if (*timer) {
            m_loop.cancel(*timer);
            *timer = 0;
        }
    }
    m_monitoring = false;
}

bool Reachability::isMonitoring() const {
    return m_monitoring;
}

void Reachability::setChangeHandler(std::function<void(int)> handler) {
    m_handler = std::move(handler);
}

int Reachability::currentStatus() const {
    return m_status;
}

int Reachability::probeNow() const {
    return m_override ? *m_override : systemStatus(m_routeFile, m_interfacesFolder);
}

int Reachability::dataNetworkTypeFor(int status) {
    switch (status) {
    case NetworkStatus::WiFi:
        return DataNetworkType::WiFi;
    case NetworkStatus::Cellular:
        return DataNetworkType::Cellular;
    default:
        return DataNetworkType::None;
    }
}

int Reachability::dataNetworkType() const {
    // Goods cells ask at every fill: reading the routing table each time cost a big-picture list
    // most of its scrolling time. A test's override stands for the system at once, as it is free.
    if (m_monitoring && m_status != NetworkStatus::Unknown && !m_override) {
        return dataNetworkTypeFor(m_status);
    }
    return dataNetworkTypeFor(probeNow());
}

void Reachability::setStatusForTesting(std::optional<int> status) {
    m_override = status;
    // A first report still to come will pick the override up itself. Calls made before the check
    // runs share it: Cellular, then WiFi, reports only WiFi.
    if (m_monitoring && !m_firstReport && !m_pendingCheck) {
        m_pendingCheck = m_loop.schedule(0, [this] {
            m_pendingCheck = 0;
            check(false);
        });
    }
}

void Reachability::check(bool alwaysReport) {
    int status = probeNow();
    if (!alwaysReport && status == m_status) {
        return;
    }
    // Stored before the handler runs, so that currentStatus already gives it the reported state.
    m_status = status;
    if (m_handler) {
        auto handler = m_handler; // the handler may replace itself
        handler(status);
    }
}

} // namespace kit
