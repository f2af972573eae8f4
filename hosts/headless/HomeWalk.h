#pragma once
// The home page of the running app in pictures: a channel of goods in each of the three list
// styles, the same channel after a swipe to the next one, the search block of slot 0, and the
// footprints slot before and after a goods item was opened.

#include <filesystem>
#include <vector>

namespace headless {

class Host;

// The host must run the app's own delegate; nothing is written otherwise. Returns the files
// written, in order.
std::vector<std::filesystem::path> walkHome(Host& host, const std::filesystem::path& folder);

} // namespace headless
