/*
 * Builds goods items from two sources and picks a cell template number out of a text. Reminder
 * rows are copied key by key, while goods objects of a reply go through the field table, where a
 * reader bit chooses which entries apply. The same table drives equality and the archive, so an
 * entry changed for one use affects the others. A goods object's shop is read by a nested pass
 * over the shop's own table.
 */
#include "GoodsModel.h"

#include "RecordFields.h"
#include "ShopModel.h"
#include "TagModel.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <string_view>

// The row has its own key names, such as "goodsID" and "markPrice", so the field table is not
// used. Fields not set here keep their defaults: the channel id stays 0 and there is no tag.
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
    // Set by hand, not taken from the row; the default would be false.
    goods->has_wap = true;
    // The shop has to exist before its logo and name are written, and a rebuilt goods item has one
    // even when both texts are empty.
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
    // One sign at most is taken, and a sign without digits still gives 0.
    bool negative = false;
    if (at < part.size() && (part[at] == '+' || part[at] == '-')) {
        negative = part[at] == '-';
        ++at;
    }
    int64_t value = 0;
    for (; at < part.size() && part[at] >= '0' && part[at] <= '9'; ++at) {
        // Capping at 2147483648 at each digit keeps the multiplication far from 64-bit overflow
        // however long the text is. The cap is one above INT_MAX so that -2147483648 can still be
        // reached; a positive 99999999999 stops at the cap and the clamp below makes it
        // 2147483647.
        value = std::min<int64_t>(value * 10 + (part[at] - '0'), int64_t{INT_MAX} + 1);
    }
    value = negative ? -value : value;
    return std::clamp<int64_t>(value, INT_MIN, INT_MAX);
}

} // namespace

// For "12_4" the part 12 is too large, the text is cut to "4", and 4 is returned. For "15_20" both
// parts are too large and the result is 3.
int64_t GoodsModel::mostSuitableTemplateFromString(const std::optional<std::string>& text) {
    if (!text) {
        return 3;
    }
    std::string_view rest = *text;
    while (true) {
        size_t cut = rest.find('_');
        // Without a "_" the cut is npos, and substr then takes all that is left.
        int64_t candidate = leadingInt32(rest.substr(0, cut));
        // There is no lower bound: an empty part or one without a leading number counts as 0 and
        // is returned at once, so "" gives 0 and not 3. A negative number is returned as well.
        if (candidate < 11) {
            return candidate;
        }
        if (cut == std::string_view::npos) {
            return 3;
        }
        // Drops the "_" along with the part before it, so each round shortens the text and the
        // loop ends.
        rest.remove_prefix(cut + 1);
    }
}

