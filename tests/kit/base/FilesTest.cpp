#include "kit/base/Files.h"
#include "kit/base/AppFolders.h"

#include "ProcessLimits.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace files_test {

namespace {
mode_t permissionsOf(const std::filesystem::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}
} // namespace

TEST(Files, AtomicWriteReplacesWholeFileWithPrivatePermissions) {
    testing_support::TempFolder temp;
    auto file = temp.path() / "a" / "b" / "data.bin";
    ASSERT_TRUE(kit::writeFileAtomically(file, "old"));
    ASSERT_TRUE(kit::writeFileAtomically(file, "新的内容"));
    EXPECT_EQ(*kit::readFile(file), "新的内容");
    EXPECT_EQ(permissionsOf(file), 0600u);
    EXPECT_EQ(permissionsOf(temp.path() / "a"), 0700u);
    EXPECT_EQ(kit::listFolder(file.parent_path()), std::vector<std::string>{"data.bin"});
}

// Read whole whatever its size, including the files of /proc that tell a size of 0; a missing
// file or a folder reads as nothing.
TEST(Files, ReadFileReadsEveryByteWhateverTheSizeTheFileTells) {
    testing_support::TempFolder folder;
    for (size_t size : {size_t{0}, size_t{1}, size_t{64 * 1024}, size_t{64 * 1024 + 1}, size_t{3 * 1024 * 1024 + 7}}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i) {
            bytes[i] = char(i * 131 % 251);
        }
        ASSERT_TRUE(kit::writeFileAtomically(folder.path() / "picture.jpg", bytes));
        std::optional<kit::Bytes> read = kit::readFile(folder.path() / "picture.jpg");
        ASSERT_TRUE(read);
        EXPECT_TRUE(*read == bytes);
    }
    std::optional<kit::Bytes> status = kit::readFile("/proc/self/status");
    ASSERT_TRUE(status);
    EXPECT_NE(status->find("VmRSS"), std::string::npos) << "a file that tells no size is read to its end";
    EXPECT_FALSE(kit::readFile(folder.path() / "missing.jpg"));
    EXPECT_FALSE(kit::readFile(folder.path()));
}

TEST(Files, FailedWriteLeavesTheOldFile) {
    testing_support::TempFolder temp;
    auto file = temp.path() / "locked" / "settings.plist";
    ASSERT_TRUE(kit::writeFileAtomically(file, "old"));
    bool written = true;
    {
        testing_support::FileSizeLimit limit(1024);
        written = kit::writeFileAtomically(file, std::string(4096, 'n'));
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(*kit::readFile(file), "old");
    EXPECT_EQ(kit::listFolder(file.parent_path()), std::vector<std::string>{"settings.plist"});
    EXPECT_FALSE(kit::readFile(temp.path() / "missing").has_value());
}

TEST(AppFolders, HomeHasTheStandardPrivateFolders) {
    testing_support::TempFolder temp;
    kit::AppFolders folders(temp.path() / "home", temp.path() / "package");
    for (const auto& folder : {folders.documents(), folders.library(), folders.preferences(), folders.caches()}) {
        EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
        EXPECT_EQ(permissionsOf(folder), 0700u) << folder;
    }
    EXPECT_EQ(folders.resource("config.json"), temp.path() / "package" / "config.json");
}

} // namespace files_test
