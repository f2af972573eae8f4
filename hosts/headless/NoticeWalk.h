#pragma once
// The day's flash-sale slots in a picture: the advance-notice screen on the local server's day,
// its slots marked by the clock and the current slot open with the shops selling in it.

#include <filesystem>
#include <vector>

namespace headless {

class Host;

// Writes the picture into `folder` and leaves the screen again. Returns the files written.
std::vector<std::filesystem::path> walkNotices(Host& host, const std::filesystem::path& folder);

} // namespace headless
