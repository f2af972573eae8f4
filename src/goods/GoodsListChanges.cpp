/*
 * Keeps a list of goods records in step with changes, matching records by feed_id and not by
 * pointer. collectChangedGoods works out which record a notification is about; the other methods
 * swap in a record, copy its watch state or drop it, editing the caller's list in place.
 */
#include "GoodsListChanges.h"

#include "GoodsCell.h"

#include "store/GoodsModel.h"
#include "store/MMJsonPaserManager.h"

#include "kit/base/NotificationCenter.h"

#include <algorithm>

void GoodsListChanges::replaceItem(GoodsList& list, const std::shared_ptr<GoodsModel>& goods) {
    if (!goods) {
        return;
    }
    auto same = std::find_if(list.begin(), list.end(),
                             [&](const auto& item) { return item && item->feed_id == goods->feed_id; });
    if (same != list.end()) {
        *same = goods;
    }
}

// The list keeps its own record and takes over two fields; the result is the first match's index,
// counted from 0.
std::optional<int> GoodsListChanges::copyWatchState(GoodsList& list, const GoodsModel& changed) {
    auto match =
        std::find_if(list.begin(), list.end(), [&](const auto& goods) { return goods->feed_id == changed.feed_id; });
    if (match == list.end()) {
        return std::nullopt;
    }
    (*match)->collection_count = changed.collection_count;
    (*match)->collection_status = changed.collection_status;
    return int(match - list.begin());
}

void GoodsListChanges::removeItem(GoodsList& list, const std::shared_ptr<GoodsModel>& goods) {
    if (!goods) {
        return;
    }
    // Removes every match, whereas replaceItem changes the first.
    std::erase_if(list, [&](const auto& item) { return item && item->feed_id == goods->feed_id; });
}

std::shared_ptr<GoodsModel> GoodsListChanges::collectChangedGoods(const kit::Notification& notification) {
    if (const auto* cell = notification.objectAs<std::shared_ptr<GoodsCell>>()) {
        return *cell ? (*cell)->goodsModel() : nullptr;
    }
    // Without a payload, the parser's current record stands in.
    if (!notification.object().has_value()) {
        return MMJsonPaserManager::sharedPaser()->getRightGoods();
    }
    return nullptr;
}
