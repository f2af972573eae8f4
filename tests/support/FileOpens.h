#pragma once
// How often the files of one folder are opened, by name: for tests and benchmarks that ask how
// often the app goes back to what it keeps on disk (the picture loader's copies), seen from outside
// the app through the kernel's file events, so the app carries no counting of its own.

#include <filesystem>
#include <map>
#include <string>

namespace testing_support {

class FileOpens {
public:
    // Watches `folder`, made first when it is missing; opens before this are not counted.
    explicit FileOpens(const std::filesystem::path& folder);
    ~FileOpens();
    FileOpens(const FileOpens&) = delete;
    FileOpens& operator=(const FileOpens&) = delete;

    // Whether the watch could be set up.
    bool isWatching() const { return m_descriptor >= 0; }
    // Opens so far of the file named `name` in the folder (for reading or writing).
    int of(const std::string& name);
    // Opens so far of every file in the folder.
    int total();

private:
    // Takes in the events the kernel has queued (the opens have all happened by the time their
    // callers return, so nothing is missed by reading what is queued).
    void takeQueued();

    int m_descriptor = -1;
    std::map<std::string, int> m_opens;
};

} // namespace testing_support
