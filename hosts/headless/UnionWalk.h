#pragma once
// The micro-business page and what it opens, as the walk's user (outside the union, without a
// seller profile) meets them: the menu with its locks and the invitation to join, the join page and
// the pages its messages open, the head's invitation, code and announcements, and the user's own
// micro-business screen: the prompt, the profile form filled and published, and the profile shown.

#include <filesystem>
#include <vector>

namespace headless {

class Host;

// Writes the pictures into `folder` and returns to the home page. Returns the files written.
std::vector<std::filesystem::path> walkUnion(Host& host, const std::filesystem::path& folder);

} // namespace headless
