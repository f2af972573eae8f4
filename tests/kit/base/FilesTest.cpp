#include "kit/base/Files.h"
#include "kit/base/AppFolders.h"

#include "ProcessLimits.h"
#include "TempFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>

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

// A file with a second name (a home copied through links) is changed in place only under a name of its
// own: an append, a cut or an open for a change leaves the other name's file, its bytes and its time,
// as they were, and starts from the same bytes and time. Where no copy of its own can be made, the
// change fails and both names still hold the one file.
TEST(Files, AChangeInPlaceThroughASecondNameLeavesTheOtherNamesFileAsItWas) {
    testing_support::TempFolder temp;
    const std::string original = "line 1\nline 2\n";
    struct Change {
        const char* name;
        std::function<bool(const std::filesystem::path&)> make;
        std::string after;
    };
    const Change changes[] = {
        {"append", [](const auto& file) { return kit::appendToFile(file, "line 3\n"); }, original + "line 3\n"},
        {"cut", [](const auto& file) { return kit::truncateFile(file, 7); }, "line 1\n"},
        {"open for a change",
         [](const auto& file) {
             int descriptor = kit::openToChangeInPlace(file, O_RDWR);
             return descriptor >= 0 && ::close(descriptor) == 0;
         },
         original},
    };
    int number = 0;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const auto first = temp.path() / std::to_string(++number) / "first" / "journal";
        const auto second = temp.path() / std::to_string(number) / "second" / "journal";
        ASSERT_TRUE(kit::writeFileAtomically(first, original));
        const auto stored = std::filesystem::file_time_type::clock::now() - std::chrono::hours(50);
        std::filesystem::last_write_time(first, stored);
        ASSERT_TRUE(kit::makePrivateFolder(second.parent_path()));
        std::filesystem::create_hard_link(first, second);
        {
            testing_support::FileSizeLimit full(0);
            EXPECT_FALSE(change.make(second)) << "no copy of its own could be made";
        }
        EXPECT_EQ(std::filesystem::hard_link_count(first), 2u);

        EXPECT_TRUE(change.make(second));
        EXPECT_EQ(kit::readFile(second), change.after);
        EXPECT_EQ(kit::readFile(first), original);
        EXPECT_EQ(std::filesystem::last_write_time(first), stored);
        EXPECT_EQ(std::filesystem::hard_link_count(first), 1u);
        EXPECT_EQ(std::filesystem::hard_link_count(second), 1u);
        if (change.after == original) {
            EXPECT_EQ(std::filesystem::last_write_time(second), stored) << "the same file, under a name of its own";
        }
        EXPECT_EQ(kit::listFolder(second.parent_path()), std::vector<std::string>{"journal"});
    }
}

// A process killed while it wrote a file atomically leaves its temporary file beside it: those go, and
// nothing else does, not even a name much like theirs.
TEST(Files, WhatAKilledWriteOfAFileLeftIsRemovedAndNothingElse) {
    testing_support::TempFolder temp;
    const auto file = temp.path() / "Zorva.db-wal";
    for (const char* name :
         {"Zorva.db-wal", "Zorva.db-wal.tmp4242-17", "Zorva.db-wal.tmp1-999999999", "Zorva.db.tmp1-2",
          "Zorva.db-wal.tmp-notes", "Zorva.db-wal.tmp12", "Zorva.db-wal.tmp1-2.keep"}) {
        ASSERT_TRUE(kit::writeFileAtomically(temp.path() / name, "bytes"));
    }
    ASSERT_TRUE(kit::makePrivateFolder(temp.path() / "Zorva.db-wal.tmp5-6"));

    kit::removeUnfinishedWrites(file);
    EXPECT_EQ(kit::listFolder(temp.path()),
              (std::vector<std::string>{"Zorva.db-wal", "Zorva.db-wal.tmp-notes", "Zorva.db-wal.tmp1-2.keep",
                                        "Zorva.db-wal.tmp12", "Zorva.db-wal.tmp5-6", "Zorva.db.tmp1-2"}));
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
