#include "ShopModel.h"

#include <tuple>

std::shared_ptr<ShopModel> ShopModel::initShop() {
    return std::make_shared<ShopModel>();
}

std::shared_ptr<ShopModel> ShopModel::initWithArchive(const kit::ArchiveReader& archive) {
    std::shared_ptr<ShopModel> shop = initShop();
    shop->shopID = archive.decodeInteger("uid");
    shop->shopName = archive.decodeText("uname");
    shop->shopIntro = archive.decodeText("intro");
    shop->bigLogo = archive.decodeText("bigLogo");
    shop->tinyLogo = archive.decodeText("tinyLogo");
    shop->valid_num = archive.decodeInteger("valid_num");
    shop->isFollowed = archive.decodeBool("is_follow");
    shop->first_image = archive.decodeText("first_image");
    shop->first_intro = archive.decodeText("first_intro");
    shop->latestGoodsId = archive.decodeInteger("latestGoodsId");
    return shop;
}

void ShopModel::encodeWithArchive(kit::ArchiveWriter& archive) const {
    archive.encodeInteger("uid", shopID);
    archive.encodeText("uname", shopName);
    archive.encodeText("intro", shopIntro);
    archive.encodeText("bigLogo", bigLogo);
    archive.encodeText("tinyLogo", tinyLogo);
    archive.encodeInteger("valid_num", valid_num);
    archive.encodeBool("is_follow", isFollowed);
    archive.encodeText("first_image", first_image);
    archive.encodeText("first_intro", first_intro);
    archive.encodeInteger("latestGoodsId", latestGoodsId);
}

bool ShopModel::operator==(const ShopModel& other) const {
    auto fields = [](const ShopModel& shop) {
        return std::tie(shop.shopID, shop.shopName, shop.shopIntro, shop.bigLogo, shop.tinyLogo, shop.valid_num,
                        shop.isFollowed, shop.followNum, shop.first_image, shop.first_intro, shop.latestGoodsId);
    };
    return fields(*this) == fields(other);
}
