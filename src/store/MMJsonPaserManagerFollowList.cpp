// The follow-list part of the reply mapper: the server's copy of what the user follows (shops,
// channels, keywords) written into the stores that keep it between runs.
#include "MMJsonPaserManager.h"

#include "ChannelManager.h"
#include "MMDBManager.h"
#include "MonitorManager.h"
#include "ReplyJson.h"
#include "ShopModel.h"
#include "StorePaths.h"
#include "StrictFields.h"
#include "UserBrowseCache.h"

#include "kit/base/AppContext.h"
#include "kit/base/Files.h"
#include "kit/base/NotificationCenter.h"

#include <nlohmann/json.hpp>

namespace {

// A null "shop_id" or "shop_name" turns the entry away before any field is read. After that the
// reads run to the end and only the final refused() check decides, so one refused field drops the
// whole shop, not just that field.
std::shared_ptr<ShopModel> readFollowedShop(const kit::Value& entry) {
    std::shared_ptr<ShopModel> shop = ShopModel::initShop();
    StrictFields fields(entry);
    if (fields.isNull("shop_id") || fields.isNull("shop_name")) {
        return nullptr;
    }
    fields.integer("shop_id", shop->shopID);
    fields.integer("valid_num", shop->valid_num);
    int64_t followed = 0;
    fields.integer("is_followed", followed);
    // Any number but 0 counts as followed, so 1 and 2 both give true.
    shop->isFollowed = followed != 0;
    fields.integer("followed_num", shop->followNum);
    // Without an avatar object both logos stay as initShop() left them, and the shop is still
    // kept.
    if (const kit::Value* avatar = kit::member(entry, "avatar"); avatar && avatar->is_object()) {
        StrictFields logos(*avatar);
        logos.text("big", shop->bigLogo);
        logos.text("tiny", shop->tinyLogo);
        // The logos are read through a StrictFields of their own, so its refusal has to be handed
        // to `fields`; otherwise a shop with a refused logo would pass the check at the end.
        if (logos.refused()) {
            fields.refuse();
        }
    }
    fields.text("intro", shop->shopIntro);
    fields.text("shop_name", shop->shopName);
    fields.integer("goods_id", shop->latestGoodsId);
    fields.text("first_image", shop->first_image);
    fields.text("first_name", shop->first_intro);
    return fields.refused() ? nullptr : shop;
}

// The follow-list data of a reply that may be stored: an object reply with "errno" 0 and a
// "data" object.
const kit::Value* storableFollowList(const kit::Value& reply) {
    // The result points into `reply`, so the reply has to outlive every use of it.
    const kit::Value* data = kit::member(reply, "data");
    if (!data || !data->is_object() || kit::readInteger(reply, "errno") != 0) {
        return nullptr;
    }
    return data;
}

} // namespace

void MMJsonPaserManager::requestDidFinishLoading(std::string_view body) {
    // Set before the mapping because parserJsonFromData looks at it in its last steps. A reply
    // turned down there for its "errno" or "data" leaves it set, and the next body that gets
    // through does the merge.
    m_refreshFoot = true;
    parserJsonFromData(body);
}

void MMJsonPaserManager::jsonWithLocalData() {
    // A package file that cannot be read is passed on as an empty body, so the mapping call still
    // takes place.
    std::optional<std::string> body = kit::readFile(kit::AppContext::current().folders().resource("UserAllFollow"));
    parserJsonFromData(body.value_or(std::string()));
}

void MMJsonPaserManager::parserJsonFromData(std::string_view body) {
    std::optional<kit::Value> reply = jsonReplyFromData(body);
    // A body that does not read as a JSON object skips the stores but still reaches the merge and
    // the notification below. Only an object that storableFollowList turns down leaves early.
    if (reply && reply->is_object()) {
        const kit::Value* data = storableFollowList(*reply);
        if (!data) {
            return;
        }
        // The body is kept exactly as received, and before its parts are mapped, under the name
        // the package's own list has.
        kit::writeFileAtomically(storeLibraryPath() / "UserAllFollow", body);
        // A reply without a "shop" list leaves the shop table alone, and the same goes for
        // "channel"; an empty list is still handed on.
        if (const kit::Value* shops = kit::member(*data, "shop"); shops && shops->is_array()) {
            MMDBManager::sharedManager()->insertShopArray(jsonPaserShopsWithShopArray(*shops));
        }
        if (const kit::Value* channels = kit::member(*data, "channel"); channels && channels->is_array()) {
            std::shared_ptr<ChannelManager> manager = ChannelManager::sharedManager();
            manager->keyedArchiverChannelArray(manager->jsonPaserChannelsWithChannelArray(*channels));
        }
        std::shared_ptr<MonitorManager> monitor = MonitorManager::sharedManager();
        if (const kit::Value* keywords = kit::member(*data, "keywords"); keywords && keywords->is_array()) {
            monitor->keyedArchiverKwArray(monitor->jsonPaserUserMonitorFromMonitorArray(*keywords));
        } else {
            // Unlike shops and channels, a missing keyword list is not skipped: the null list
            // deletes the stored keywords.
            monitor->keyedArchiverKwArray(nullptr);
        }
    }
    if (m_refreshFoot) {
        // Cleared first: the merge may have the package's follow list mapped, which must not merge
        // again.
        m_refreshFoot = false;
        // Runs after the stores above are written, since the footprint list reads the keyword file
        // and would otherwise merge the previous keywords.
        UserBrowseCache::shareUserBrowseCache()->updateFootMarkArray();
    }
    // Posted last, so whoever reloads on it finds the new stores and the merged footprints.
    kit::AppContext::current().notifications().post("refreshShowList");
}

MMJsonPaserManager::ShopList MMJsonPaserManager::jsonPaserShopsWithShopArray(const kit::Value& shops) {
    ShopList list;
    if (shops.is_array()) {
        for (const kit::Value& entry : shops) {
            if (std::shared_ptr<ShopModel> shop = readFollowedShop(entry)) {
                list.push_back(std::move(shop));
            }
        }
    }
    // Each call replaces the previous list, with an empty one when `shops` is no array. The copy
    // shares its ShopModel records with the returned list, so a change to a record shows in both.
    m_tmpArray = list;
    return list;
}
