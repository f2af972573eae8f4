#pragma once
// The web engine's helper processes that this program started, read from /proc (the engine names
// them nowhere else). Its network process writes what the pages keep into a home's WebKit folder,
// and still does as it ends: WebData waits for it before a home may go, and tests check that the
// engine has ended, see whether it is still at work while they wait on it, and hold its web
// processes still to play an engine that is slow to start.

#include <string>
#include <vector>

namespace desktop {

struct EngineProcess {
    int pid = 0;
    // Since the machine started, in clock ticks: tells the process from a later one given its number.
    unsigned long long startTime = 0;
    // As the system keeps it, cut to 15 characters ("WebKitNetworkPr").
    std::string name;
    // As the system saw it when read: 'R' running or ready to, 'S' asleep, 'D' waiting on a disk,
    // 'T' stopped by a signal.
    char state = '?';
    // The CPU time (clock ticks) it has used and the pages it has faulted in: grows while it does
    // anything at all, loading its libraries included.
    unsigned long long work = 0;

    bool isEngineProcess() const;
    bool isNetworkProcess() const;
    bool isWebProcess() const;
    // It has not ended (an ended one the engine has not yet collected counts as ended).
    bool isRunning() const;
};

// The engine's processes among this program's children that still run.
std::vector<EngineProcess> runningEngineProcesses();

// Every process under `ancestor` (its children, theirs, and so on) that still runs: the engine's
// processes, and a program that a test started with the engine's processes under it.
std::vector<EngineProcess> processesUnder(int ancestor);

} // namespace desktop
