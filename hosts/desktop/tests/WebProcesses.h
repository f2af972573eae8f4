#pragma once
// The web engine's web processes under this test program (a window program's included): looked for
// in one place by whatever holds them still or ends them, as a crash or the system's memory would.

#include "desktop/EngineProcesses.h"

#include <vector>

namespace desktoptest {

std::vector<desktop::EngineProcess> webProcessesNow();

// Kills every one of them (SIGKILL) and turns the main loop until none of them runs; how many it
// killed.
int endWebProcesses();

} // namespace desktoptest
