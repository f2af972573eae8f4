#pragma once
// One goods item as every goods list, goods cell, the router, the buy-link page, the reminder
// screens and the caches pass it around. Filled by the goods readers of MMJsonPaserManager, from a
// stored reminder row, or from its keyed archive; the lists change a few fields in place.

#include "RecordFields.h"

#include "kit/base/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class ShopModel;
class TagModel;

class GoodsModel : public ArchivedRecord<GoodsModel> {
public:
    static constexpr const char* ArchiveClassName = "GoodsModel";

    // A goods item rebuilt from a reminder row (the dictionary the reminder table reads back).
    static std::shared_ptr<GoodsModel> initWithDictionary(const kit::Value& row);
    // The first candidate below 11 of a template text such as "12_4"; 3 when there is none.
    static int64_t mostSuitableTemplateFromString(const std::optional<std::string>& text);

    // The readers of a goods object of a reply that read its fields through the field table.
    enum Reader : unsigned { GeneralFeed = 1, TagFeed = 2 };
    // The field table: equality, the keyed archive and the goods readers' plain keys.
    static std::span<const RecordField<GoodsModel>> fields();

    int64_t channelID = 0;
    std::string channelName;
    int64_t collection_count = 0;
    int64_t collection_status = 0;
    int64_t goods_endtime = 0;
    int64_t publish_time = 0;
    int64_t feed_id = 0;
    std::string title;
    std::string goods_image;
    std::string goods_min_image;
    std::string goods_short_url;
    std::string goods_new_url;
    std::string goods_url_for_ios;
    int64_t goods_image_height = 0;
    int64_t goods_image_width = 0;
    double price = 0;
    double radar_lprice = 0;
    double radar_mprice = 0;
    double marketPrice = 0;
    std::string radar;
    std::string radar_tip;
    std::shared_ptr<ShopModel> shopModel;
    bool hasPriceRate = false;
    bool has_wap = false;
    std::string activityname;
    int64_t activity_id = 0;
    std::shared_ptr<TagModel> tagModel;
    std::vector<std::shared_ptr<TagModel>> tagArray;
    int64_t saleCount = 0;
    int64_t cellTemplate = 0;
    double paperPrice = 0;
    bool is_hot = false;
    bool is_recommend = false;
    bool is_freeShip = false;
    std::string comment;
    int64_t update_price_time = 0;
    int64_t index = 0;
    int64_t last_create_time_gid = 0;
    int64_t first_create_time = 0;
    bool priceFlag = false;
    std::string details_words;
    int64_t hotGoods_count = 0;
    bool showNewTag = false;
};
