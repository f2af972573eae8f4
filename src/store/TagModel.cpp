#include "TagModel.h"

#include <nlohmann/json.hpp>

#include <tuple>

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
    const kit::Value* tagID = kit::member(dictionary, "tag_id");
    if (tagID && tagID->is_null()) {
        return nullptr;
    }
    auto tag = std::make_shared<TagModel>();
    tag->tag_id = kit::readInteger(dictionary, "tag_id");
    if (const kit::Value* name = kit::member(dictionary, "tag_name"); name && name->is_string()) {
        tag->tagName = name->get<std::string>();
        // Every "all goods" tab is shown with the one short name.
        if (tag->tagName.find("全部") != std::string::npos) {
            tag->tagName = "全部";
        }
    }
    tag->tagDesc = kit::readText(dictionary, "tag_desc");
    tag->icon_url = kit::readText(dictionary, "icon_url");
    if (const kit::Value* shortTitle = kit::member(dictionary, "short_title")) {
        if (std::optional<std::string> text = kit::textOf(*shortTitle)) {
            tag->short_title = text->empty() ? "这是短标题" : *text;
        }
    }
    tag->goods_count = kit::readInteger(dictionary, "goods_count");
    tag->has_child = kit::readFlag(dictionary, "has_child");
    return tag;
}

std::shared_ptr<TagModel> TagModel::initWithArchive(const kit::ArchiveReader& archive) {
    auto tag = std::make_shared<TagModel>();
    tag->tag_id = archive.decodeInteger("tag_id");
    tag->tagDesc = archive.decodeText("tagDesc");
    tag->tagName = archive.decodeText("tagName");
    tag->followed_num = archive.decodeInteger("followed_num");
    tag->tagImage = archive.decodeText("tagImage");
    tag->cellTemplate = archive.decodeInteger("cellTemplate");
    tag->tagType = archive.decodeInteger("tagType");
    tag->effectCnt = archive.decodeInteger("effectCnt");
    tag->nameWidth = archive.decodeFloat("nameWidth");
    tag->isTop = archive.decodeInteger("isTop");
    tag->tagCat = archive.decodeInteger("tagCat");
    tag->isRemind = archive.decodeInteger("isRemind");
    tag->is_business = archive.decodeBool("is_business");
    return tag;
}

void TagModel::encodeWithArchive(kit::ArchiveWriter& archive) const {
    archive.encodeInteger("tag_id", tag_id);
    archive.encodeText("tagDesc", tagDesc);
    archive.encodeText("tagName", tagName);
    archive.encodeInteger("followed_num", followed_num);
    archive.encodeText("tagImage", tagImage);
    archive.encodeInteger("cellTemplate", cellTemplate);
    archive.encodeInteger("tagType", tagType);
    archive.encodeInteger("effectCnt", effectCnt);
    // A layout width: single precision is plenty and is what stored tag lists hold.
    archive.encodeFloat("nameWidth", static_cast<float>(nameWidth));
    archive.encodeInteger("isTop", isTop);
    archive.encodeInteger("tagCat", tagCat);
    archive.encodeInteger("isRemind", isRemind);
    archive.encodeBool("is_business", is_business);
}

bool TagModel::operator==(const TagModel& other) const {
    auto fields = [](const TagModel& tag) {
        return std::tie(tag.tag_id, tag.tagDesc, tag.tagName, tag.followed_num, tag.tagImage, tag.icon_url,
                        tag.short_title, tag.goods_count, tag.has_child, tag.cellTemplate, tag.tagType, tag.nameWidth,
                        tag.effectCnt, tag.tagCat, tag.isTop, tag.isRemind, tag.is_business);
    };
    return fields(*this) == fields(other);
}