namespace {

// Entries marked with both bits are read for either feed; those with TagFeed alone, such as
// "sale_count", are left out for the general feed.
constexpr unsigned Feeds = GoodsModel::GeneralFeed | GoodsModel::TagFeed;

// A "shop" object gives the goods a shop of its own; anything else leaves it without one.
bool readGoodsShop(std::shared_ptr<ShopModel>& shop, const kit::Value* found) {
    // A shop that is missing or of another kind never refuses the goods, so code using a feed item
    // must expect a null shopModel.
    if (found && found->is_object()) {
        shop = ShopModel::initShop();
        readReplyFields(ShopModel::fields(), *shop, *found, ShopModel::GoodsShop);
    }
    return true;
}

// The picture and the buy link keep the keys stored archives have always used ("goods_iamge",
// "goods_url"). Prices are kept whole: a price read back equals the price shown before. The id,
// end time, price and six texts are the part without which a goods object gives no record.
constexpr RecordField<GoodsModel> GoodsFields[] = {
    field<&GoodsModel::channelID>("channelID").reply("channel_id", Feeds),
    field<&GoodsModel::channelName>("channelName").reply("channel_name", GoodsModel::TagFeed).inside("channel"),
    field<&GoodsModel::collection_count>("collection_count").reply("collection_num", Feeds),
    field<&GoodsModel::collection_status>("collection_status").reply("collection_status", Feeds),
    field<&GoodsModel::goods_endtime>("goods_endtime").reply<replyRule::required>("stop_time", Feeds),
    field<&GoodsModel::publish_time>("publish_time").reply("start_time", Feeds),
    field<&GoodsModel::feed_id>("feed_id").reply<replyRule::required>("goods_id", Feeds),
    field<&GoodsModel::title>("title").reply<replyRule::required>("goods_name", Feeds),
    field<&GoodsModel::goods_image>("goods_iamge").reply<replyRule::required>("goods_image", Feeds),
    field<&GoodsModel::goods_min_image>("goods_min_image").reply<replyRule::required>("goods_min_image", Feeds),
    field<&GoodsModel::goods_short_url>("goods_url").reply<replyRule::required>("goods_short_url", Feeds),
    field<&GoodsModel::goods_new_url>("goods_new_url").reply<replyRule::required>("goods_new_url", Feeds),
    field<&GoodsModel::goods_url_for_ios>().reply<replyRule::required>("goods_url_for_ios", Feeds),
    field<&GoodsModel::goods_image_height>("goods_image_height").reply("goods_image_height", Feeds),
    field<&GoodsModel::goods_image_width>("goods_image_width").reply("goods_image_width", Feeds),
    field<&GoodsModel::price>("price").reply<replyRule::required>("price", Feeds),
    field<&GoodsModel::radar_lprice>("radar_lprice").reply("lprice", Feeds),
    field<&GoodsModel::radar_mprice>("radar_mprice").reply("mprice", Feeds),
    field<&GoodsModel::marketPrice>("marketPrice").reply("market_price", Feeds),
    field<&GoodsModel::radar>("radar"),
    field<&GoodsModel::radar_tip>("radar_tip").reply("radar_tip", Feeds),
    field<&GoodsModel::shopModel>("shopModel").reply<readGoodsShop>("shop", Feeds),
    field<&GoodsModel::hasPriceRate>("hasPriceRate"),
    field<&GoodsModel::has_wap>("has_wap").reply("has_wap", Feeds),
    field<&GoodsModel::activityname>("activityname").reply("activity_name", Feeds).inside("activity"),
    field<&GoodsModel::activity_id>("activity_id").reply("activity_id", Feeds).inside("activity"),
    field<&GoodsModel::tagModel>("tagModel"),
    field<&GoodsModel::tagArray>("tagArray"),
    field<&GoodsModel::saleCount>("saleCount").reply("sale_count", GoodsModel::TagFeed),
    field<&GoodsModel::cellTemplate>("cellTemplate"),
    field<&GoodsModel::paperPrice>("paperPrice").reply("paperPrice", GoodsModel::TagFeed),
    field<&GoodsModel::is_hot>("is_hot").reply("is_hot", GoodsModel::TagFeed),
    field<&GoodsModel::is_recommend>("is_recommend").reply("is_recommend", GoodsModel::TagFeed),
    field<&GoodsModel::is_freeShip>("is_freeShip").reply("is_baoyou", Feeds),
    field<&GoodsModel::comment>("comment").reply("words", GoodsModel::TagFeed),
    field<&GoodsModel::update_price_time>("update_price_time").reply("update_price_time", GoodsModel::TagFeed),
    field<&GoodsModel::index>("index"),
    field<&GoodsModel::last_create_time_gid>("last_create_time_gid").reply("last_create_time_gid", Feeds),
    field<&GoodsModel::first_create_time>().reply("first_create_time", Feeds),
    field<&GoodsModel::priceFlag>("priceFlag").reply("price_flag", Feeds),
    field<&GoodsModel::details_words>("details_words").reply("details_words", Feeds),
    field<&GoodsModel::hotGoods_count>().reply("24_hour_hot_count", GoodsModel::GeneralFeed),
    field<&GoodsModel::showNewTag>(),
};

} // namespace

// Entries without a reply key, such as "cellTemplate" and "tagArray", are not filled by a table
// read and have to be set by other code. Entries without an archive key, such as first_create_time
// and showNewTag, count in equality but are not stored, so a copy from the archive can differ from
// the item that was saved.
std::span<const RecordField<GoodsModel>> GoodsModel::fields() {
    return GoodsFields;
}
