/*
 * Holds the table that ties each tag field to its archive key, its reply key or both, and builds
 * tags from shortcut objects. The reader bits in a row say which kinds of reply object fill that
 * field. The small rule functions replace the plain copy where a shortcut needs a check or a
 * substitute text; one that returns false makes the whole tag fail.
 */
#include "TagModel.h"

#include "RecordFields.h"

#include <nlohmann/json.hpp>

namespace {

// A shortcut whose id is JSON null is no tag.
bool shortcutID(int64_t& field, const kit::Value* found) {
    return !kit::isNull(found) && replyRule::keep(field, found);
}

// Every "all goods" tab is shown with the one short name.
bool shortcutName(std::string& field, const kit::Value* found) {
    // A missing name or one that is no string leaves the field alone and does not refuse the tag.
    if (found && found->is_string()) {
        field = found->get<std::string>();
        // The match is anywhere in the name: "全部商品" is cut to "全部".
        if (field.find("全部") != std::string::npos) {
            field = "全部";
        }
    }
    return true;
}

bool shortTitle(std::string& field, const kit::Value* found) {
    if (std::optional<std::string> text = found ? kit::textOf(*found) : std::nullopt) {
        // An empty title gets the placeholder text, while a missing one, or one with no text form,
        // keeps the field as it was.
        field = text->empty() ? "这是短标题" : *text;
    }
    return true;
}

// 1 | 2 = 3: rows with this mask serve both readers.
constexpr unsigned Tags = TagModel::Shortcut | TagModel::GoodsTag;

// The name width is a layout width: single precision is plenty and is what stored tag lists hold.
constexpr RecordField<TagModel> TagFields[] = {
    field<&TagModel::tag_id>("tag_id").reply<shortcutID>("tag_id", TagModel::Shortcut),
    field<&TagModel::tagDesc>("tagDesc").reply("tag_desc", Tags),
    field<&TagModel::tagName>("tagName").reply<shortcutName>("tag_name", TagModel::Shortcut),
    field<&TagModel::followed_num>("followed_num").reply("followed_num", TagModel::GoodsTag),
    field<&TagModel::tagImage>("tagImage"),
    field<&TagModel::icon_url>().reply("icon_url", TagModel::Shortcut),
    field<&TagModel::short_title>().reply<shortTitle>("short_title", TagModel::Shortcut),
    field<&TagModel::goods_count>().reply("goods_count", TagModel::Shortcut),
    field<&TagModel::has_child>().reply("has_child", TagModel::Shortcut),
    field<&TagModel::cellTemplate>("cellTemplate").reply("temp_template", TagModel::GoodsTag),
    field<&TagModel::tagType>("tagType").reply("tag_type", TagModel::GoodsTag),
    field<&TagModel::nameWidth>("nameWidth").singlePrecision(),
    field<&TagModel::effectCnt>("effectCnt").reply("valid_num", TagModel::GoodsTag),
    field<&TagModel::tagCat>("tagCat"),
    field<&TagModel::isTop>("isTop"),
    field<&TagModel::isRemind>("isRemind"),
    field<&TagModel::is_business>("is_business"),
};

} // namespace

std::span<const RecordField<TagModel>> TagModel::fields() {
    return TagFields;
}

std::shared_ptr<TagModel> TagModel::initTag() {
    auto tag = std::make_shared<TagModel>();
    tag->cellTemplate = 3;
    tag->tagType = 1;
    tag->tagCat = 100;
    return tag;
}

std::shared_ptr<TagModel> TagModel::jsonPaserOneTagWithDictionary(const kit::Value& dictionary) {
    return initWithDictionary(dictionary);
}

std::shared_ptr<TagModel> TagModel::initWithDictionary(const kit::Value& dictionary) {
    if (!dictionary.is_object()) {
        return nullptr;
    }
    auto tag = std::make_shared<TagModel>();
    // A refused tag may already be partly filled, so it is dropped rather than returned.
    return readReplyFields(fields(), *tag, dictionary, Shortcut) ? tag : nullptr;
}
