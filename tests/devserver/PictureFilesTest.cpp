// The kept pictures' folder: a picture reads back as it was put, with its type and time; a file that is
// not a whole picture of the address asked (cut short, another's, another program's) is served as
// none; the listing names each picture kept and nothing else; a write cut short is cleared away once
// it is old enough not to be another server's write under way.
#include "PictureFiles.h"
#include "TempFolder.h"

#include "kit/base/Digest.h"
#include "kit/base/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

namespace picture_files_test {

namespace {

using devserver::KeptPicture;
using devserver::PictureFiles;

constexpr const char* Avatar = "/static/uploads/1.jpg";
constexpr const char* Other = "/static/wx/2.jpg";

TEST(PictureFilesTest, APictureReadsBackAsPutAndNoOtherFileIsTakenForOne) {
    testing_support::TempFolder folder;
    PictureFiles pictures(folder.path() / "pictures");
    std::string problem;
    // The length is given because the bytes hold a null: without it the string would end after
    // three bytes. The line break among them checks that picture bytes are not taken for lines.
    ASSERT_TRUE(pictures.put(Avatar, {"image/jpeg", std::string("\xFF\xD8\n\0\xD9", 5), 1700000000}, problem));
    ASSERT_TRUE(pictures.put(Other, {"image/png", "\x89PNG", std::nullopt}, problem));
    std::optional<KeptPicture> read = pictures.read(Avatar);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->bytes, std::string("\xFF\xD8\n\0\xD9", 5));
    EXPECT_EQ(read->type, "image/jpeg");
    EXPECT_EQ(read->putAt, 1700000000);
    EXPECT_EQ(pictures.read(Other)->putAt, std::nullopt);

    // A kept picture's file is named by the hex SHA-1 of its address, with no ending, so the test
    // can reach it and damage it.
    const std::filesystem::path file = folder.path() / "pictures" / kit::sha1Hex(Avatar);
    // Taken before the loop overwrites the file. If it begins with lines like those the next test
    // writes, its first 30 bytes are a line of 20 characters, the break and nine characters of the
    // address.
    const std::string whole = kit::readFile(file).value();
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut short in its first lines", whole.substr(0, 30)},
        {"another picture's file", kit::readFile(folder.path() / "pictures" / kit::sha1Hex(Other)).value()},
        {"another program's file", "\xFF\xD8 a picture without its lines"},
    };
    // Each case replaces the same file. The write is asserted because a failed one would leave the
    // bytes of the case before to be judged again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(kit::writeFileAtomically(file, c.bytes));
        EXPECT_FALSE(pictures.read(Avatar));
    }
    EXPECT_FALSE(pictures.put("/static/uploads/3.jpg\n", {"image/jpeg", "x", 0}, problem)) << "a line break";
    EXPECT_FALSE(pictures.read("/static/uploads/3.jpg\n"));
}

TEST(PictureFilesTest, TheListingNamesThePicturesAndAnOldWriteCutShortIsCleared) {
    testing_support::TempFolder folder;
    const std::filesystem::path place = folder.path() / "pictures";
    PictureFiles pictures(place);
    // A listing that fails has no value, which is not the same as one that names nothing.
    ASSERT_TRUE(pictures.list() && pictures.list()->empty()) << "none kept yet";
    std::string problem;
    ASSERT_TRUE(pictures.put(Avatar, {"image/jpeg", std::string(8192, 'j'), 1700000000}, problem));
    ASSERT_TRUE(pictures.put(Other, {"image/png", "p", std::nullopt}, problem));
    // This address is not put, so a file below taken for a picture would show as a third entry.
    const std::string digest = kit::sha1Hex("/static/uploads/3.jpg");
    const std::filesystem::path oldWrite = place / (digest + ".tmp4242-1");
    const std::filesystem::path newWrite = place / (digest + ".tmp4242-2");
    // All three begin as a kept picture does, so their contents alone cannot tell them from one.
    for (const auto& file : {oldWrite, newWrite, place / "notes.txt"}) {
        ASSERT_TRUE(kit::writeFileAtomically(file, "zorva kept picture 1\n/static/uploads/3.jpg\nimage/jpeg\n\n"));
    }
    // The time is set after the write, which would renew it. The other file stays as new as its
    // writing.
    std::filesystem::last_write_time(oldWrite, std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));

    auto listed = pictures.list();
    ASSERT_TRUE(listed);
    // Sorting frees the comparison from the folder's order: "/static/uploads" comes before
    // "/static/wx".
    std::sort(listed->begin(), listed->end());
    using Listing = std::vector<std::pair<std::string, std::optional<int64_t>>>;
    EXPECT_EQ(*listed, (Listing{{Avatar, 1700000000}, {Other, std::nullopt}}));

    pictures.removeUnfinishedWrites();
    EXPECT_FALSE(std::filesystem::exists(oldWrite));
    EXPECT_TRUE(std::filesystem::exists(newWrite)) << "perhaps another server's write under way";
    EXPECT_TRUE(std::filesystem::exists(place / "notes.txt"));

    ASSERT_TRUE(pictures.remove(Avatar, problem));
    ASSERT_TRUE(pictures.remove(Avatar, problem)) << "one not kept counts as removed";
    EXPECT_EQ(*pictures.list(), (Listing{{Other, std::nullopt}}));
}

} // namespace

} // namespace picture_files_test
