#pragma once
// A fresh private folder under the system's temporary folder, removed when the test ends; and the copy
// of a folder that link-based copies and backups make.

#include <filesystem>

namespace testing_support {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Copies the folder `from` to `to` as "cp -al" does (and backup tools that link what did not change):
// new folders, links copied as links, and every file a second name of the original's file.
void copyThroughLinks(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace testing_support
