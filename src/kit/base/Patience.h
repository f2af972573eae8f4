#pragma once
// The time a wait has had: the time on the clock less the time in which what it waits on could not
// run, because its threads were ready to run while a loaded machine ran others, or because a hold
// kept them still on purpose. A wait that counts its patience in it takes longer on a starved
// machine and never fails for that, while a program that stands still runs out of it as before.
// Every wait counts this program's threads (kit::Wait); the window tests' waits add the processes of
// the web engine and the display server.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace kit {

class Patience {
public:
    // How often the times are read while a wait goes on: reading every thread's times costs more
    // than a short wait on a local reply takes.
    static constexpr double LookSeconds = 0.1;

    // Watches this program's threads and those of the processes `others` names (asked at each look).
    explicit Patience(std::function<std::vector<int>()> others = {});

    // Runs one turn of the caller's loop: what the calling thread does in it counts as the program's
    // work. Outside turns that thread only looks, which is the wait's own doing.
    void turn(const std::function<void()>& once);
    // Reads the times again.
    void look();
    // The time on the clock since the last look (or the start), in seconds.
    double sinceLook() const;

    // Since the start, as of the last look, in seconds: the time on the clock, the part of it held
    // off (what the wait waits on was kept from running) and the rest, which counts.
    double onClock() const { return m_onClock; }
    double heldOff() const { return m_onClock - m_had; }
    double had() const { return m_had; }
    // CPU time since the start of this program's threads (the calling thread's only in turns), and
    // of those with the other processes'.
    double programWork() const { return m_programWork; }
    double work() const { return m_work; }

    // While a Hold lives, what waits wait on is held still on purpose (a test that plays a slow
    // machine stops a process of the web engine for a while): that time counts toward no wait.
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };
    // Made on a thread that stands by the program rather than working for it (a test's thread that
    // looks for processes to hold, or plays the rest of a loaded machine): while it lives, that
    // thread's time counts neither as the program's work nor as its waiting.
    class Bystander {
    public:
        Bystander();
        ~Bystander();
        Bystander(const Bystander&) = delete;
        Bystander& operator=(const Bystander&) = delete;

    private:
        int m_thread;
    };

private:
    using SteadyClock = std::chrono::steady_clock;

    // What the last look saw of a thread, and how much of its waiting a look counted before the
    // system reported it (a thread that waits through a whole look's time shows nothing yet).
    struct Seen {
        uint64_t onCpu = 0;
        uint64_t waited = 0;
        bool runnable = false;
        uint64_t countedAhead = 0;
    };
    // The longest any watched thread waited since the last look (nanoseconds), adding up the work.
    uint64_t readThreads(uint64_t sinceLookNs, bool first);

    std::function<std::vector<int>()> m_others;
    int m_caller;
    SteadyClock::time_point m_lastLook;
    double m_heldBefore = 0;
    std::map<int, Seen> m_seen;
    // Whether the threads have been read yet (see the constructor and look()).
    enum class ThreadsRead { Not, AtNextTurn, Yes };
    ThreadsRead m_threadsRead = ThreadsRead::Not;
    double m_onClock = 0;
    double m_had = 0;
    double m_programWork = 0;
    double m_work = 0;
};

} // namespace kit
