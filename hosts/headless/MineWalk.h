#pragma once
// What the Mine page opens, in pictures: the screen behind each shortcut tile and menu row, the
// settings and the profile, for the local server's user.

#include <filesystem>
#include <vector>

namespace headless {

class Host;

// Logs the server's user in first when nobody is, and goes back to the root screen. Returns the
// files written.
std::vector<std::filesystem::path> walkMine(Host& host, const std::filesystem::path& folder);

} // namespace headless
