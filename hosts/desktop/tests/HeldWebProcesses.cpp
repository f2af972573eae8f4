#include "HeldWebProcesses.h"

#include "WebProcesses.h"

#include "desktop/EngineProcesses.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <utility>
#include <vector>

namespace desktoptest {

namespace {

using Clock = std::chrono::steady_clock;

// How often the thread looks for new web processes.
constexpr auto LookEvery = std::chrono::milliseconds(5);

// A process is told from a later one of its number by its start time.
using Identity = std::pair<int, unsigned long long>;

struct Held {
    desktop::EngineProcess process;
    Clock::time_point until;
};

Identity identityOf(const desktop::EngineProcess& process) {
    return {process.pid, process.startTime};
}

void letGo(const Held& held) {
    if (held.process.isRunning()) {
        ::kill(held.process.pid, SIGCONT);
    }
}

} // namespace

HeldWebProcesses::HeldWebProcesses(double seconds) {
    m_thread = std::thread([this, seconds] { watch(seconds); });
}

HeldWebProcesses::~HeldWebProcesses() {
    m_stop = true;
    m_thread.join();
}

void HeldWebProcesses::watch(double seconds) {
    const auto holdFor = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::vector<Identity> seen;
    std::ranges::transform(webProcessesNow(), std::back_inserter(seen), identityOf);
    std::vector<Held> held;
    while (!m_stop) {
        for (const auto& process : webProcessesNow()) {
            Identity identity = identityOf(process);
            if (std::find(seen.begin(), seen.end(), identity) != seen.end()) {
                continue;
            }
            seen.push_back(identity);
            if (::kill(process.pid, SIGSTOP) == 0) {
                held.push_back({process, Clock::now() + holdFor});
                ++m_held;
            }
        }
        auto now = Clock::now();
        std::erase_if(held, [now](const Held& one) {
            if (now < one.until) {
                return false;
            }
            letGo(one);
            return true;
        });
        std::this_thread::sleep_for(LookEvery);
    }
    std::for_each(held.begin(), held.end(), letGo);
}

} // namespace desktoptest
