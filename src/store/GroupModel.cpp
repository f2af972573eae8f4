#include "GroupModel.h"

#include "ShopModel.h"

#include <nlohmann/json.hpp>

#include <optional>

std::shared_ptr<GroupModel> GroupModel::jsonPaserOneGroupWithDictionary(const kit::Value& dictionary) {
    return initWithDictionary(dictionary);
}

std::shared_ptr<GroupModel> GroupModel::initWithDictionary(const kit::Value& dictionary) {
    if (!dictionary.is_object()) {
        return nullptr;
    }
    auto group = std::make_shared<GroupModel>();
    for (auto [key, field] : {std::pair{"article_id", &group->article_id}, std::pair{"goods_name", &group->goods_name},
                              std::pair{"goods_image", &group->goods_image}}) {
        const kit::Value* value = kit::member(dictionary, key);
        if (value && value->is_null()) {
            continue;
        }
        std::optional<std::string> text = value ? kit::textOf(*value) : std::nullopt;
        if (!text || text->empty()) {
            return nullptr;
        }
        *field = *text;
    }
    group->price = kit::readDouble(dictionary, "price");
    group->group_price = kit::readDouble(dictionary, "new_price1");
    group->market_price = kit::readDouble(dictionary, "new_price2");
    group->tg_start_time = kit::readText(dictionary, "tg_start_time");
    group->tg_end_time = kit::readText(dictionary, "tg_end_time");
    group->tg_user_count = kit::readDouble(dictionary, "tg_user_count");

    group->shopModel = ShopModel::initShop();
    if (const kit::Value* shop = kit::member(dictionary, "shop"); shop && shop->is_object()) {
        group->shopModel->shopID = kit::readInteger(*shop, "shop_id");
        group->shopModel->shopName = kit::readText(*shop, "shop_name");
        group->shopModel->shopIntro = kit::readText(*shop, "intro");
        if (const kit::Value* avatar = kit::member(*shop, "avatar")) {
            group->shopModel->tinyLogo = kit::readText(*avatar, "tiny");
        }
    }
    return group;
}
