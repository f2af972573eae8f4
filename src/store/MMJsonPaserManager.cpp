#include "MMJsonPaserManager.h"

#include "ArticleModel.h"
#include "GoodsModel.h"
#include "GroupModel.h"
#include "MMDBManager.h"
#include "ReplyJson.h"
#include "ShopModel.h"
#include "StorePaths.h"
#include "TagModel.h"
#include "WeiXinModel.h"
#include "WsMenuModel.h"

#include "kit/base/AppContext.h"
#include "kit/base/KeyedArchive.h"
#include "kit/ui/Font.h"
#include "kit/ui/TextLayout.h"

#include <nlohmann/json.hpp>

namespace {

// A goods item whose sale ends sooner than this shows no price range.
constexpr double PriceRateMinimumSeconds = 10;
// Activity whose goods always ship free when they come with a shop.
constexpr int64_t FreeShippingActivity = 54;

bool readableNumber(const kit::Value& value) {
    return value.is_number() || value.is_string() || value.is_boolean();
}

// Outcome of reading one value of the guarded part of a goods object.
enum class Read { Ok, Refused };

Read guardedInteger(const kit::Value& goods, std::string_view key, int64_t& field) {
    const kit::Value* value = kit::member(goods, key);
    if (!value) {
        return Read::Ok;
    }
    if (!readableNumber(*value)) {
        return Read::Refused;
    }
    field = kit::integerOf(*value).value_or(0);
    return Read::Ok;
}

Read guardedDouble(const kit::Value& goods, std::string_view key, double& field) {
    const kit::Value* value = kit::member(goods, key);
    if (!value) {
        return Read::Ok;
    }
    if (!readableNumber(*value)) {
        return Read::Refused;
    }
    field = kit::doubleOf(*value).value_or(0);
    return Read::Ok;
}

Read guardedText(const kit::Value& goods, std::string_view key, std::string& field) {
    const kit::Value* value = kit::member(goods, key);
    if (!value) {
        field.clear();
        return Read::Ok;
    }
    if (!value->is_string()) {
        return Read::Refused;
    }
    field = value->get<std::string>();
    return Read::Ok;
}

// The part of a goods object without which no record is made: id, end time, price and the six
// texts. JSON null or a value of the wrong kind in any of them refuses the goods.
std::shared_ptr<GoodsModel> readGuardedGoods(const kit::Value& dictionary) {
    if (!dictionary.is_object()) {
        return nullptr;
    }
    auto goods = std::make_shared<GoodsModel>();
    bool refused = guardedInteger(dictionary, "goods_id", goods->feed_id) == Read::Refused ||
                   guardedInteger(dictionary, "stop_time", goods->goods_endtime) == Read::Refused ||
                   guardedDouble(dictionary, "price", goods->price) == Read::Refused ||
                   guardedText(dictionary, "goods_image", goods->goods_image) == Read::Refused ||
                   guardedText(dictionary, "goods_min_image", goods->goods_min_image) == Read::Refused ||
                   guardedText(dictionary, "goods_short_url", goods->goods_short_url) == Read::Refused ||
                   guardedText(dictionary, "goods_new_url", goods->goods_new_url) == Read::Refused ||
                   guardedText(dictionary, "goods_url_for_ios", goods->goods_url_for_ios) == Read::Refused ||
                   guardedText(dictionary, "goods_name", goods->title) == Read::Refused;
    return refused ? nullptr : goods;
}

void readActivity(const kit::Value& dictionary, GoodsModel& goods) {
    const kit::Value* activity = kit::member(dictionary, "activity");
    if (!activity || !activity->is_object()) {
        return;
    }
    goods.activityname = kit::readText(*activity, "activity_name");
    goods.activity_id = kit::readInteger(*activity, "activity_id");
}

bool hasUsablePriceRange(const GoodsModel& goods) {
    return goods.price <= goods.radar_mprice && goods.radar_lprice < goods.radar_mprice &&
           goods.radar_lprice <= goods.price;
}

void readShop(const kit::Value& dictionary, GoodsModel& goods) {
    const kit::Value* shopObject = kit::member(dictionary, "shop");
    if (!shopObject || !shopObject->is_object()) {
        return;
    }
    std::shared_ptr<ShopModel> shop = ShopModel::initShop();
    if (const kit::Value* avatar = kit::member(*shopObject, "avatar"); avatar && avatar->is_object()) {
        shop->bigLogo = kit::readText(*avatar, "big", shop->bigLogo);
        shop->tinyLogo = kit::readText(*avatar, "tiny", shop->tinyLogo);
    }
    shop->shopIntro = kit::readText(*shopObject, "intro", shop->shopIntro);
    shop->shopID = kit::readInteger(*shopObject, "shop_id", shop->shopID);
    shop->shopName = kit::readText(*shopObject, "shop_name", shop->shopName);
    goods.shopModel = std::move(shop);
    if (goods.activity_id == FreeShippingActivity) {
        goods.is_freeShip = true;
    }
}

// One entry of "goods_tag". Refused: the entry cannot be read at all; Skipped: it names no tag.
enum class TagEntry { Made, Skipped, Refused };

TagEntry readGoodsTag(const kit::Value& entry, std::shared_ptr<TagModel>& made) {
    if (!entry.is_object()) {
        return TagEntry::Refused;
    }
    const kit::Value* tagID = kit::member(entry, "tag_id");
    const kit::Value* tagName = kit::member(entry, "tag_name");
    if (kit::isNull(tagID) || kit::isNull(tagName)) {
        return TagEntry::Skipped;
    }
    if ((tagID && !readableNumber(*tagID)) || (tagName && !tagName->is_string())) {
        return TagEntry::Refused;
    }
    std::shared_ptr<TagModel> tag = TagModel::initTag();
    tag->tag_id = tagID ? kit::integerOf(*tagID).value_or(0) : 0;
    tag->tagName = tagName ? tagName->get<std::string>() : std::string();
    tag->followed_num = kit::readInteger(entry, "followed_num", tag->followed_num);
    tag->effectCnt = kit::readInteger(entry, "valid_num", tag->effectCnt);
    tag->tagDesc = kit::readText(entry, "tag_desc", tag->tagDesc);
    tag->cellTemplate = kit::readInteger(entry, "temp_template", tag->cellTemplate);
    tag->tagType = kit::readInteger(entry, "tag_type", tag->tagType);
    tag->nameWidth = kit::ui::TextLayout::measureLine(tag->tagName, kit::ui::Font::system(10)).width + 2;
    made = std::move(tag);
    return TagEntry::Made;
}

// The goods' own tags. A general feed skips an entry it cannot read; a tag's feed ends its tag
// list there and keeps the tags made so far.
std::vector<std::shared_ptr<TagModel>> readGoodsTags(const kit::Value& dictionary, bool endAtUnreadable) {
    std::vector<std::shared_ptr<TagModel>> tags;
    const kit::Value* list = kit::member(dictionary, "goods_tag");
    if (!list || !list->is_array()) {
        return tags;
    }
    for (const kit::Value& entry : *list) {
        std::shared_ptr<TagModel> tag;
        TagEntry outcome = readGoodsTag(entry, tag);
        if (outcome == TagEntry::Made) {
            tags.push_back(std::move(tag));
        } else if (outcome == TagEntry::Refused && endAtUnreadable && entry.is_object()) {
            break;
        }
    }
    return tags;
}

// The template of a general feed: the value of the "template" object's first key.
int64_t feedTemplate(const kit::Value& dictionary) {
    const kit::Value* templates = kit::member(dictionary, "template");
    if (!templates || !templates->is_object() || templates->empty() || !templates->begin()->is_string()) {
        return 3;
    }
    return GoodsModel::mostSuitableTemplateFromString(templates->begin()->get<std::string>());
}

// The template of a tag's feed: the value under the tag's id; 0 when there is none.
int64_t tagFeedTemplate(const kit::Value& dictionary, const std::shared_ptr<TagModel>& tag) {
    const kit::Value* templates = kit::member(dictionary, "template");
    if (!templates || !templates->is_object()) {
        return 0;
    }
    const kit::Value* text = kit::member(*templates, std::to_string(tag ? tag->tag_id : 0));
    if (!text || !text->is_string() || text->get_ref<const std::string&>().empty()) {
        return 0;
    }
    return GoodsModel::mostSuitableTemplateFromString(text->get<std::string>());
}

template <class Record, class Reader>
std::optional<std::vector<std::shared_ptr<Record>>> mapList(const kit::Value* list, Reader&& read) {
    if (!list || !list->is_array()) {
        return std::nullopt;
    }
    std::vector<std::shared_ptr<Record>> records;
    records.reserve(list->size());
    for (const kit::Value& entry : *list) {
        if (entry.is_null()) {
            continue;
        }
        if (std::shared_ptr<Record> record = read(entry)) {
            records.push_back(std::move(record));
        }
    }
    return records;
}

std::filesystem::path rightGoodsPath() {
    return storeLibraryPath() / "RightCacheGoods";
}

} // namespace

