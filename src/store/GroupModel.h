#pragma once
// One group-buy article: a goods item offered at a group price until an end time, with its buyer
// count and shop. Shown by the group-buy rows of the home page block and the group-buy list.

#include "RecordFields.h"

#include "kit/base/Value.h"

#include <memory>
#include <span>
#include <string>

class ShopModel;

class GroupModel {
public:
    // One entry of a group-buy list; nothing when "article_id", "goods_name" or "goods_image" is
    // missing or empty (a null one is let through empty).
    static std::shared_ptr<GroupModel> initWithDictionary(const kit::Value& dictionary);
    static std::shared_ptr<GroupModel> jsonPaserOneGroupWithDictionary(const kit::Value& dictionary);

    // The field table of the reader.
    static std::span<const RecordField<GroupModel>> fields();

    std::string article_id;
    std::string goods_name;
    std::string goods_image;
    double price = 0;
    double group_price = 0;
    double market_price = 0;
    std::string tg_start_time;
    // Unix seconds as decimal text: the row's countdown runs to it.
    std::string tg_end_time;
    double tg_user_count = 0;
    std::shared_ptr<ShopModel> shopModel;
};
