#pragma once
// The home page's hot and reminder lists in pictures: the hot tab with its ranked goods and the
// editors' comments, the reminder channel's list with the countdown strips of its sales, and the
// group-buy list with its prices and countdowns.

#include <filesystem>
#include <vector>

namespace headless {

class Host;

// The host must run the app's own delegate; nothing is written otherwise. Returns the files
// written, in order.
std::vector<std::filesystem::path> walkHomeLists(Host& host, const std::filesystem::path& folder);

} // namespace headless
