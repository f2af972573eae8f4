/*
 * Pairs each mall attribute with its archive key and makes blank records. The keys must stay as
 * they are in lists already stored, or the values there would no longer be found; the member names
 * themselves are free to change.
 */
#include "RealShopModel.h"

namespace {

// The postage keeps the key of stored attribute lists ("supplyPostagePrice").
constexpr RecordField<RealShopModel> RealShopFields[] = {
    field<&RealShopModel::shopName>("shopName"),
    field<&RealShopModel::shopID>("shopID"),
    field<&RealShopModel::loginUrl>("loginUrl"),
    field<&RealShopModel::shopping_cart>("shopping_cart"),
    field<&RealShopModel::backMoney>("backMoney"),
    field<&RealShopModel::goodsPay>("goodsPay"),
    field<&RealShopModel::supPostagePrice>("supplyPostagePrice"),
    field<&RealShopModel::tryCenterUrl>("tryCenterUrl"),
};

} // namespace

std::span<const RecordField<RealShopModel>> RealShopModel::fields() {
    return RealShopFields;
}

std::shared_ptr<RealShopModel> RealShopModel::initRealShopModel() {
    return std::make_shared<RealShopModel>();
}
