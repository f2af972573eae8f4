#include "desktop/EngineProcesses.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace desktop {

namespace {

// What the engine calls its processes: "WebKitNetworkProcess", "WebKitWebProcess".
constexpr const char* EngineNamePrefix = "WebKit";
constexpr const char* NetworkNamePrefix = "WebKitNetworkPr";

struct ProcessStatus {
    EngineProcess process;
    char state = '?';
    int parent = 0;
};

// /proc/<pid>/stat: "pid (name) state parent ..." with the start time its 22nd field; the name may
// hold spaces and parentheses, so it ends at the last ')'.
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
    fields >> status.state >> status.parent;
    std::string skipped;
    // Fields 5 to 21 lie between the parent and the start time.
    for (int field = 5; field <= 21; ++field) {
        fields >> skipped;
    }
    fields >> status.process.startTime;
    if (!fields) {
        return std::nullopt;
    }
    return status;
}

} // namespace

bool EngineProcess::isNetworkProcess() const {
    return name.rfind(NetworkNamePrefix, 0) == 0;
}

bool EngineProcess::isRunning() const {
    auto now = statusOf(pid);
    return now && now->process.startTime == startTime && now->state != 'Z' && now->state != 'X';
}

std::vector<EngineProcess> runningEngineProcesses() {
    std::vector<EngineProcess> running;
    const int self = static_cast<int>(::getpid());
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        auto status = statusOf(std::stoi(name));
        if (status && status->parent == self && status->process.name.rfind(EngineNamePrefix, 0) == 0 &&
            status->state != 'Z' && status->state != 'X') {
            running.push_back(status->process);
        }
    }
    return running;
}

} // namespace desktop
