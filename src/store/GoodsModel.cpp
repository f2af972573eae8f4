#include "GoodsModel.h"

#include "SameRecords.h"
#include "ShopModel.h"
#include "TagModel.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <string_view>

std::shared_ptr<GoodsModel> GoodsModel::initWithDictionary(const kit::Value& row) {
    auto goods = std::make_shared<GoodsModel>();
    goods->feed_id = kit::readInteger(row, "goodsID");
    goods->publish_time = kit::readInteger(row, "fireTime");
    goods->goods_endtime = kit::readInteger(row, "endTime");
    goods->price = kit::readDouble(row, "price");
    goods->marketPrice = kit::readDouble(row, "markPrice");
    goods->title = kit::readText(row, "title");
    goods->goods_image = kit::readText(row, "goodsImage");
    goods->goods_new_url = kit::readText(row, "goodsNewUrl");
    goods->activityname = kit::readText(row, "goodsShopActivity");
    goods->has_wap = true;
    goods->shopModel = ShopModel::initShop();
    goods->shopModel->tinyLogo = kit::readText(row, "goodsShopLogo");
    goods->shopModel->shopName = kit::readText(row, "goodsShopName");
    return goods;
}

namespace {

// The leading integer of a template candidate, as a signed 32-bit number (saturating), 0 when the
// part does not start with one.
int64_t leadingInt32(std::string_view part) {
    size_t at = 0;
    while (at < part.size() && (part[at] == ' ' || part[at] == '\t' || part[at] == '\n')) {
        ++at;
    }
    bool negative = false;
    if (at < part.size() && (part[at] == '+' || part[at] == '-')) {
        negative = part[at] == '-';
        ++at;
    }
    int64_t value = 0;
    for (; at < part.size() && part[at] >= '0' && part[at] <= '9'; ++at) {
        value = std::min<int64_t>(value * 10 + (part[at] - '0'), int64_t{INT_MAX} + 1);
    }
    value = negative ? -value : value;
    return std::clamp<int64_t>(value, INT_MIN, INT_MAX);
}

} // namespace

int64_t GoodsModel::mostSuitableTemplateFromString(const std::optional<std::string>& text) {
    if (!text) {
        return 3;
    }
    std::string_view rest = *text;
    while (true) {
        size_t cut = rest.find('_');
        int64_t candidate = leadingInt32(rest.substr(0, cut));
        if (candidate < 11) {
            return candidate;
        }
        if (cut == std::string_view::npos) {
            return 3;
        }
        rest.remove_prefix(cut + 1);
    }
}

bool GoodsModel::operator==(const GoodsModel& other) const {
    auto plain = [](const GoodsModel& goods) {
        return std::tie(goods.channelID, goods.channelName, goods.collection_count, goods.collection_status,
                        goods.goods_endtime, goods.publish_time, goods.feed_id, goods.title, goods.goods_image,
                        goods.goods_min_image, goods.goods_short_url, goods.goods_new_url, goods.goods_url_for_ios,
                        goods.goods_image_height, goods.goods_image_width, goods.price, goods.radar_lprice,
                        goods.radar_mprice, goods.marketPrice, goods.radar, goods.radar_tip, goods.hasPriceRate,
                        goods.has_wap, goods.activityname, goods.activity_id, goods.saleCount, goods.cellTemplate,
                        goods.paperPrice, goods.is_hot, goods.is_recommend, goods.is_freeShip, goods.comment,
                        goods.update_price_time, goods.index, goods.last_create_time_gid, goods.first_create_time,
                        goods.priceFlag, goods.details_words, goods.hotGoods_count, goods.showNewTag);
    };
    return plain(*this) == plain(other) && sameRecord(shopModel, other.shopModel) &&
           sameRecord(tagModel, other.tagModel) && sameRecords(tagArray, other.tagArray);
}
