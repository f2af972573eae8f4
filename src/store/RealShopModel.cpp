#include "RealShopModel.h"

#include <tuple>

std::shared_ptr<RealShopModel> RealShopModel::initRealShopModel() {
    return std::make_shared<RealShopModel>();
}

std::shared_ptr<RealShopModel> RealShopModel::initWithArchive(const kit::ArchiveReader& archive) {
    std::shared_ptr<RealShopModel> shop = initRealShopModel();
    shop->shopName = archive.decodeText("shopName");
    shop->shopID = archive.decodeInteger("shopID");
    shop->loginUrl = archive.decodeText("loginUrl");
    shop->shopping_cart = archive.decodeText("shopping_cart");
    shop->backMoney = archive.decodeText("backMoney");
    shop->goodsPay = archive.decodeText("goodsPay");
    shop->supPostagePrice = archive.decodeInteger("supplyPostagePrice");
    shop->tryCenterUrl = archive.decodeText("tryCenterUrl");
    return shop;
}

void RealShopModel::encodeWithArchive(kit::ArchiveWriter& archive) const {
    archive.encodeText("shopName", shopName);
    archive.encodeInteger("shopID", shopID);
    archive.encodeText("loginUrl", loginUrl);
    archive.encodeText("shopping_cart", shopping_cart);
    archive.encodeText("backMoney", backMoney);
    archive.encodeText("goodsPay", goodsPay);
    archive.encodeInteger("supplyPostagePrice", supPostagePrice);
    archive.encodeText("tryCenterUrl", tryCenterUrl);
}

bool RealShopModel::operator==(const RealShopModel& other) const {
    auto fields = [](const RealShopModel& shop) {
        return std::tie(shop.shopName, shop.shopID, shop.loginUrl, shop.shopping_cart, shop.backMoney, shop.goodsPay,
                        shop.supPostagePrice, shop.tryCenterUrl);
    };
    return fields(*this) == fields(other);
}
