#pragma once
// The web engine's helper processes that this program started, read from /proc (the engine names
// them nowhere else). Its network process writes what the pages keep into a home's WebKit folder,
// and still does as it ends: WebData waits for it before a home may go, and tests check that the
// engine has ended.

#include <string>
#include <vector>

namespace desktop {

struct EngineProcess {
    int pid = 0;
    // Since the machine started, in clock ticks: tells the process from a later one given its number.
    unsigned long long startTime = 0;
    // As the system keeps it, cut to 15 characters ("WebKitNetworkPr").
    std::string name;

    bool isNetworkProcess() const;
    // It has not ended (an ended one the engine has not yet collected counts as ended).
    bool isRunning() const;
};

// The engine's processes among this program's children that still run.
std::vector<EngineProcess> runningEngineProcesses();

} // namespace desktop
