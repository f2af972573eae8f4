#pragma once
// The record a walk keeps in its pictures' folder of the picture files walks wrote there, one name
// a line, so that the next walk removes exactly those. The folder is shared with what a person
// keeps there, so the record is only ever a plain file of the folder: a link in its place is not
// followed, a pipe is not waited on, and whatever stands there is replaced when it is written.

#include <filesystem>
#include <string>
#include <vector>

namespace headless {

// The names the record at `file` holds; none when no plain file stands there.
std::vector<std::string> readWalkRecord(const std::filesystem::path& file);

// Writes `names` as the record at `file`: a new file renamed over what stood there. A folder in
// its place is first set aside beside it (nothing in it is lost). Empty, or why it failed.
std::string writeWalkRecord(const std::filesystem::path& file, const std::vector<std::string>& names);

} // namespace headless
