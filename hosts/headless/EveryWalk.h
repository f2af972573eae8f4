#pragma once
// Every walk of the app's screens, in the order the headless program runs them after launching
// the app: the first-run pages first, then each part of the app. Tests that look at every screen
// the program pictures run the same list.

#include <filesystem>
#include <vector>

namespace headless {

class Host;

using Walk = std::vector<std::filesystem::path> (*)(Host& host, const std::filesystem::path& folder);

const std::vector<Walk>& everyWalk();

} // namespace headless
