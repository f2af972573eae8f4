#pragma once
// What the system counts of a program's threads, read from /proc: each thread's time on a CPU and
// the time it spent ready to run while the CPUs ran others. Waits use it to tell a program that a
// loaded machine kept from running from one that stands still (kit/base/Patience.h).

#include <cstdint>
#include <vector>

namespace kit {

struct ThreadTimes {
    int tid = 0;
    // Nanoseconds since the thread began. The system adds a spell of waiting once the thread is on a
    // CPU again: one still waiting shows only the spells before.
    uint64_t onCpu = 0;
    uint64_t waited = 0;
    // Running or ready to run when read ('R' in the system's words), rather than asleep or stopped.
    bool runnable = false;
};

// The threads of process `pid` that still run (none when it has ended or cannot be read).
std::vector<ThreadTimes> threadTimesOf(int pid);

// The processes under `ancestor`: its children, theirs, and so on, as the system links them now.
std::vector<int> processesUnder(int ancestor);

// The calling thread's number.
int currentThreadId();

} // namespace kit
