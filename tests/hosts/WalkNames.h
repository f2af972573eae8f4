#pragma once
// The walk tests read a walk's pictures by name: the file stems of what it wrote, each checked to be
// a real picture rather than an empty file.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace walk_tests {

inline std::set<std::string> namesOf(const std::vector<std::filesystem::path>& written) {
    std::set<std::string> names;
    for (const auto& file : written) {
        EXPECT_GT(std::filesystem::file_size(file), 1000u) << file;
        names.insert(file.stem().string());
    }
    return names;
}

} // namespace walk_tests
