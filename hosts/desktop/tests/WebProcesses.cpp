/*
 * Looks up the web processes below the test program, reads from /proc which socket one of them
 * still holds for its number, and kills the ones it finds. Nothing is cached: every call asks the
 * system anew. A process can therefore end between being listed and being read or killed, and both
 * cases have an ordinary answer here.
 */
#include "WebProcesses.h"

#include "DesktopTestSupport.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace desktoptest {

std::vector<desktop::EngineProcess> webProcessesNow() {
    std::vector<desktop::EngineProcess> found = desktop::processesUnder(static_cast<int>(::getpid()));
    std::erase_if(found, [](const desktop::EngineProcess& process) { return !process.isWebProcess(); });
    return found;
}

std::optional<std::string> numberSocketOf(const desktop::EngineProcess& process) {
    return numberSocketNow(process).socket;
}

NumberSocket numberSocketNow(const desktop::EngineProcess& process) {
    const std::string folder = "/proc/" + std::to_string(process.pid);
    std::ifstream file(folder + "/cmdline");
    std::vector<std::string> arguments;
    // The system ends each argument with a zero byte, so a space inside an argument does not split
    // it.
    for (std::string argument; std::getline(file, argument, '\0');) {
        arguments.push_back(argument);
    }
    if (arguments.empty()) {
        return {};
    }
    // The program, its number for the engine, the connection's socket and the number's socket.
    constexpr size_t WithNumberSocket = 4;
    // Four arguments ending in "23" lead to the link fd/23; with only three, the answer is already
    // known to be no socket.
    if (arguments.size() < WithNumberSocket || arguments.back().find_first_not_of("0123456789") != std::string::npos) {
        return {true, std::nullopt};
    }
    std::error_code error;
    std::filesystem::path target = std::filesystem::read_symlink(folder + "/fd/" + arguments.back(), error);
    // Covers a descriptor already closed, and a number that now belongs to something else, such as
    // "pipe:[17183]".
    if (error || target.string().rfind("socket:", 0) != 0) {
        return {true, std::nullopt};
    }
    return {true, target.string()};
}

int endWebProcesses() {
    std::vector<desktop::EngineProcess> ended = webProcessesNow();
    // A process the signal no longer reaches is dropped here, so it is neither waited for nor
    // counted.
    std::erase_if(ended, [](const desktop::EngineProcess& process) { return ::kill(process.pid, SIGKILL) != 0; });
    // The engine collects its ended processes itself, on the main loop.
    EXPECT_TRUE(spinUntil([&] {
        return std::none_of(ended.begin(), ended.end(), [](const auto& process) { return process.isRunning(); });
    })) << "the killed web processes did not end";
    return static_cast<int>(ended.size());
}

} // namespace desktoptest
