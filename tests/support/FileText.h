#pragma once
// Whole text files as tests read and lay them out.

#include <filesystem>
#include <string>

namespace testing_support {

// The file's whole content; empty when it cannot be read.
std::string fileText(const std::filesystem::path& file);
// Writes `text` as the whole file, making the folders above it.
void writeText(const std::filesystem::path& file, const std::string& text);

} // namespace testing_support
