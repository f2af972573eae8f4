#pragma once
// The mall attributes of a shop (order, cart and trial pages, cash-back, payment and postage
// texts): kept in the shop-attribute table and the "ShopProCacheData" archive, read by the mall
// web pages.

#include "RecordFields.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class RealShopModel : public ArchivedRecord<RealShopModel> {
public:
    static constexpr const char* ArchiveClassName = "RealShopModel";

    static std::shared_ptr<RealShopModel> initRealShopModel();

    // The field table: equality and the keyed archive.
    static std::span<const RecordField<RealShopModel>> fields();

    std::string shopName;
    int64_t shopID = 0;
    std::string loginUrl;
    std::string shopping_cart;
    std::string backMoney;
    std::string goodsPay;
    int64_t supPostagePrice = 0;
    std::string tryCenterUrl;
};