std::shared_ptr<MMJsonPaserManager> MMJsonPaserManager::sharedPaser() {
    return kit::AppContext::current().shared<MMJsonPaserManager>();
}

std::shared_ptr<GoodsModel> MMJsonPaserManager::jsonPaserOneGoodsWithDictionary(const kit::Value& dictionary) {
    std::shared_ptr<GoodsModel> goods = readGuardedGoods(dictionary);
    if (!goods) {
        return nullptr;
    }
    readActivity(dictionary, *goods);
    goods->priceFlag = kit::readFlag(dictionary, "price_flag", goods->priceFlag);
    goods->is_freeShip = kit::readFlag(dictionary, "is_baoyou", goods->is_freeShip);
    goods->goods_image_height = kit::readInteger(dictionary, "goods_image_height", goods->goods_image_height);
    goods->goods_image_width = kit::readInteger(dictionary, "goods_image_width", goods->goods_image_width);
    goods->radar_tip = kit::readText(dictionary, "radar_tip", goods->radar_tip);
    goods->has_wap = kit::readFlag(dictionary, "has_wap", goods->has_wap);
    goods->channelID = kit::readInteger(dictionary, "channel_id", goods->channelID);
    goods->collection_count = kit::readInteger(dictionary, "collection_num", goods->collection_count);
    goods->collection_status = kit::readInteger(dictionary, "collection_status", goods->collection_status);
    goods->publish_time = kit::readInteger(dictionary, "start_time", goods->publish_time);
    goods->radar_lprice = kit::readDouble(dictionary, "lprice", goods->radar_lprice);
    goods->radar_mprice = kit::readDouble(dictionary, "mprice", goods->radar_mprice);
    goods->marketPrice = kit::readDouble(dictionary, "market_price", goods->marketPrice);
    goods->last_create_time_gid = kit::readInteger(dictionary, "last_create_time_gid", goods->last_create_time_gid);
    goods->details_words = kit::readText(dictionary, "details_words", goods->details_words);
    goods->first_create_time = kit::readInteger(dictionary, "first_create_time", goods->first_create_time);
    goods->hotGoods_count = kit::readInteger(dictionary, "24_hour_hot_count", goods->hotGoods_count);

    double secondsLeft = static_cast<double>(goods->goods_endtime) - kit::AppContext::current().now();
    goods->hasPriceRate = secondsLeft >= PriceRateMinimumSeconds && hasUsablePriceRange(*goods);

    readShop(dictionary, *goods);
    goods->tagArray = readGoodsTags(dictionary, false);
    goods->cellTemplate = feedTemplate(dictionary);
    return goods;
}

