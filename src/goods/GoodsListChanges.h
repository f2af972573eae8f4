#pragma once
// What every goods list does alike to the goods it shows when an opened goods page hands its item
// back, a watch changes elsewhere or an item is disliked. The list reloads what it needs after.

#include <memory>
#include <optional>
#include <vector>

class GoodsModel;
namespace kit {
class Notification;
}

class GoodsListChanges {
public:
    using GoodsList = std::vector<std::shared_ptr<GoodsModel>>;

    // The page's item takes the place of the item with its `feed_id` (not of a remembered row:
    // rows move when items are removed while the page is open); nothing without an item or when
    // the list does not hold it.
    static void replaceItem(GoodsList& list, const std::shared_ptr<GoodsModel>& goods);
    // The first item with the changed item's `feed_id` takes its watch count and state; its row,
    // or nothing when the list does not hold it.
    static std::optional<int> copyWatchState(GoodsList& list, const GoodsModel& changed);
    // The goods item a "CollectChange" speaks of: the goods of the cell it carries, or, without an
    // object, the record the watch change stored; null for any other object.
    static std::shared_ptr<GoodsModel> collectChangedGoods(const kit::Notification& notification);
    // The item with that `feed_id` leaves the list, whichever record of it the list holds.
    static void removeItem(GoodsList& list, const std::shared_ptr<GoodsModel>& goods);
};
