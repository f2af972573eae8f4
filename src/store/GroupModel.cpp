#include "GroupModel.h"

#include "ShopModel.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace {

// The id, the goods name and the picture are needed: missing, empty or not a text refuses the
// item, null lets it through empty.
bool neededText(std::string& field, const kit::Value* found) {
    if (kit::isNull(found)) {
        return true;
    }
    std::optional<std::string> text = found ? kit::textOf(*found) : std::nullopt;
    if (!text || text->empty()) {
        return false;
    }
    field = std::move(*text);
    return true;
}

// Every item has a shop, an empty one when the reply has no "shop" object.
bool readGroupShop(std::shared_ptr<ShopModel>& shop, const kit::Value* found) {
    shop = ShopModel::initShop();
    if (found && found->is_object()) {
        readReplyFields(ShopModel::fields(), *shop, *found, ShopModel::GroupShop);
    }
    return true;
}

constexpr RecordField<GroupModel> GroupFields[] = {
    field<&GroupModel::article_id>().reply<neededText>("article_id"),
    field<&GroupModel::goods_name>().reply<neededText>("goods_name"),
    field<&GroupModel::goods_image>().reply<neededText>("goods_image"),
    field<&GroupModel::price>().reply("price"),
    field<&GroupModel::group_price>().reply("new_price1"),
    field<&GroupModel::market_price>().reply("new_price2"),
    field<&GroupModel::tg_start_time>().reply("tg_start_time"),
    field<&GroupModel::tg_end_time>().reply("tg_end_time"),
    field<&GroupModel::tg_user_count>().reply("tg_user_count"),
    field<&GroupModel::shopModel>().reply<readGroupShop>("shop"),
};

} // namespace

std::span<const RecordField<GroupModel>> GroupModel::fields() {
    return GroupFields;
}

std::shared_ptr<GroupModel> GroupModel::jsonPaserOneGroupWithDictionary(const kit::Value& dictionary) {
    return initWithDictionary(dictionary);
}

std::shared_ptr<GroupModel> GroupModel::initWithDictionary(const kit::Value& dictionary) {
    if (!dictionary.is_object()) {
        return nullptr;
    }
    auto group = std::make_shared<GroupModel>();
    return readReplyFields(fields(), *group, dictionary) ? group : nullptr;
}