std::shared_ptr<GoodsModel>
MMJsonPaserManager::jsonPaserOneGoodsWithDictionaryTagModel(const kit::Value& dictionary,
                                                            const std::shared_ptr<TagModel>& tag) {
    std::shared_ptr<GoodsModel> goods = readGuardedGoods(dictionary);
    if (!goods) {
        return nullptr;
    }
    readActivity(dictionary, *goods);
    goods->priceFlag = kit::readFlag(dictionary, "price_flag", goods->priceFlag);
    goods->goods_image_height = kit::readInteger(dictionary, "goods_image_height", goods->goods_image_height);
    goods->goods_image_width = kit::readInteger(dictionary, "goods_image_width", goods->goods_image_width);
    goods->radar_tip = kit::readText(dictionary, "radar_tip", goods->radar_tip);
    goods->details_words = kit::readText(dictionary, "details_words", goods->details_words);
    goods->has_wap = kit::readFlag(dictionary, "has_wap", goods->has_wap);
    goods->channelID = kit::readInteger(dictionary, "channel_id", goods->channelID);
    if (const kit::Value* channel = kit::member(dictionary, "channel")) {
        goods->channelName = kit::readText(*channel, "channel_name", goods->channelName);
    }
    goods->collection_count = kit::readInteger(dictionary, "collection_num", goods->collection_count);
    goods->collection_status = kit::readInteger(dictionary, "collection_status", goods->collection_status);
    goods->publish_time = kit::readInteger(dictionary, "start_time", goods->publish_time);
    goods->marketPrice = kit::readDouble(dictionary, "market_price", goods->marketPrice);
    goods->radar_lprice = kit::readDouble(dictionary, "lprice", goods->radar_lprice);
    goods->radar_mprice = kit::readDouble(dictionary, "mprice", goods->radar_mprice);
    goods->saleCount = kit::readInteger(dictionary, "sale_count", goods->saleCount);
    goods->paperPrice = kit::readDouble(dictionary, "paperPrice", goods->paperPrice);
    goods->is_hot = kit::readFlag(dictionary, "is_hot", goods->is_hot);
    goods->is_recommend = kit::readFlag(dictionary, "is_recommend", goods->is_recommend);
    goods->is_freeShip = kit::readFlag(dictionary, "is_baoyou", goods->is_freeShip);
    goods->update_price_time = kit::readInteger(dictionary, "update_price_time", goods->update_price_time);
    goods->comment = kit::readText(dictionary, "words", goods->comment);
    goods->last_create_time_gid = kit::readInteger(dictionary, "last_create_time_gid", goods->last_create_time_gid);
    goods->first_create_time = kit::readInteger(dictionary, "first_create_time", goods->first_create_time);

    // A tag's feed shows the range whatever time is left.
    goods->hasPriceRate = hasUsablePriceRange(*goods);
    goods->cellTemplate = tagFeedTemplate(dictionary, tag);
    readShop(dictionary, *goods);
    goods->tagModel = tag;
    goods->tagArray = readGoodsTags(dictionary, true);
    return goods;
}

