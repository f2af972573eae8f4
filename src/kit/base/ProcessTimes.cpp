#include "kit/base/ProcessTimes.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

namespace kit {

namespace {

// A file of /proc whole (they are short, and read at once so that their numbers agree).
bool readProcFile(const std::string& path, std::string& text) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    text.clear();
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return true;
}

// The numbered entries of a folder of /proc: processes, or the threads of one.
std::vector<int> numberedEntries(const std::string& folder) {
    std::vector<int> numbers;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        return numbers;
    }
    while (dirent* entry = ::readdir(dir)) {
        char* end = nullptr;
        long number = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && number > 0) {
            numbers.push_back(static_cast<int>(number));
        }
    }
    ::closedir(dir);
    return numbers;
}

// The state and the parent of a process or thread from its stat line: "pid (name) state parent ...",
// where the name may hold spaces and parentheses, so that it ends at the last ')'.
bool stateAndParent(const std::string& stat, char& state, int& parent) {
    auto close = stat.rfind(')');
    if (close == std::string::npos || close + 4 > stat.size()) {
        return false;
    }
    state = stat[close + 2];
    parent = std::atoi(stat.c_str() + close + 4);
    return true;
}

// Every process's parent, for a system that does not list children.
std::vector<int> processesUnderByParents(int ancestor) {
    std::map<int, std::vector<int>> children;
    std::string stat;
    for (int pid : numberedEntries("/proc")) {
        char state = 0;
        int parent = 0;
        if (readProcFile("/proc/" + std::to_string(pid) + "/stat", stat) && stateAndParent(stat, state, parent)) {
            children[parent].push_back(pid);
        }
    }
    std::vector<int> under;
    std::vector<int> parents = {ancestor};
    while (!parents.empty()) {
        int parent = parents.back();
        parents.pop_back();
        for (int child : children[parent]) {
            if (std::find(under.begin(), under.end(), child) == under.end() && child != ancestor) {
                under.push_back(child);
                parents.push_back(child);
            }
        }
    }
    return under;
}

} // namespace

std::vector<ThreadTimes> threadTimesOf(int pid) {
    std::vector<ThreadTimes> threads;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task/";
    std::string text;
    for (int tid : numberedEntries(tasks)) {
        const std::string folder = tasks + std::to_string(tid);
        ThreadTimes times;
        times.tid = tid;
        // "<time on a CPU> <time waiting for one> <spells on a CPU>", in nanoseconds.
        if (!readProcFile(folder + "/schedstat", text)) {
            continue;
        }
        char* end = nullptr;
        times.onCpu = std::strtoull(text.c_str(), &end, 10);
        times.waited = std::strtoull(end, nullptr, 10);
        char state = 0;
        int parent = 0;
        if (readProcFile(folder + "/stat", text) && stateAndParent(text, state, parent)) {
            times.runnable = state == 'R';
        }
        threads.push_back(times);
    }
    return threads;
}

std::vector<int> processesUnder(int ancestor) {
    // Each thread lists the children it started; a system without those lists is searched whole.
    const std::string probe = "/proc/" + std::to_string(ancestor) + "/task/" + std::to_string(ancestor) + "/children";
    if (::access(probe.c_str(), R_OK) != 0) {
        return processesUnderByParents(ancestor);
    }
    std::vector<int> under;
    std::vector<int> parents = {ancestor};
    std::string text;
    while (!parents.empty()) {
        int parent = parents.back();
        parents.pop_back();
        const std::string tasks = "/proc/" + std::to_string(parent) + "/task/";
        for (int tid : numberedEntries(tasks)) {
            if (!readProcFile(tasks + std::to_string(tid) + "/children", text)) {
                continue;
            }
            const char* at = text.c_str();
            for (char* end = nullptr;; at = end) {
                long child = std::strtol(at, &end, 10);
                if (end == at) {
                    break;
                }
                if (std::find(under.begin(), under.end(), static_cast<int>(child)) == under.end()) {
                    under.push_back(static_cast<int>(child));
                    parents.push_back(static_cast<int>(child));
                }
            }
        }
    }
    return under;
}

int currentThreadId() {
    return static_cast<int>(::syscall(SYS_gettid));
}

} // namespace kit
