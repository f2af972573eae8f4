// The tests' count of a folder's file opens, which the tests of the picture loader rely on to say
// how often a picture's disk copy is read: every open counts, whether the opens of one file follow
// each other or overlap.
#include "FileOpens.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <vector>

namespace file_opens_test {

namespace {

TEST(FileOpensTest, EveryOpenOfAFileCountsWhetherTheOpensFollowOrOverlap) {
    struct Case {
        const char* name;
        bool overlapping;
        int flags;
    } cases[] = {
        {"one after another", false, O_RDONLY},
        {"all open at once", true, O_RDONLY},
        {"for writing", false, O_WRONLY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempFolder folder;
        std::ofstream(folder.path() / "copy") << "bytes";
        std::ofstream(folder.path() / "other") << "bytes";
        ::close(::open((folder.path() / "copy").c_str(), O_RDONLY)); // before the watch: not counted

        testing_support::FileOpens opens(folder.path());
        ASSERT_TRUE(opens.isWatching());
        if (!opens.countsEveryOpen()) {
            GTEST_SKIP() << "counting every open apart needs the administrator's right";
        }
        // Each file read as a decoder reads a copy: open, read, close. Overlapping, the opens come
        // one right after the other (as two decoders' reads of one copy may) before any read.
        std::vector<int> open;
        auto readAndClose = [](int descriptor) {
            char byte;
            [[maybe_unused]] ssize_t got = ::read(descriptor, &byte, 1);
            ::close(descriptor);
        };
        for (int i = 0; i < 5; ++i) {
            int descriptor = ::open((folder.path() / "copy").c_str(), c.flags | O_CLOEXEC);
            ASSERT_GE(descriptor, 0);
            if (c.overlapping) {
                open.push_back(descriptor);
            } else {
                readAndClose(descriptor);
            }
        }
        for (int descriptor : open) {
            readAndClose(descriptor);
        }
        ::close(::open((folder.path() / "other").c_str(), O_RDONLY | O_CLOEXEC));
        EXPECT_EQ(opens.of("copy"), 5);
        EXPECT_EQ(opens.of("other"), 1);
        EXPECT_EQ(opens.of("missing"), 0);
        EXPECT_EQ(opens.total(), 6);
    }
}

} // namespace

} // namespace file_opens_test