std::shared_ptr<GoodsModel> MMJsonPaserManager::jsonPaserOneArticleGoodsWithDictionary(const kit::Value& dictionary) {
    if (!dictionary.is_object()) {
        return nullptr;
    }
    auto goods = std::make_shared<GoodsModel>();
    auto present = [&](std::string_view key) {
        const kit::Value* value = kit::member(dictionary, key);
        return value && !value->is_null() ? value : nullptr;
    };
    auto integer = [&](std::string_view key, int64_t& field) {
        const kit::Value* value = present(key);
        if (value && !readableNumber(*value)) {
            return false;
        }
        field = value ? kit::integerOf(*value).value_or(0) : field;
        return true;
    };
    auto text = [&](std::string_view key, std::string& field) {
        const kit::Value* value = present(key);
        if (value && !value->is_string()) {
            return false;
        }
        field = value ? value->get<std::string>() : field;
        return true;
    };
    const kit::Value* price = present("price");
    if (price && !readableNumber(*price)) {
        return nullptr;
    }
    goods->price = price ? kit::doubleOf(*price).value_or(0) : 0;
    bool readable = integer("goods_id", goods->feed_id) && text("title", goods->title) &&
                    text("image_url", goods->goods_image) && text("url", goods->goods_short_url) &&
                    integer("order_value", goods->collection_count) &&
                    integer("collection_status", goods->collection_status);
    if (!readable) {
        return nullptr;
    }
    if (const kit::Value* shop = present("shop")) {
        if (!shop->is_string()) {
            return nullptr;
        }
        goods->shopModel = ShopModel::initShop();
        goods->shopModel->shopName = shop->get<std::string>();
    }
    return goods;
}

