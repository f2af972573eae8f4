#include "desktop/EngineProcesses.h"

#include "kit/base/ProcessTimes.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace desktop {

namespace {

// What the engine calls its processes: "WebKitNetworkProcess", "WebKitWebProcess".
constexpr const char* EngineNamePrefix = "WebKit";
constexpr const char* NetworkNamePrefix = "WebKitNetworkPr";
constexpr const char* WebNamePrefix = "WebKitWebProces";

struct ProcessStatus {
    EngineProcess process;
    int parent = 0;
};

// /proc/<pid>/stat: "pid (name) state parent ..." with the page faults its 10th to 13th fields, the
// CPU times its 14th and 15th and the start time its 22nd; the name may hold spaces and parentheses,
// so it ends at the last ')'.
std::optional<ProcessStatus> statusOf(int pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line)) {
        return std::nullopt;
    }
    auto open = line.find('(');
    auto close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) {
        return std::nullopt;
    }
    ProcessStatus status;
    status.process.pid = pid;
    status.process.name = line.substr(open + 1, close - open - 1);
    std::istringstream fields(line.substr(close + 1));
    fields >> status.process.state >> status.parent;
    std::string skipped;
    unsigned long long counted = 0;
    for (int field = 5; field <= 21; ++field) {
        if (field == 10 || field == 12 || field == 14 || field == 15) {
            fields >> counted;
            status.process.work += counted;
        } else {
            fields >> skipped;
        }
    }
    fields >> status.process.startTime;
    if (!fields) {
        return std::nullopt;
    }
    return status;
}

bool hasEnded(const EngineProcess& process) {
    return process.state == 'Z' || process.state == 'X';
}

// Every process of the machine that still runs, as /proc tells it now.
std::vector<ProcessStatus> runningProcesses() {
    std::vector<ProcessStatus> running;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        if (auto status = statusOf(std::stoi(name)); status && !hasEnded(status->process)) {
            running.push_back(*status);
        }
    }
    return running;
}

} // namespace

bool EngineProcess::isEngineProcess() const {
    return name.rfind(EngineNamePrefix, 0) == 0;
}

bool EngineProcess::isNetworkProcess() const {
    return name.rfind(NetworkNamePrefix, 0) == 0;
}

bool EngineProcess::isWebProcess() const {
    return name.rfind(WebNamePrefix, 0) == 0;
}

bool EngineProcess::isRunning() const {
    auto now = statusOf(pid);
    return now && now->process.startTime == startTime && !hasEnded(now->process);
}

std::vector<EngineProcess> runningEngineProcesses() {
    std::vector<EngineProcess> engine;
    const int self = static_cast<int>(::getpid());
    for (const auto& status : runningProcesses()) {
        if (status.parent == self && status.process.isEngineProcess()) {
            engine.push_back(status.process);
        }
    }
    return engine;
}

std::vector<EngineProcess> processesUnder(int ancestor) {
    // Followed down from the ancestor through the lists of children the system keeps, rather than
    // through every process of the machine, which may run thousands.
    std::vector<EngineProcess> under;
    for (int pid : kit::processesUnder(ancestor)) {
        if (auto status = statusOf(pid); status && !hasEnded(status->process)) {
            under.push_back(status->process);
        }
    }
    return under;
}

} // namespace desktop
