#pragma once
// A program run as a person runs it from a shell: what it printed (standard output and error
// together) and how it ended.

#include <string>

namespace testing_support {

struct ProgramOutcome {
    // The exit status; -1 when it did not exit (a signal ended it) or could not be started.
    int status = -1;
    std::string output;
};

// Runs `command` through the shell and waits for it to end.
ProgramOutcome runProgram(const std::string& command);

} // namespace testing_support
