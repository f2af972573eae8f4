#include "WebProcesses.h"

#include "DesktopTestSupport.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>

namespace desktoptest {

std::vector<desktop::EngineProcess> webProcessesNow() {
    std::vector<desktop::EngineProcess> found = desktop::processesUnder(static_cast<int>(::getpid()));
    std::erase_if(found, [](const desktop::EngineProcess& process) { return !process.isWebProcess(); });
    return found;
}

int endWebProcesses() {
    std::vector<desktop::EngineProcess> ended = webProcessesNow();
    std::erase_if(ended, [](const desktop::EngineProcess& process) { return ::kill(process.pid, SIGKILL) != 0; });
    // The engine collects its ended processes itself, on the main loop.
    EXPECT_TRUE(spinUntil([&] {
        return std::none_of(ended.begin(), ended.end(), [](const auto& process) { return process.isRunning(); });
    })) << "the killed web processes did not end";
    return static_cast<int>(ended.size());
}

} // namespace desktoptest
