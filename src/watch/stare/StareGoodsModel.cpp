/*
 * Turns one item of the watched-goods reply into a model. The goods record is read first and the
 * watch facts second, because the curve falls back on the price from the record. Optional parts
 * that are missing or of the wrong type are skipped, so a partial item still gives a usable row,
 * while an item without its goods object gives null.
 */
#include "StareGoodsModel.h"

#include "store/RecordFields.h"
#include "store/ShopModel.h"

#include "kit/base/AppContext.h"

#include <nlohmann/json.hpp>

namespace {

// The price range shows only for goods that stay on sale a little longer.
constexpr double PriceRateMinimumSeconds = 10;
constexpr int64_t RowTemplate = 3;

// Arrays, texts and JSON null give a null pointer just like a missing key, so callers need a
// single check before they read fields.
const kit::Value* objectMember(const kit::Value& object, std::string_view key) {
    const kit::Value* found = kit::member(object, key);
    return found && found->is_object() ? found : nullptr;
}

// A curve entry: JSON null is a day without a price (the goods price stands in); any other entry
// is read as text, and an "n" in it marks a price the server filled in.
StarePoint curvePoint(const kit::Value& entry, double price) {
    if (entry.is_null()) {
        return {price, false};
    }
    std::string text = kit::textOf(entry).value_or("");
    StarePoint point;
    // "12.5n" becomes 12.5 with isEffective false, while "12.5" keeps the point's default mark.
    // The letter has to go before the text is read as a number; text that yields no number counts
    // as 0.
    if (auto mark = text.find('n'); mark != std::string::npos) {
        text.erase(mark, 1);
        point.isEffective = false;
    }
    point.pointValue = kit::doubleOf(kit::Value(text)).value_or(0);
    return point;
}

} // namespace

std::shared_ptr<StareGoodsModel> StareGoodsModel::stareGoodsWithItem(const kit::Value& item) {
    if (!item.is_object()) {
        return nullptr;
    }
    const kit::Value* info = objectMember(item, "goodsInfo");
    if (!info) {
        return nullptr;
    }
    auto goods = std::make_shared<StareGoodsModel>();
    // This must come before readWatchFacts, which uses price for curve days without one.
    goods->readGoodsInfo(*info);
    goods->readWatchFacts(item);
    return goods;
}

void StareGoodsModel::readGoodsInfo(const kit::Value& info) {
    feed_id = kit::readInteger(info, "goods_id");
    goods_endtime = kit::readInteger(info, "stop_time");
    price = kit::readDouble(info, "price");
    goods_image = kit::readText(info, "goods_image");
    goods_min_image = kit::readText(info, "goods_min_image");
    goods_short_url = kit::readText(info, "goods_short_url");
    goods_new_url = kit::readText(info, "goods_new_url");
    title = kit::readText(info, "goods_name");
    // From here on most reads pass the field's present value as the fallback, so a missing key
    // leaves it unchanged.
    priceFlag = kit::readFlag(info, "price_flag", priceFlag);
    is_freeShip = kit::readFlag(info, "is_baoyou", is_freeShip);
    goods_image_height = kit::readInteger(info, "goods_image_height", goods_image_height);
    goods_image_width = kit::readInteger(info, "goods_image_width", goods_image_width);
    has_wap = kit::readFlag(info, "has_wap", has_wap);
    channelID = kit::readInteger(info, "channel_id", channelID);
    collection_count = kit::readInteger(info, "collection_num", collection_count);
    collection_status = kit::readInteger(info, "collection_status", collection_status);
    publish_time = kit::readInteger(info, "start_time", publish_time);
    radar_lprice = kit::readDouble(info, "lprice", radar_lprice);
    radar_mprice = kit::readDouble(info, "mprice", radar_mprice);
    marketPrice = kit::readDouble(info, "market_price", marketPrice);
    details_words = kit::readText(info, "details_words", details_words);
    // The activity is read before the shop because the free-shipping check below depends on
    // activity_id.
    if (const kit::Value* activity = objectMember(info, "activity")) {
        activityname = kit::readText(*activity, "activity_name");
        activity_id = kit::readInteger(*activity, "activity_id");
    }
    if (const kit::Value* shop = objectMember(info, "shop")) {
        shopModel = ShopModel::initShop();
        readReplyFields(ShopModel::fields(), *shopModel, *shop, ShopModel::GoodsShop);
        // Within a reply that has a shop, this activity makes the goods ship free even if
        // is_baoyou said otherwise.
        if (activity_id == FreeShippingActivity) {
            is_freeShip = true;
        }
    }
    isShowCurve = false;
    cellTemplate = RowTemplate;
    double secondsLeft = double(goods_endtime) - kit::AppContext::current().now();
    // The price must lie within a range of real width: with a minute left, 90 between 80 and 120
    // passes, but a range from 90 to 90 does not. The result is worked out once at reading time
    // and does not follow the clock afterwards.
    hasPriceRate = secondsLeft >= PriceRateMinimumSeconds && price <= radar_mprice && radar_lprice < radar_mprice &&
                   radar_lprice <= price;
}

void StareGoodsModel::readWatchFacts(const kit::Value& item) {
    if (const kit::Value* change = objectMember(item, "up_or_down")) {
        goodsFlag = kit::readInteger(*change, "flag", goodsFlag);
        gapPrice = kit::readDouble(*change, "price", gapPrice);
        starePrice = kit::readDouble(*change, "ding_price", starePrice);
    }
    if (const kit::Value* curve = kit::member(item, "curve"); curve && curve->is_array()) {
        for (const kit::Value& entry : *curve) {
            // Points are appended in the order of the reply, and unreadable entries still add a
            // point, so the number of days is kept.
            curvePointArray.push_back(curvePoint(entry, price));
        }
    }
    if (const kit::Value* words = kit::member(item, "curve_word"); words && words->is_array()) {
        for (const kit::Value& entry : *words) {
            // The type check has to come first, as get_ref throws on a value that is not a string.
            // Empty lines are dropped.
            if (entry.is_string() && !entry.get_ref<const std::string&>().empty()) {
                curveWordArray.push_back(entry.get<std::string>());
            }
        }
    }
    if (const kit::Value* note = kit::member(item, "ding"); note && note->is_string()) {
        stareText = note->get<std::string>();
    }
}
