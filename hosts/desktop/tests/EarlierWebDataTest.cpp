// Moving the pages' data of earlier versions into a home, where the window program's own test does
// not reach: a home that has its own keeps it and the earlier data stays; an earlier folder that is
// a person's link is copied from where it points and left as it is; on another disk the data is
// copied and the earlier folder removed only then.
#include "desktop/EarlierWebData.h"

#include "FileText.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace earlier_web_data_test {

namespace {

namespace fs = std::filesystem;

using testing_support::fileText;
using testing_support::writeText;

struct Places {
    testing_support::TempFolder person;
    desktop::WebDataFolders earlier{person.path() / "data/zorva_desktop", person.path() / "cache/zorva_desktop"};
    desktop::WebDataFolders home{person.path() / "home/WebKit/Data", person.path() / "home/WebKit/Caches"};
};

TEST(EarlierWebData, AHomeWithItsOwnKeepsItAndTheEarlierDataStays) {
    Places places;
    writeText(places.earlier.data / "page", "earlier");
    writeText(places.home.data / "page", "the home's own");
    EXPECT_EQ(desktop::moveEarlierWebData(places.earlier, places.home), std::vector<std::string>{});
    EXPECT_EQ(fileText(places.home.data / "page"), "the home's own");
    EXPECT_EQ(fileText(places.earlier.data / "page"), "earlier");
}

TEST(EarlierWebData, AnEarlierFolderThatIsALinkIsCopiedFromWhereItPointsAndStays) {
    Places places;
    const fs::path elsewhere = places.person.path() / "elsewhere";
    writeText(elsewhere / "page", "earlier");
    fs::create_directories(places.earlier.data.parent_path());
    fs::create_directory_symlink("../elsewhere", places.earlier.data);
    auto lines = desktop::moveEarlierWebData(places.earlier, places.home);
    EXPECT_EQ(fileText(places.home.data / "page"), "earlier");
    EXPECT_FALSE(fs::is_symlink(places.home.data)) << "a relative link would point nowhere from the home";
    EXPECT_TRUE(fs::is_symlink(places.earlier.data));
    EXPECT_EQ(fileText(elsewhere / "page"), "earlier");
    EXPECT_EQ(lines, std::vector<std::string>{"copied the pages' data of an earlier version from " +
                                              places.earlier.data.string() + " to " + places.home.data.string()});
}

TEST(EarlierWebData, OnAnotherDiskItIsCopiedAndTheEarlierFolderRemoved) {
    Places places;
    // Memory-backed, so on another file system than the temporary folder wherever that is a disk.
    const fs::path otherDisk = "/dev/shm";
    struct stat there {};
    struct stat here {};
    if (::stat(otherDisk.c_str(), &there) != 0 || ::stat(places.person.path().c_str(), &here) != 0 ||
        there.st_dev == here.st_dev) {
        GTEST_SKIP() << "no second file system beside " << places.person.path();
    }
    std::string pattern = (otherDisk / "zorva-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path cacheDisk = pattern;
    places.earlier.cache = cacheDisk / "zorva_desktop";
    writeText(places.earlier.cache / "Version 17/record", "a cached reply");
    auto lines = desktop::moveEarlierWebData(places.earlier, places.home);
    EXPECT_EQ(fileText(places.home.cache / "Version 17/record"), "a cached reply");
    EXPECT_FALSE(fs::exists(places.earlier.cache));
    EXPECT_EQ(lines, std::vector<std::string>{"moved the pages' data of an earlier version from " +
                                              places.earlier.cache.string() + " to " + places.home.cache.string()});
    fs::remove_all(cacheDisk);
}

} // namespace

} // namespace earlier_web_data_test
