#pragma once
// The watched-goods screen on the running app's stack, in pictures: the all-goods tab with the
// watch figures and the first price curve unfolded, and the price-down tab.

#include <filesystem>
#include <vector>

namespace headless {

class Host;

// Writes the pictures into `folder` and leaves the screen again. Returns the files written.
std::vector<std::filesystem::path> walkWatch(Host& host, const std::filesystem::path& folder);

} // namespace headless
