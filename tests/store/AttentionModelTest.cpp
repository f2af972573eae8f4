// The shared list's picture record: read from the whole list item, whose picture fields stand at
// its top level, and archived under its own property names.
#include "AttentionModel.h"

#include "kit/base/KeyedArchive.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace attention_model_test {

namespace {

TEST(AttentionModelTest, APictureIsReadFromTheItemsTopLevelKeys) {
    // The item mixes the cases on purpose: one id is a number and the other a text, the caption is
    // null, and "image_url" stands beside "image_path" with a different address, so reading the
    // wrong key gives a wrong value and not just an empty one.
    kit::Value item = kit::Value::parse(R"({"object_type": 3, "object_id": 9001, "article_id": "311",
        "article_title": "冬天的第一件羽绒服", "image_path": "http://img.example.com/p.jpg", "image_desc": null,
        "image_url": "http://img.example.com/not-this.jpg"})");
    auto picture = AttentionModel::jsonPaserOnePictureWithDictionary(item);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->object_id, "9001") << "a numeric id is kept as its decimal text";
    EXPECT_EQ(picture->article_id, "311");
    EXPECT_EQ(picture->article_title, "冬天的第一件羽绒服");
    EXPECT_EQ(picture->image_url, "http://img.example.com/p.jpg") << "the address comes from \"image_path\"";
    EXPECT_EQ(picture->image_desc, "") << "null leaves the caption empty";

    // The object type leaves no trace in the record, so an item with nothing else equals a default
    // one.
    auto bare = AttentionModel::jsonPaserOnePictureWithDictionary(kit::Value::parse(R"({"object_type": 3})"));
    ASSERT_TRUE(bare) << "a picture item is always kept";
    EXPECT_EQ(*bare, AttentionModel());
}

TEST(AttentionModelTest, TheArchiveNamesEachPropertyByItsOwnName) {
    AttentionModel picture;
    picture.object_id = "9001";
    picture.image_url = "http://img.example.com/p.jpg";
    picture.image_desc = "白色短款";
    kit::ArchiveWriter writer;
    picture.encodeWithArchive(writer);
    EXPECT_EQ(writer.fields().value("image_url", ""), "http://img.example.com/p.jpg");
    // The list and the archive use different keys for the same address: "image_path" when read
    // from the server, "image_url" when stored. Sharing one key table between the two would break
    // one of them.
    EXPECT_FALSE(writer.fields().contains("image_path"));
    std::shared_ptr<AttentionModel> back =
        kit::unarchiveObject<AttentionModel>(kit::archivedData(picture).value_or(""));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, picture);
}

} // namespace

} // namespace attention_model_test
