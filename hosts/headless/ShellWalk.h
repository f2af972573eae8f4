#pragma once
// The app shell's own pieces on the running app's window, each in a picture: the bottom bar, the
// three preference wizard pages, the goods statistics panel with the local server's figures and
// the rating prompt.

#include <filesystem>
#include <vector>

namespace headless {

class Host;

// Writes the pictures into `folder` and takes every piece away again. Returns the files written.
std::vector<std::filesystem::path> walkShell(Host& host, const std::filesystem::path& folder);

} // namespace headless