std::optional<MMJsonPaserManager::GoodsList> MMJsonPaserManager::jsonPaserGoodsWithData(std::string_view body) {
    std::optional<kit::Value> reply = jsonReplyFromData(body);
    if (!reply) {
        return std::nullopt;
    }
    std::shared_ptr<MMDBManager> dataBase = MMDBManager::sharedManager();
    return mapList<GoodsModel>(kit::member(*reply, "data"), [&](const kit::Value& entry) {
        std::shared_ptr<GoodsModel> goods = jsonPaserOneGoodsWithDictionary(entry);
        return goods && !dataBase->existDislikeOfGoods(goods) ? goods : nullptr;
    });
}

std::optional<MMJsonPaserManager::GoodsList>
MMJsonPaserManager::jsonPaserGoodsWithDataTagModel(std::string_view body, const std::shared_ptr<TagModel>& tag) {
    std::optional<kit::Value> reply = jsonReplyFromData(body);
    if (!reply) {
        return std::nullopt;
    }
    std::shared_ptr<MMDBManager> dataBase = MMDBManager::sharedManager();
    return mapList<GoodsModel>(kit::member(*reply, "data"), [&](const kit::Value& entry) {
        std::shared_ptr<GoodsModel> goods = jsonPaserOneGoodsWithDictionaryTagModel(entry, tag);
        return goods && !dataBase->existDislikeOfGoods(goods) ? goods : nullptr;
    });
}

std::optional<std::vector<std::shared_ptr<ArticleModel>>>
MMJsonPaserManager::jsonPaserArticleListWithData(std::string_view body) {
    std::optional<kit::Value> reply = jsonReplyFromData(body);
    if (!reply) {
        return std::nullopt;
    }
    return mapList<ArticleModel>(kit::member(*reply, "data"), &ArticleModel::jsonPaserOneArticleWithDictionary);
}

std::optional<std::vector<std::shared_ptr<GroupModel>>>
MMJsonPaserManager::jsonPaserGroupListWithData(std::string_view body, const std::string& key) {
    std::optional<kit::Value> reply = jsonReplyFromData(body);
    if (!reply) {
        return std::nullopt;
    }
    return mapList<GroupModel>(kit::member(*reply, key), &GroupModel::jsonPaserOneGroupWithDictionary);
}

std::optional<std::vector<std::shared_ptr<WeiXinModel>>>
MMJsonPaserManager::jsonPaserWeiXinListWithData(const kit::Value& list) {
    return mapList<WeiXinModel>(&list, &WeiXinModel::jsonPaserOneWeiXinWithDictionary);
}

std::optional<std::vector<std::shared_ptr<WsMenuModel>>>
MMJsonPaserManager::jsonPaserWsMenuWithData(const kit::Value& list) {
    return mapList<WsMenuModel>(&list, &WsMenuModel::jsonPaserOneWsMenuWithDictionary);
}

void MMJsonPaserManager::saveRightGoods(const std::shared_ptr<GoodsModel>& goods) {
    if (!goods) {
        return;
    }
    // Written whole over the previous goods; a failed write keeps the previous one.
    kit::archiveRootListToFile(std::vector<std::shared_ptr<GoodsModel>>{goods}, rightGoodsPath());
}

std::shared_ptr<GoodsModel> MMJsonPaserManager::getRightGoods() {
    std::vector<std::shared_ptr<GoodsModel>> stored = kit::unarchiveObjectListWithFile<GoodsModel>(rightGoodsPath());
    return stored.empty() ? nullptr : stored.front();
}

double MMJsonPaserManager::heightForRowWithTitleString(const std::string& title, kit::ui::Size size) {
    return kit::ui::TextLayout::measure(title, kit::ui::Font::boldSystem(15), size, kit::ui::LineBreakMode::CharWrap)
        .height;
}
