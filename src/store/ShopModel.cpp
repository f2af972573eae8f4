/*
 * Describes a shop as one constant table that drives its equality, its archive and its reply
 * reading. Entries without a reply key, such as the follow flag, are left untouched by
 * readReplyFields.
 */
#include "ShopModel.h"

#include "RecordFields.h"

namespace {

// Both reader bits, 1 | 2 = 3, so either reader matches. bigLogo carries only bit 1: for
// GroupShop, 1 & 2 is 0 and the field keeps its value.
constexpr unsigned Shops = ShopModel::GoodsShop | ShopModel::GroupShop;

// The id and the name keep the archive keys of stored goods ("uid", "uname").
constexpr RecordField<ShopModel> ShopFields[] = {
    field<&ShopModel::shopID>("uid").reply("shop_id", Shops),
    field<&ShopModel::shopName>("uname").reply("shop_name", Shops),
    field<&ShopModel::shopIntro>("intro").reply("intro", Shops),
    field<&ShopModel::bigLogo>("bigLogo").reply("big", ShopModel::GoodsShop).inside("avatar"),
    field<&ShopModel::tinyLogo>("tinyLogo").reply("tiny", Shops).inside("avatar"),
    field<&ShopModel::valid_num>("valid_num"),
    field<&ShopModel::isFollowed>("is_follow"),
    field<&ShopModel::followNum>(),
    field<&ShopModel::first_image>("first_image"),
    field<&ShopModel::first_intro>("first_intro"),
    field<&ShopModel::latestGoodsId>("latestGoodsId"),
};

} // namespace

std::span<const RecordField<ShopModel>> ShopModel::fields() {
    return ShopFields;
}

std::shared_ptr<ShopModel> ShopModel::initShop() {
    return std::make_shared<ShopModel>();
}
