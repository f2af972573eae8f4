#include "TagModel.h"

#include <nlohmann/json.hpp>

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
