// The pictures' folder is shared with what a person keeps there: a new walk removes the pictures
// the earlier walk recorded, and a record that names anything but a picture in the folder itself
// reaches nothing.
#include "headless/WalkPictures.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace walk_pictures_test {

namespace {

void write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file) << text;
}

TEST(WalkPicturesTest, ANewWalkRemovesOnlyThePicturesTheEarlierWalkRecorded) {
    testing_support::TempFolder folder;
    const std::filesystem::path out = folder.path() / "out";
    std::filesystem::create_directories(out / "sub");
    for (const char* file : {"01-old.png", "holiday.png", "notes.txt", "sub/x.png"}) {
        write(out / file, "picture");
    }
    write(folder.path() / "outside.png", "picture");
    std::filesystem::create_symlink(folder.path() / "outside.png", out / "linked.png");
    write(out / headless::WalkPictures::RecordName, "01-old.png\n../outside.png\nsub/x.png\nlinked.png\nnotes.txt\n\n");

    EXPECT_TRUE(headless::WalkPictures::removeEarlierWalk(out).empty());

    EXPECT_FALSE(std::filesystem::exists(out / "01-old.png"));
    for (const auto& kept : {out / "holiday.png", out / "notes.txt", out / "sub/x.png", out / "linked.png",
                             folder.path() / "outside.png"}) {
        EXPECT_TRUE(std::filesystem::exists(kept)) << kept;
    }
    EXPECT_EQ(std::filesystem::file_size(out / headless::WalkPictures::RecordName), 0u) << "a fresh record";
}

} // namespace

} // namespace walk_pictures_test
