/*
 * Fills a picture record from one item of the shared list, using one field table for both the
 * reply and the archive.
 */
#include "AttentionModel.h"

#include <nlohmann/json.hpp>

namespace {

// The picture's address is "image_path" in the reply but "image_url" in the archive; the other
// names agree.
constexpr RecordField<AttentionModel> AttentionFields[] = {
    field<&AttentionModel::object_id>("object_id").reply("object_id"),
    field<&AttentionModel::article_id>("article_id").reply("article_id"),
    field<&AttentionModel::article_title>("article_title").reply("article_title"),
    field<&AttentionModel::image_url>("image_url").reply("image_path"),
    field<&AttentionModel::image_desc>("image_desc").reply("image_desc"),
};

} // namespace

std::span<const RecordField<AttentionModel>> AttentionModel::fields() {
    return AttentionFields;
}

std::shared_ptr<AttentionModel> AttentionModel::jsonPaserOnePictureWithDictionary(const kit::Value& dictionary) {
    auto picture = std::make_shared<AttentionModel>();
    // Anything but an object gives a blank record, not null.
    if (dictionary.is_object()) {
        readReplyFields(fields(), *picture, dictionary);
    }
    return picture;
}
