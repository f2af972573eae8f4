// The pictures' folder is shared with what a person keeps there: a new walk removes the pictures
// the earlier walk recorded, and a record that names anything but a picture in the folder itself
// reaches nothing. The record itself is only ever a plain file of the folder: a link, a pipe or a
// folder in its place is neither written through nor waited on, and the walk records its
// pictures in a new record all the same.
#include "headless/WalkPictures.h"
#include "headless/Host.h"

#include "ScreenTest.h"
#include "TempFolder.h"

#include "kit/base/Files.h"
#include "kit/ui/ViewController.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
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

class WalkRecordTest : public testing_support::ScreenTest {};

TEST_F(WalkRecordTest, WhateverStandsInTheRecordsPlaceIsReplacedAndNothingOutsideIsWritten) {
    showScreen([] { return std::make_shared<kit::ui::ViewController>(); });
    const std::string record = headless::WalkPictures::RecordName;
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path& out, const std::filesystem::path& outside)> place;
        // A person's file that must still be there afterwards, under the walk's folder.
        std::string kept;
    };
    const Case cases[] = {
        {"a link to a file outside",
         [&](const auto& out, const auto& outside) { std::filesystem::create_symlink(outside, out / record); }, ""},
        {"a pipe", [&](const auto& out, const auto&) { ASSERT_EQ(::mkfifo((out / record).c_str(), 0600), 0); }, ""},
        {"a folder",
         [&](const auto& out, const auto&) {
             std::filesystem::create_directory(out / record);
             write(out / record / "kept.txt", "mine");
         },
         record + ".set-aside/kept.txt"}};
    for (const auto& placed : cases) {
        SCOPED_TRACE(placed.what);
        testing_support::TempFolder folder;
        const std::filesystem::path out = folder.path() / "out", outside = folder.path() / "outside.txt";
        std::filesystem::create_directories(out);
        write(outside, "a person's own file\n");
        placed.place(out, outside);

        EXPECT_TRUE(headless::WalkPictures::removeEarlierWalk(out).empty());
        headless::WalkPictures pictures(host(), out);
        pictures.takeAsItIs("shot");

        EXPECT_EQ(kit::readFile(outside), "a person's own file\n");
        if (!placed.kept.empty()) {
            EXPECT_EQ(kit::readFile(out / placed.kept), "mine");
        }
        EXPECT_EQ(std::filesystem::symlink_status(out / record).type(), std::filesystem::file_type::regular);
        EXPECT_EQ(kit::readFile(out / record), "shot.png\n");
        // The next walk removes what this one recorded.
        EXPECT_TRUE(headless::WalkPictures::removeEarlierWalk(out).empty());
        EXPECT_FALSE(std::filesystem::exists(out / "shot.png"));
    }
    EXPECT_EQ(host().failures(), std::vector<std::string>{});
}

} // namespace

} // namespace walk_pictures_test
