#pragma once
// The mall attributes of a shop (order, cart and trial pages, cash-back, payment and postage
// texts): kept in the shop-attribute table and the "ShopProCacheData" archive, read by the mall
// web pages.

#include "kit/base/KeyedArchive.h"

#include <cstdint>
#include <memory>
#include <string>

class RealShopModel : public kit::Archivable {
public:
    static constexpr const char* ArchiveClassName = "RealShopModel";
    static std::shared_ptr<RealShopModel> initWithArchive(const kit::ArchiveReader& archive);
    std::string archiveClassName() const override { return ArchiveClassName; }
    void encodeWithArchive(kit::ArchiveWriter& archive) const override;

    static std::shared_ptr<RealShopModel> initRealShopModel();

    std::string shopName;
    int64_t shopID = 0;
    std::string loginUrl;
    std::string shopping_cart;
    std::string backMoney;
    std::string goodsPay;
    int64_t supPostagePrice = 0;
    std::string tryCenterUrl;

    bool operator==(const RealShopModel& other) const;
};
