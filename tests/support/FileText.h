#pragma once
// Whole text files as tests read and lay them out, and what a folder holds beside what it may.

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// The file's whole content; empty when it cannot be read.
std::string fileText(const std::filesystem::path& file);
// Writes `text` as the whole file, making the folders above it.
void writeText(const std::filesystem::path& file, const std::string& text);
// Every file or folder under `folder` (relative to it) that is neither one of `kept` (relative paths)
// nor inside one nor one of the folders above one.
std::vector<std::string> strayFiles(const std::filesystem::path& folder,
                                    const std::vector<std::filesystem::path>& kept);

} // namespace testing_support
