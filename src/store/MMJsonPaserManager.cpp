/*
 * Turns reply bodies and already parsed JSON into lists of models, and keeps one goods item in an
 * archive file between calls. A body goes through jsonReplyFromData, then mapList walks the array
 * under the wanted key and hands its entries to a reader for one record; a reader answers null to
 * drop an entry without failing the list. Goods lists also drop what the user disliked, using a
 * set of ids read from MMDBManager before the walk. An empty optional means the body or its list
 * could not be read, while an empty vector means the list was there but gave no records.
 */
#include "MMJsonPaserManager.h"

#include "ArticleModel.h"
#include "GoodsModel.h"
#include "GroupModel.h"
#include "MMDBManager.h"
#include "RecordFields.h"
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

#include <algorithm>

namespace {

// A goods item whose sale ends sooner than this shows no price range.
constexpr double PriceRateMinimumSeconds = 10;
// Activity whose goods always ship free when they come with a shop.
constexpr int64_t FreeShippingActivity = 54;

using replyRule::readableNumber;

// Reads the goods object's own fields through the field table; nothing when it is not an object
// or its guarded part cannot be read.
std::shared_ptr<GoodsModel> readGoodsFields(const kit::Value& dictionary, GoodsModel::Reader reader) {
    if (!dictionary.is_object()) {
        return nullptr;
    }
    auto goods = std::make_shared<GoodsModel>();
    return readReplyFields(GoodsModel::fields(), *goods, dictionary, reader) ? goods : nullptr;
}

bool hasUsablePriceRange(const GoodsModel& goods) {
    // The price has to lie inside the range, ends included, and the range must have some width.
    // With a range of 50 to 80, prices of 50 and 80 pass and 90 fails; a range of 50 to 50 fails
    // even for a price of 50.
    return goods.price <= goods.radar_mprice && goods.radar_lprice < goods.radar_mprice &&
           goods.radar_lprice <= goods.price;
}

// Goods of the free-shipping activity ship free when they come with a shop.
void applyFreeShipping(GoodsModel& goods) {
    // This only turns the flag on, so a true value read from the reply stays for other activities.
    // It has to run after readGoodsFields, since a fresh model has nothing from the reply to test.
    if (goods.shopModel && goods.activity_id == FreeShippingActivity) {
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
    // An explicit null in either key is tested before the types, so it skips the entry and does
    // not end a tag feed's list as a wrong type would.
    if (kit::isNull(tagID) || kit::isNull(tagName)) {
        return TagEntry::Skipped;
    }
    if ((tagID && !readableNumber(*tagID)) || (tagName && !tagName->is_string())) {
        return TagEntry::Refused;
    }
    std::shared_ptr<TagModel> tag = TagModel::initTag();
    tag->tag_id = tagID ? kit::integerOf(*tagID).value_or(0) : 0;
    tag->tagName = tagName ? tagName->get<std::string>() : std::string();
    // The result is not looked at: a tag whose remaining fields cannot be read is still made, with
    // the id and name set above.
    readReplyFields(TagModel::fields(), *tag, entry, TagModel::GoodsTag);
    // Measured after the field table has run, so that the width belongs to the name the tag ends
    // up with. A name measuring 28 gives 30.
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
        // An entry that is not an object is refused too, but it never ends the list; only an
        // object with a wrongly typed id or name does. For tag A, the number 5, tag B, an object
        // whose tag_name is a number, then tag C, a tag's feed keeps A and B, and a general feed
        // keeps A, B and C.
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
    // The order of the tests matters: begin() may be dereferenced only once the object is known to
    // have a key.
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
    // The keys are tag ids in decimal, so a tag with id 12 looks up "12". Without a tag the key is
    // "0".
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
    // The reservation is capped as well, so an overlong list cannot claim more room than the
    // records that may be kept.
    records.reserve(std::min(list->size(), MMJsonPaserManager::MaxListEntries));
    for (const kit::Value& entry : *list) {
        // The limit counts records kept, not entries visited, so nulls and dropped entries use
        // none of it. If it were 3, the list good, null, good, dropped, good, good would give the
        // first three good ones and stop at the last.
        if (records.size() == MMJsonPaserManager::MaxListEntries) {
            break;
        }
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
    std::shared_ptr<GoodsModel> goods = readGoodsFields(dictionary, GoodsModel::GeneralFeed);
    if (!goods) {
        return nullptr;
    }
    // Both times are in seconds. With an end time of 1000, a clock at 985 leaves 15 and the range
    // may show; at 995 it leaves 5 and the range is hidden. A sale already over gives a negative
    // number and is hidden too.
    double secondsLeft = static_cast<double>(goods->goods_endtime) - kit::AppContext::current().now();
    goods->hasPriceRate = secondsLeft >= PriceRateMinimumSeconds && hasUsablePriceRange(*goods);
    applyFreeShipping(*goods);
    goods->tagArray = readGoodsTags(dictionary, false);
    goods->cellTemplate = feedTemplate(dictionary);
    return goods;
}

std::shared_ptr<GoodsModel>
MMJsonPaserManager::jsonPaserOneGoodsWithDictionaryTagModel(const kit::Value& dictionary,
                                                            const std::shared_ptr<TagModel>& tag) {
    std::shared_ptr<GoodsModel> goods = readGoodsFields(dictionary, GoodsModel::TagFeed);
    if (!goods) {
        return nullptr;
    }
    // A tag's feed shows the range whatever time is left.
    goods->hasPriceRate = hasUsablePriceRange(*goods);
    goods->cellTemplate = tagFeedTemplate(dictionary, tag);
    applyFreeShipping(*goods);
    // The goods of one feed share this tag object with the caller, so a change made to it later
    // shows in all of them. It may be null.
    goods->tagModel = tag;
    goods->tagArray = readGoodsTags(dictionary, true);
    return goods;
}

std::shared_ptr<GoodsModel> MMJsonPaserManager::jsonPaserOneArticleGoodsWithDictionary(const kit::Value& dictionary) {
    // Article goods use other keys than the feeds, so they are read by hand here: "goods_id" goes
    // to feed_id and "order_value" to collection_count. A missing or null key is accepted, but one
    // value of the wrong type rejects the whole item.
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
        // A readable number that has no integer form becomes 0, whereas an absent key leaves the
        // model's own default in place.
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
    // Unlike the fields below, an absent price is set to 0 and does not keep the model's default.
    goods->price = price ? kit::doubleOf(*price).value_or(0) : 0;
    // The chain stops at the first unreadable value. Fields filled before it do no harm, because
    // the half-read goods is then discarded.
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
    // Read after the body has parsed, so an unreadable body costs no database query. A dislike
    // stored during the walk takes effect with the next reply.
    const std::unordered_set<std::string> disliked = MMDBManager::sharedManager()->dislikedGoodsIDs();
    return mapList<GoodsModel>(kit::member(*reply, "data"), [&](const kit::Value& entry) {
        std::shared_ptr<GoodsModel> goods = jsonPaserOneGoodsWithDictionary(entry);
        // The null test must come first, since isDislikedIn takes a reference. Disliked goods
        // become null and so do not count towards the list limit.
        return goods && !MMDBManager::isDislikedIn(disliked, *goods) ? goods : nullptr;
    });
}

std::optional<MMJsonPaserManager::GoodsList>
MMJsonPaserManager::jsonPaserGoodsWithDataTagModel(std::string_view body, const std::shared_ptr<TagModel>& tag) {
    std::optional<kit::Value> reply = jsonReplyFromData(body);
    if (!reply) {
        return std::nullopt;
    }
    const std::unordered_set<std::string> disliked = MMDBManager::sharedManager()->dislikedGoodsIDs();
    return mapList<GoodsModel>(kit::member(*reply, "data"), [&](const kit::Value& entry) {
        std::shared_ptr<GoodsModel> goods = jsonPaserOneGoodsWithDictionaryTagModel(entry, tag);
        return goods && !MMDBManager::isDislikedIn(disliked, *goods) ? goods : nullptr;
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
    // The caller names the key that holds the list; if it is absent the result is an empty
    // optional, as for an unreadable body.
    return mapList<GroupModel>(kit::member(*reply, key), &GroupModel::jsonPaserOneGroupWithDictionary);
}

std::optional<std::vector<std::shared_ptr<WeiXinModel>>>
MMJsonPaserManager::jsonPaserWeiXinListWithData(const kit::Value& list) {
    // The list is already parsed and its address is never null, so an empty optional here means
    // only that the value is not an array.
    return mapList<WeiXinModel>(&list, &WeiXinModel::jsonPaserOneWeiXinWithDictionary);
}

std::optional<std::vector<std::shared_ptr<WsMenuModel>>>
MMJsonPaserManager::jsonPaserWsMenuWithData(const kit::Value& list) {
    return mapList<WsMenuModel>(&list, &WsMenuModel::jsonPaserOneWsMenuWithDictionary);
}

void MMJsonPaserManager::saveRightGoods(const std::shared_ptr<GoodsModel>& goods) {
    // A null goods leaves the file untouched, so this call cannot be used to clear the stored
    // item.
    if (!goods) {
        return;
    }
    // Written whole over the previous goods; a failed write keeps the previous one.
    kit::archiveRootListToFile(std::vector<std::shared_ptr<GoodsModel>>{goods}, rightGoodsPath());
}

std::shared_ptr<GoodsModel> MMJsonPaserManager::getRightGoods() {
    std::vector<std::shared_ptr<GoodsModel>> stored = kit::unarchiveObjectListWithFile<GoodsModel>(rightGoodsPath());
    // The archive holds a list of one, as saveRightGoods writes it, so the front element is the
    // saved goods; when nothing could be read back the answer is null.
    return stored.empty() ? nullptr : stored.front();
}

double MMJsonPaserManager::heightForRowWithTitleString(const std::string& title, kit::ui::Size size) {
    // The height holds only for a title drawn in the same bold 15 font, with the same wrapping at
    // characters and within the same size; changing one of these where the title is drawn means
    // changing it here.
    return kit::ui::TextLayout::measure(title, kit::ui::Font::boldSystem(15), size, kit::ui::LineBreakMode::CharWrap)
        .height;
}
