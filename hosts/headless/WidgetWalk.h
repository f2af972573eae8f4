#pragma once
// The shared widgets of the app shell on the running app's window, each in a picture: tip bar,
// toast, alert, loading view, empty list, pull-to-refresh states, tab strip, upload box and the
// photo chooser.

#include <filesystem>
#include <vector>

namespace headless {

class Host;

// Writes the pictures into `folder` and takes every widget away again. Returns the files written.
std::vector<std::filesystem::path> walkWidgets(Host& host, const std::filesystem::path& folder);

} // namespace headless
