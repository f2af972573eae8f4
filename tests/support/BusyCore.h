#pragma once
// A loaded machine for tests of waits: a process outside this program (not under it, as another
// program's work is) spins on one core for a while, and work of this program put on that core at
// the lowest priority is ready to run but gets almost no time there until the spinning ends.
//
//     testing_support::BusyCore busy(1.5);
//     std::atomic<bool> done = false;
//     busy.starve([&] { busy.spend(0.05); done = true; });
//     EXPECT_TRUE(loop.runUntil([&] { return done.load(); }, 1));

#include <sched.h>

#include <functional>
#include <thread>
#include <vector>

namespace testing_support {

class BusyCore {
public:
    // Spins on the first core this program may run on for `seconds` of real time.
    explicit BusyCore(double seconds);
    // The spinning ends (if it has not yet), then the starved work.
    ~BusyCore();
    BusyCore(const BusyCore&) = delete;
    BusyCore& operator=(const BusyCore&) = delete;

    int core() const { return m_core; }
    // The process that spins (ended or not).
    int spinner() const { return m_spinner; }

    // Whether it still spins.
    bool spinning() const;

    // Runs `work` on a thread of this program kept to the busy core at the lowest priority.
    void starve(std::function<void()> work);
    // The calling thread (or process, when `pid` names one) may run only on the busy core, at the
    // lowest priority: set on a child before it starts a program, it holds for that program.
    void starveHere(int pid = 0) const;
    // Back to the ordinary priority and every core, so that a machine loaded by others besides
    // keeps starved work waiting no longer than the spinning.
    void release(int pid = 0) const;
    // Starved work: uses `seconds` of the calling thread's time on a CPU, released once the
    // spinning has ended.
    void spend(double seconds) const;

private:
    int m_core = 0;
    cpu_set_t m_allowed;
    int m_spinner = 0;
    int m_spinnerFd = -1;
    std::vector<std::thread> m_starved;
};

// Uses `seconds` of the calling thread's time on a CPU.
void spendCpu(double seconds);

} // namespace testing_support
