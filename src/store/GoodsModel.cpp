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

std::shared_ptr<GoodsModel> GoodsModel::initWithArchive(const kit::ArchiveReader& archive) {
    auto goods = std::make_shared<GoodsModel>();
    goods->channelID = archive.decodeInteger("channelID");
    goods->channelName = archive.decodeText("channelName");
    goods->collection_count = archive.decodeInteger("collection_count");
    goods->collection_status = archive.decodeInteger("collection_status");
    goods->goods_endtime = archive.decodeInteger("goods_endtime");
    goods->publish_time = archive.decodeInteger("publish_time");
    goods->feed_id = archive.decodeInteger("feed_id");
    goods->title = archive.decodeText("title");
    goods->goods_image = archive.decodeText("goods_iamge");
    goods->goods_min_image = archive.decodeText("goods_min_image");
    goods->goods_short_url = archive.decodeText("goods_url");
    goods->goods_new_url = archive.decodeText("goods_new_url");
    goods->goods_image_height = archive.decodeInteger("goods_image_height");
    goods->goods_image_width = archive.decodeInteger("goods_image_width");
    goods->price = archive.decodeDouble("price");
    goods->radar_lprice = archive.decodeDouble("radar_lprice");
    goods->radar_mprice = archive.decodeDouble("radar_mprice");
    goods->marketPrice = archive.decodeDouble("marketPrice");
    goods->radar = archive.decodeText("radar");
    goods->radar_tip = archive.decodeText("radar_tip");
    goods->shopModel = archive.decodeObject<ShopModel>("shopModel");
    goods->hasPriceRate = archive.decodeBool("hasPriceRate");
    goods->has_wap = archive.decodeBool("has_wap");
    goods->activityname = archive.decodeText("activityname");
    goods->activity_id = archive.decodeInteger("activity_id");
    goods->tagModel = archive.decodeObject<TagModel>("tagModel");
    goods->tagArray = archive.decodeObjectList<TagModel>("tagArray");
    goods->saleCount = archive.decodeInteger("saleCount");
    goods->cellTemplate = archive.decodeInteger("cellTemplate");
    goods->paperPrice = archive.decodeDouble("paperPrice");
    goods->is_hot = archive.decodeBool("is_hot");
    goods->is_recommend = archive.decodeBool("is_recommend");
    goods->is_freeShip = archive.decodeBool("is_freeShip");
    goods->comment = archive.decodeText("comment");
    goods->update_price_time = archive.decodeInteger("update_price_time");
    goods->index = archive.decodeInteger("index");
    goods->last_create_time_gid = archive.decodeInteger("last_create_time_gid");
    goods->priceFlag = archive.decodeBool("priceFlag");
    goods->details_words = archive.decodeText("details_words");
    return goods;
}

// The picture and the buy link keep the keys stored archives have always used ("goods_iamge",
// "goods_url"). Prices are kept whole: a price read back equals the price shown before.
void GoodsModel::encodeWithArchive(kit::ArchiveWriter& archive) const {
    archive.encodeInteger("channelID", channelID);
    archive.encodeText("channelName", channelName);
    archive.encodeInteger("collection_count", collection_count);
    archive.encodeInteger("collection_status", collection_status);
    archive.encodeInteger("goods_endtime", goods_endtime);
    archive.encodeInteger("publish_time", publish_time);
    archive.encodeInteger("feed_id", feed_id);
    archive.encodeText("title", title);
    archive.encodeText("goods_iamge", goods_image);
    archive.encodeText("goods_min_image", goods_min_image);
    archive.encodeText("goods_url", goods_short_url);
    archive.encodeText("goods_new_url", goods_new_url);
    archive.encodeInteger("goods_image_height", goods_image_height);
    archive.encodeInteger("goods_image_width", goods_image_width);
    archive.encodeDouble("price", price);
    archive.encodeDouble("radar_lprice", radar_lprice);
    archive.encodeDouble("radar_mprice", radar_mprice);
    archive.encodeDouble("marketPrice", marketPrice);
    archive.encodeText("radar", radar);
    archive.encodeText("radar_tip", radar_tip);
    if (shopModel) {
        archive.encodeObject("shopModel", *shopModel);
    }
    archive.encodeBool("hasPriceRate", hasPriceRate);
    archive.encodeBool("has_wap", has_wap);
    archive.encodeText("activityname", activityname);
    archive.encodeInteger("activity_id", activity_id);
    if (tagModel) {
        archive.encodeObject("tagModel", *tagModel);
    }
    archive.encodeObjectList("tagArray", tagArray);
    archive.encodeInteger("saleCount", saleCount);
    archive.encodeInteger("cellTemplate", cellTemplate);
    archive.encodeDouble("paperPrice", paperPrice);
    archive.encodeBool("is_hot", is_hot);
    archive.encodeBool("is_recommend", is_recommend);
    archive.encodeBool("is_freeShip", is_freeShip);
    archive.encodeText("comment", comment);
    archive.encodeInteger("update_price_time", update_price_time);
    archive.encodeInteger("index", index);
    archive.encodeInteger("last_create_time_gid", last_create_time_gid);
    archive.encodeBool("priceFlag", priceFlag);
    archive.encodeText("details_words", details_words);
}
