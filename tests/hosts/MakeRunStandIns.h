#pragma once
// Stand-ins for the programs `make run` starts, for tests that run the script itself on a build
// folder of their own: a window that asks the local server what the window would and ends, and
// servers that behave as a test needs.

#include <filesystem>
#include <string>

namespace make_run_test {

// Writes an executable script (its first line names its interpreter).
void writeProgram(const std::filesystem::path& file, const std::string& script);

// The window's stand-in: sends `requests` (bash lines calling `send METHOD PATH HEADERS BODY`) to the
// server the script pointed its configuration at, each reply appended to the file `replies`.
std::string standInWindow(const std::filesystem::path& replies, const std::string& requests);

} // namespace make_run_test
