#pragma once
// The window program started in the background as a person's desktop session starts it: HOME is the
// folder the test gives, the XDG data, config, cache and state folders are where they are by default
// under it, and the session's runtime folder is a private one of its own (a session always has one).
// What it prints is kept; it is ended as a desktop ends it.

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace desktoptest {

class WindowProgram {
public:
    WindowProgram(const std::filesystem::path& personHome, const std::vector<std::string>& arguments);
    // Ends it when the test has not.
    ~WindowProgram();
    WindowProgram(const WindowProgram&) = delete;
    WindowProgram& operator=(const WindowProgram&) = delete;

    // Until it has opened its window and launched the app; fails when it ended first, or did not get
    // there while it and its engine moved (see spinUntil).
    ::testing::AssertionResult waitUntilRunning();
    // Ends it with SIGTERM and waits: its exit status, -1 when a signal ended it.
    int stop();
    // What it printed so far, standard output and error together.
    std::string output() const;

private:
    testing_support::TempFolder m_folder;
    pid_t m_pid = -1;
};

} // namespace desktoptest
