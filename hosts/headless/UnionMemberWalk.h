#pragma once
// The micro-business screens a union member with a published seller profile reaches: the menu
// without locks, each menu's web page or get-fans hub with every tab of its bottom bar, the help
// and strategy of the menu web page, the seller detail a hub page opens, the member's own profile
// and its form, the audit page with its code guide and the seller list. The walk logs the local
// server's member in for this and the walk's first user back in at its end.

#include <filesystem>
#include <vector>

namespace headless {

class Host;

// Writes the pictures into `folder` and returns to the home page. Returns the files written.
std::vector<std::filesystem::path> walkUnionMember(Host& host, const std::filesystem::path& folder);

} // namespace headless
