#pragma once
// The web engine's web processes under this test program (a window program's included): looked for
// in one place by whatever holds them still or ends them, as a crash or the system's memory would.

#include "desktop/EngineProcesses.h"

#include <optional>
#include <string>
#include <vector>

namespace desktoptest {

std::vector<desktop::EngineProcess> webProcessesNow();

// The socket on which the engine, launching a web process, waits for it to hand over its process
// number ("socket:[17183]"): the engine names it in the last of the process's arguments, and the
// process closes it once it has told. Nothing once it is closed, or for a process started without
// one. A process stopped while it holds the socket never tells, and the engine gives up on it.
std::optional<std::string> numberSocketOf(const desktop::EngineProcess& process);

// The same, or that it cannot be told yet: while the system is still starting the process's
// program, its arguments read empty for a moment.
struct NumberSocket {
    bool known = false;
    std::optional<std::string> socket;
};
NumberSocket numberSocketNow(const desktop::EngineProcess& process);

// Kills every one of them (SIGKILL) and turns the main loop until none of them runs; how many it
// killed.
int endWebProcesses();

} // namespace desktoptest
