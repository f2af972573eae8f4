#pragma once
// The activity tab in pictures: the root screen's activity page with the official page, the pushed
// activity screen an opened red-envelope message opens (with the energy page over it) with its
// official and sellers' pages (the lists' tabs in progress, all and the
// user's own), and the reminder settings its alarm icon opens, before and after both switches are
// turned on. Walked after the first-run pages have logged the local server's user in.

#include <filesystem>
#include <vector>

namespace headless {

class Host;

// Writes the pictures into `folder` and goes back to the root screen. Returns the files written.
std::vector<std::filesystem::path> walkActivityTab(Host& host, const std::filesystem::path& folder);

} // namespace headless
