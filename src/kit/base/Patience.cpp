#include "kit/base/Patience.h"

#include "kit/base/ProcessTimes.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <set>

namespace kit {

namespace {

constexpr double NsPerSecond = 1e9;

// The holds and bystanders of the whole program: whoever holds or stands by says so once, and every
// wait hears it.
struct Sayings {
    std::mutex mutex;
    int holds = 0;
    std::chrono::steady_clock::time_point heldSince;
    double heldBefore = 0;
    std::set<int> bystanders;

    static Sayings& shared() {
        static Sayings sayings;
        return sayings;
    }

    // The time, since the program began, during which at least one hold lived.
    double heldSeconds() {
        std::lock_guard lock(mutex);
        double held = heldBefore;
        if (holds > 0) {
            held += std::chrono::duration<double>(std::chrono::steady_clock::now() - heldSince).count();
        }
        return held;
    }

    bool isBystander(int tid) {
        std::lock_guard lock(mutex);
        return bystanders.count(tid) != 0;
    }
};

double threadCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / NsPerSecond;
}

} // namespace

Patience::Hold::Hold() {
    Sayings& sayings = Sayings::shared();
    std::lock_guard lock(sayings.mutex);
    if (sayings.holds++ == 0) {
        sayings.heldSince = std::chrono::steady_clock::now();
    }
}

Patience::Hold::~Hold() {
    Sayings& sayings = Sayings::shared();
    std::lock_guard lock(sayings.mutex);
    if (--sayings.holds == 0) {
        sayings.heldBefore +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - sayings.heldSince).count();
    }
}

Patience::Bystander::Bystander() : m_thread(currentThreadId()) {
    Sayings& sayings = Sayings::shared();
    std::lock_guard lock(sayings.mutex);
    sayings.bystanders.insert(m_thread);
}

Patience::Bystander::~Bystander() {
    Sayings& sayings = Sayings::shared();
    std::lock_guard lock(sayings.mutex);
    sayings.bystanders.erase(m_thread);
}

// The threads are first read once a wait goes on past its first look: most waits end before it, and
// reading every thread's times costs more than a short wait (a request to a local server) takes.
Patience::Patience(std::function<std::vector<int>()> others)
    : m_others(std::move(others)), m_caller(currentThreadId()), m_lastLook(SteadyClock::now()),
      m_heldBefore(Sayings::shared().heldSeconds()) {}

void Patience::turn(const std::function<void()>& once) {
    if (m_threadsRead == ThreadsRead::AtNextTurn) {
        m_threadsRead = ThreadsRead::Yes;
        readThreads(0, true);
    }
    double before = threadCpuSeconds();
    once();
    double spent = threadCpuSeconds() - before;
    m_programWork += spent;
    m_work += spent;
}

double Patience::sinceLook() const {
    return std::chrono::duration<double>(SteadyClock::now() - m_lastLook).count();
}

void Patience::look() {
    auto now = SteadyClock::now();
    double sinceLook = std::chrono::duration<double>(now - m_lastLook).count();
    m_lastLook = now;
    double heldNow = Sayings::shared().heldSeconds();
    double held = heldNow - m_heldBefore;
    m_heldBefore = heldNow;
    m_onClock += sinceLook;
    if (m_threadsRead != ThreadsRead::Yes) {
        // What the threads waited before is not known: of that time, no more than a look's worth
        // counts, so a first turn that a starved machine stretched takes nothing from the wait. They
        // are read at the next turn, if the wait goes on: one that ends here (its limit shorter than a
        // look) reads none.
        m_threadsRead = ThreadsRead::AtNextTurn;
        m_had += std::min(sinceLook, LookSeconds);
        return;
    }
    double waited =
        static_cast<double>(readThreads(static_cast<uint64_t>(sinceLook * NsPerSecond), false)) / NsPerSecond;
    // Threads that wait side by side wait the same time once; one that waits after another adds to
    // it, which looks ten times a second tell apart well enough.
    m_had += sinceLook - std::min(sinceLook, std::max(waited, held));
}

uint64_t Patience::readThreads(uint64_t sinceLookNs, bool first) {
    Sayings& sayings = Sayings::shared();
    std::map<int, Seen> seen;
    uint64_t longest = 0;
    // What the thread did since the last look: its time on a CPU in nanoseconds.
    auto take = [&](const ThreadTimes& times) -> uint64_t {
        if (sayings.isBystander(times.tid)) {
            return 0;
        }
        auto found = m_seen.find(times.tid);
        // A thread met for the first time (at the first look, in a process just named, or under a
        // number taken again) counts from now: what it did before is no part of this wait.
        bool fresh =
            first || found == m_seen.end() || found->second.onCpu > times.onCpu || found->second.waited > times.waited;
        Seen before = fresh ? Seen{times.onCpu, times.waited, false, 0} : found->second;
        uint64_t ran = times.onCpu - before.onCpu;
        uint64_t reported = times.waited - before.waited;
        uint64_t waited = reported > before.countedAhead ? reported - before.countedAhead : 0;
        uint64_t ahead = before.countedAhead - std::min(before.countedAhead, reported);
        // Ready to run at both looks and never on a CPU between them: it waited all along, which the
        // system reports only once it runs again.
        if (before.runnable && times.runnable && ran == 0) {
            waited += sinceLookNs;
            ahead += sinceLookNs;
        }
        seen[times.tid] = Seen{times.onCpu, times.waited, times.runnable, ahead};
        longest = std::max(longest, waited);
        return ran;
    };
    for (const auto& times : threadTimesOf(static_cast<int>(::getpid()))) {
        uint64_t ran = take(times);
        // The caller's own time on a CPU counts only in its turns (see turn()).
        if (times.tid != m_caller) {
            m_programWork += static_cast<double>(ran) / NsPerSecond;
            m_work += static_cast<double>(ran) / NsPerSecond;
        }
    }
    if (m_others) {
        for (int pid : m_others()) {
            for (const auto& times : threadTimesOf(pid)) {
                m_work += static_cast<double>(take(times)) / NsPerSecond;
            }
        }
    }
    m_seen = std::move(seen);
    return longest;
}

} // namespace kit
