#pragma once
// Search as a person uses it, in pictures: the search screen with its hot keywords and recent
// searches, "羽绒服" typed into its field key by key, and the results the search key brings.

#include <filesystem>
#include <vector>

namespace headless {

class Host;

// Writes the pictures into `folder` and leaves the screens again. Returns the files written.
std::vector<std::filesystem::path> walkSearch(Host& host, const std::filesystem::path& folder);

} // namespace headless
