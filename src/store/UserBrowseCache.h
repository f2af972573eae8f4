#pragma once
// The browse history (the goods the user opened, newest first, at most 200) and the footprint list
// (at most 20 followed or visited footprints, with pins and red dots). Loaded once at start-up,
// changed in memory, stored in Library when the app resigns or terminates; every follow-list reply
// from the server merges the followed channels, shops and keywords into the footprint list.

#include "FootprintsModel.h"

#include "kit/base/Value.h"

#include <memory>
#include <optional>
#include <vector>

class GoodsModel;

class UserBrowseCache {
public:
    using GoodsList = std::vector<std::shared_ptr<GoodsModel>>;

    static constexpr size_t BrowseLimit = 200;
    static constexpr size_t FootprintLimit = 20;
    // The two marketplaces whose goods the history keeps across runs.
    static constexpr int64_t TaobaoShopID = 441981;
    static constexpr int64_t TmallShopID = 337590;

    static std::shared_ptr<UserBrowseCache> shareUserBrowseCache();

    // Loads both lists, once per run; goods of other shops than the two marketplaces are dropped.
    void initCacheArray();
    void saveUserBrowseCache();

    // A goods item the user opened goes first, unless the history already holds it.
    void updateUserBrowseCacheWithGood(const std::shared_ptr<GoodsModel>& goods);
    // The history itself; callers may change it in place.
    GoodsList& cacheArray() { return m_cacheArray; }

    // A footprint the user opened: looked, no red dot, placed after the pinned entries (first
    // when pinned), replacing the same footprint.
    void addFootprints(const std::shared_ptr<FootprintsModel>& footprint);
    // Merges the followed footprints into the list (the follow-list mapping calls it).
    void updateFootMarkArray();
    // The followed channels, shops and keywords as pinned footprints.
    FootprintsModel::List newFootprintsArray();
    FootprintsModel::List& footMarkArray() { return m_footMarkArray; }
    // Toggles the pin of the list's entry for `footprint`: {"fPinup", "oldIndex", "newIndex"}.
    kit::Value updateFootMark(const std::shared_ptr<FootprintsModel>& footprint);

    // The footprint editor's working copy ("TmpCacheData"); nothing without a readable file.
    std::optional<FootprintsModel::List> getTmpCacheArray();
    void saveTmpCacheArray(const FootprintsModel::List& list);

private:
    GoodsList m_cacheArray;
    FootprintsModel::List m_footMarkArray;
    bool m_loaded = false;
};
