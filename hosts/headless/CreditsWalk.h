#pragma once
// The credit screens in pictures: the credit mall page and screen, the first gift, the credit
// tasks with the page of each task, the exchange records and the credit records. Walked after the
// Mine page has logged the local server's user in, so the user's own screens show their lists.

#include <filesystem>
#include <vector>

namespace headless {

class Host;

// Writes the pictures into `folder` and goes back to the root screen. Returns the files written.
std::vector<std::filesystem::path> walkCredits(Host& host, const std::filesystem::path& folder);

} // namespace headless
