#pragma once
// The micro-business page of the root screen in a picture: the union head and the get-fans menu
// from the local server, as the user of the walk (outside the union) sees it, locks and all.

#include <filesystem>
#include <vector>

namespace headless {

class Host;

// Writes the picture into `folder` and returns to the home page. Returns the files written.
std::vector<std::filesystem::path> walkUnion(Host& host, const std::filesystem::path& folder);

} // namespace headless
