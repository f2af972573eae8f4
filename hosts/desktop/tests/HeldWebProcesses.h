#pragma once
// A web engine that is slow to start, as on a loaded machine: every web process of the engine that
// starts under this test program (a window program's included) is held still (SIGSTOP) for a while
// from when it is first seen, then let go on (SIGCONT). A thread of its own looks every few
// milliseconds, so a process has barely begun when it is held; one still held when the holder goes
// is let go. With $ZORVA_HOLD_WEB_PROCESSES set to a number of seconds, one holds them for the whole
// test program:
//
//     ZORVA_HOLD_WEB_PROCESSES=7 xvfb-run -a build/dev/hosts/desktop/tests/desktop_host_tests

#include <atomic>
#include <thread>

namespace desktoptest {

class HeldWebProcesses {
public:
    // The variable that holds them for a whole test program.
    static constexpr const char* Variable = "ZORVA_HOLD_WEB_PROCESSES";

    // Web processes that run already are left alone.
    explicit HeldWebProcesses(double seconds);
    ~HeldWebProcesses();
    HeldWebProcesses(const HeldWebProcesses&) = delete;
    HeldWebProcesses& operator=(const HeldWebProcesses&) = delete;

    // How many it has held so far.
    int heldCount() const { return m_held; }

private:
    void watch(double seconds);

    std::atomic<bool> m_stop{false};
    std::atomic<int> m_held{0};
    std::thread m_thread;
};

} // namespace desktoptest
