#pragma once
// The mall attributes of a shop (order, cart and trial pages, cash-back, payment and postage
// texts): kept in the shop-attribute table and the "ShopProCacheData" archive, read by the mall
// web pages.

#include <cstdint>
#include <memory>
#include <string>

class RealShopModel {
public:
    static std::shared_ptr<RealShopModel> initRealShopModel();

    std::string shopName;
    int64_t shopID = 0;
    std::string loginUrl;
    std::string shopping_cart;
    std::string backMoney;
    std::string goodsPay;
    int64_t supPostagePrice = 0;
    std::string tryCenterUrl;

    bool operator==(const RealShopModel&) const = default;
};
