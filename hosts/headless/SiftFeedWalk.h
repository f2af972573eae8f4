#pragma once
// The tag goods feed as a person sees it, in pictures: the feed of a tag with its sort bar and the
// local server's goods, then the filter panel slid in over it with the category group.

#include <filesystem>
#include <vector>

namespace headless {

class Host;

// Writes the pictures into `folder` and leaves the feed again. Returns the files written.
std::vector<std::filesystem::path> walkSiftFeed(Host& host, const std::filesystem::path& folder);

} // namespace headless
