#pragma once
// The pages the app keeps although none of its controls opens them any more, in pictures: the
// older credit page with the gift mall its exchange button opens, the older sign-in page before and
// after signing in, the comment list and the picture carousel. Each is opened directly, then used as
// a person would. Walked after the first-run pages have logged the local server's user in.

#include <filesystem>
#include <vector>

namespace headless {

class Host;

// Writes the pictures into `folder` and goes back to the root screen. Returns the files written.
std::vector<std::filesystem::path> walkOlderPages(Host& host, const std::filesystem::path& folder);

} // namespace headless
