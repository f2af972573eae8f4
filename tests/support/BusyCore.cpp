/*
 * Holds one core busy with a detached process and puts chosen work on that same core under
 * SCHED_IDLE, so the work hardly runs until the spinner ends. The constructor saves the allowed
 * cores, starts the spinner and opens a pidfd on it, and the other methods work from that state.
 * The destructor kills the spinner before it joins the starved threads, which would otherwise wait
 * out the rest of the spin.
 */
#include "BusyCore.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

namespace testing_support {

namespace {

double clockSeconds(clockid_t clock) {
    timespec now{};
    ::clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

cpu_set_t onlyCore(int core) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(core, &set);
    return set;
}

} // namespace

BusyCore::BusyCore(double seconds) {
    CPU_ZERO(&m_allowed);
    ::sched_getaffinity(0, sizeof m_allowed, &m_allowed);
    // Ends on the lowest allowed core: with cores 2 and 3 allowed, m_core becomes 2. The bound
    // keeps the index inside the set.
    while (m_core < CPU_SETSIZE - 1 && !CPU_ISSET(m_core, &m_allowed)) {
        ++m_core;
    }
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        std::abort();
    }
    // Started by a child that ends at once, the spinner is no process of this program's.
    pid_t child = ::fork();
    if (child == 0) {
        pid_t spinner = ::fork();
        if (spinner == 0) {
            cpu_set_t core = onlyCore(m_core);
            ::sched_setaffinity(0, sizeof core, &core);
            for (double end = clockSeconds(CLOCK_MONOTONIC) + seconds; clockSeconds(CLOCK_MONOTONIC) < end;) {
            }
            ::_exit(0);
        }
        // The spinner is a grandchild, so fork never gives its number to this program; the pipe
        // carries it across.
        [[maybe_unused]] ssize_t told = ::write(pipe[1], &spinner, sizeof spinner);
        ::_exit(0);
    }
    ::close(pipe[1]);
    pid_t spinner = 0;
    if (::read(pipe[0], &spinner, sizeof spinner) != static_cast<ssize_t>(sizeof spinner)) {
        std::abort();
    }
    ::close(pipe[0]);
    ::waitpid(child, nullptr, 0);
    m_spinner = spinner;
    // It spins for the whole time: its number still names it here, and the descriptor for good.
    m_spinnerFd = static_cast<int>(::syscall(SYS_pidfd_open, spinner, 0));
}

BusyCore::~BusyCore() {
    if (m_spinnerFd >= 0) {
        ::syscall(SYS_pidfd_send_signal, m_spinnerFd, SIGKILL, nullptr, 0);
        ::close(m_spinnerFd);
    }
    for (auto& thread : m_starved) {
        thread.join();
    }
}

void BusyCore::starve(std::function<void()> work) {
    m_starved.emplace_back([this, work = std::move(work)] {
        starveHere();
        work();
    });
}

void BusyCore::starveHere(int pid) const {
    cpu_set_t core = onlyCore(m_core);
    ::sched_setaffinity(pid, sizeof core, &core);
    sched_param lowest{};
    ::sched_setscheduler(pid, SCHED_IDLE, &lowest);
}

// A pidfd turns readable when its process ends, so a poll that returns 0 at once means it still
// runs. Without a descriptor the answer is false, and spend() releases its thread straight away.
bool BusyCore::spinning() const {
    pollfd ended{m_spinnerFd, POLLIN, 0};
    return m_spinnerFd >= 0 && ::poll(&ended, 1, 0) == 0;
}

void BusyCore::release(int pid) const {
    sched_param ordinary{};
    ::sched_setscheduler(pid, SCHED_OTHER, &ordinary);
    ::sched_setaffinity(pid, sizeof m_allowed, &m_allowed);
}

void BusyCore::spend(double seconds) const {
    bool released = false;
    // This clock advances only while the thread runs, so waiting for the core uses up none of
    // `seconds`. Each 1 ms slice is followed by another look at the spinner, until the one
    // release.
    for (double end = clockSeconds(CLOCK_THREAD_CPUTIME_ID) + seconds; clockSeconds(CLOCK_THREAD_CPUTIME_ID) < end;) {
        if (!released && !spinning()) {
            release();
            released = true;
        }
        spendCpu(0.001);
    }
}

void spendCpu(double seconds) {
    for (double end = clockSeconds(CLOCK_THREAD_CPUTIME_ID) + seconds; clockSeconds(CLOCK_THREAD_CPUTIME_ID) < end;) {
    }
}

} // namespace testing_support
