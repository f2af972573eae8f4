#pragma once
// The main buying path in pictures: from a channel of the home page a goods item with a mobile
// shop page opens its buy-link page, whose more button slides up the share panel, and its close
// button brings the home page back; a goods item without one opens the in-app detail, with its
// share panel and the buy-link page its buy button opens.

#include <filesystem>
#include <vector>

namespace headless {

class Host;

// Returns the files written, in order; a step that cannot be taken is noted on the host.
std::vector<std::filesystem::path> walkBuying(Host& host, const std::filesystem::path& folder);

} // namespace headless
