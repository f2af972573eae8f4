#pragma once
// The goods list of the local server's feed in each of the three list styles, each in a picture:
// the goods cells with their pictures, titles, time and sales texts as a list lays them out.

#include <filesystem>
#include <vector>

namespace headless {

class Host;

// Asks the running app's API server for its goods feed, shows it in a list of each style on the
// key window and writes a picture of each into `folder`. Returns the files written.
std::vector<std::filesystem::path> walkGoodsLists(Host& host, const std::filesystem::path& folder);

} // namespace headless
