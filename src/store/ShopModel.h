#pragma once
// A shop of a goods item and a row of the followable shop list: filled from replies by the goods
// readers and the follow-list mapping, stored in the shop table and archived with goods records.

#include "RecordFields.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class ShopModel : public ArchivedRecord<ShopModel> {
public:
    static constexpr const char* ArchiveClassName = "ShopModel";

    // The starting point of every reader that makes a shop: empty texts, zero numbers.
    static std::shared_ptr<ShopModel> initShop();

    // The readers of a reply's shop object: a goods item's shop, a group-buy item's shop.
    enum Reader : unsigned { GoodsShop = 1, GroupShop = 2 };
    // The field table: equality, the keyed archive and the shop readers' keys.
    static std::span<const RecordField<ShopModel>> fields();

    int64_t shopID = 0;
    std::string shopName;
    std::string shopIntro;
    std::string bigLogo;
    std::string tinyLogo;
    int64_t valid_num = 0;
    bool isFollowed = false;
    // Not archived: comes back 0 from a cache.
    int64_t followNum = 0;
    std::string first_image;
    std::string first_intro;
    int64_t latestGoodsId = 0;
};
