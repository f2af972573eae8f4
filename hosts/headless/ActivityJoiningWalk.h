#pragma once
// Taking part in a red-envelope activity, in pictures: an open activity opened from the sellers'
// list, its share panel, the join form filled in, the task of adding the seller and entering the
// seller's code, the group number it reveals, the seller's list of activities the header opens and
// the seller's ended activity from that list.
// Walked after the first-run pages have logged the local server's user in.

#include <filesystem>
#include <vector>

namespace headless {

class Host;

// Writes the pictures into `folder` and goes back to the root screen. Returns the files written.
std::vector<std::filesystem::path> walkActivityJoining(Host& host, const std::filesystem::path& folder);

} // namespace headless
