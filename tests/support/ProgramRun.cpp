/*
 * Runs a shell command through a pipe and reads its output to the end before pclose waits for it.
 */
#include "ProgramRun.h"

#include <sys/wait.h>

#include <cstdio>

namespace testing_support {

ProgramOutcome runProgram(const std::string& command) {
    ProgramOutcome outcome;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        return outcome;
    }
    char buffer[512];
    while (size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) {
        outcome.output.append(buffer, got);
    }
    int raw = ::pclose(pipe);
    // A pclose that fails returns -1, which also counts as no exit.
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return outcome;
}

} // namespace testing_support
