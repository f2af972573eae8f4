#pragma once
// The category page of the root screen with its channels, and the article feed as the home page's
// welfare footer opens it, with its first article opened, in pictures.

#include <filesystem>
#include <vector>

namespace headless {

class Host;

// Writes the pictures into `folder` and goes back to the root screen. Returns the files written.
std::vector<std::filesystem::path> walkDiscover(Host& host, const std::filesystem::path& folder);

} // namespace headless
