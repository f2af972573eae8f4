/*
 * Keeps the opened goods and the footprints in memory between one load and explicit saves. Follows
 * are collected from the channel, shop and keyword managers as pinned footprints and merged into
 * the footprint list; opening a footprint or toggling its pin edits that same list. These edits
 * put pinned entries ahead of unpinned ones, and addFootprints relies on that order to find its
 * place. Changes to the two lists reach their files only through saveUserBrowseCache, so
 * initCacheArray has to run first.
 */
#include "UserBrowseCache.h"

#include "ArchivedLists.h"
#include "ChannelManager.h"
#include "GoodsModel.h"
#include "MMDBManager.h"
#include "MonitorManager.h"
#include "ShopModel.h"
#include "StorePaths.h"

#include "kit/base/AppContext.h"
#include "kit/base/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

std::filesystem::path libraryFile(const char* name) {
    return storeLibraryPath() / name;
}

// Null goods and goods without a shop count as shop 0, which matches neither marketplace, so they
// are dropped too.
bool isMallGoods(const std::shared_ptr<GoodsModel>& goods) {
    int64_t shopID = goods && goods->shopModel ? goods->shopModel->shopID : 0;
    return shopID == UserBrowseCache::TaobaoShopID || shopID == UserBrowseCache::TmallShopID;
}

std::shared_ptr<FootprintsModel> followedFootprint(int64_t kind, int64_t id, const std::string& name,
                                                   int64_t latestGoodsId, const std::string& logo) {
    std::shared_ptr<FootprintsModel> footprint = FootprintsModel::initFootprintsModel();
    footprint->fpCat = kind;
    footprint->fpID = id;
    footprint->fpName = name;
    footprint->fpLatestGoodsId = latestGoodsId;
    footprint->fpLogo = logo;
    footprint->fPinup = true;
    return footprint;
}

std::shared_ptr<FootprintsModel> channelFootprint(const SubChannelModel& channel) {
    return followedFootprint(FootprintsModel::KindChannel, channel.channelID, channel.title, channel.latestGoodsId,
                             channel.ios_fengmian_icon_url);
}

// A followed footprint that takes the place of the user's old entry: the red dot says whether it
// has goods the user has not seen.
void carryLookedState(FootprintsModel& followed, const FootprintsModel& old) {
    // A latest goods id of 0 leaves nothing to announce, so the dot stays off whatever the old
    // entry said.
    if (followed.fpLatestGoodsId == 0) {
        followed.showRedPoint = false;
        followed.looked = false;
    } else if (old.fpLatestGoodsId < followed.fpLatestGoodsId) {
        // A larger goods id counts as newer: old 50 against followed 80 lights the dot and clears
        // looked, while 80 against 80 goes to the last branch and carries the old looked state
        // over.
        followed.showRedPoint = true;
        followed.looked = false;
    } else {
        followed.looked = old.looked;
        followed.showRedPoint = !old.looked;
    }
}

bool sameKindAndID(const FootprintsModel& first, const FootprintsModel& second) {
    return first.fpCat == second.fpCat && first.fpID == second.fpID;
}

// Such keywords all share kind and id -1, so only the name tells them apart, and lookups must
// compare it as well.
bool isNamedOnlyKeyword(const FootprintsModel& footprint) {
    return footprint.fpCat == FootprintsModel::KindKeyword && footprint.fpID == -1;
}

} // namespace

std::shared_ptr<UserBrowseCache> UserBrowseCache::shareUserBrowseCache() {
    return kit::AppContext::current().shared<UserBrowseCache>();
}

void UserBrowseCache::initCacheArray() {
    if (m_loaded) {
        return;
    }
    // Set before reading, so a file that yields no list leaves that list empty for the run and is
    // not tried again.
    m_loaded = true;
    m_cacheArray = readArchivedList<GoodsModel>(libraryFile("userBrowseCacheData")).value_or(GoodsList{});
    std::erase_if(m_cacheArray, [](const std::shared_ptr<GoodsModel>& goods) { return !isMallGoods(goods); });
    m_footMarkArray =
        readArchivedList<FootprintsModel>(libraryFile("userFootMarkCacheData")).value_or(FootprintsModel::List{});
}

// Writes what memory holds at this moment. Called before initCacheArray, it would put the still
// unloaded lists in place of the stored ones.
void UserBrowseCache::saveUserBrowseCache() {
    writeArchivedList(m_cacheArray, libraryFile("userBrowseCacheData"));
    writeArchivedList(m_footMarkArray, libraryFile("userFootMarkCacheData"));
}

void UserBrowseCache::updateUserBrowseCacheWithGood(const std::shared_ptr<GoodsModel>& goods) {
    if (!goods) {
        return;
    }
    // Goods are matched by feed_id; a known item keeps its old place and is not moved to the
    // front.
    bool known = std::any_of(m_cacheArray.begin(), m_cacheArray.end(), [&](const std::shared_ptr<GoodsModel>& seen) {
        return seen && seen->feed_id == goods->feed_id;
    });
    if (known) {
        return;
    }
    // Makes room first, dropping the oldest from the end: 200 entries are cut to 199, and the
    // insertion brings them back to 200.
    if (m_cacheArray.size() >= BrowseLimit) {
        m_cacheArray.resize(BrowseLimit - 1);
    }
    m_cacheArray.insert(m_cacheArray.begin(), goods);
}

// The order is each channel followed by its sub-channels, then shops, then keywords. A sub-channel
// is listed by its own follow state, even when its parent is not followed.
FootprintsModel::List UserBrowseCache::newFootprintsArray() {
    FootprintsModel::List followed;
    for (const std::shared_ptr<ChannelModel>& channel :
         ChannelManager::sharedManager()->getChannelData().value_or(ChannelManager::Channels{})) {
        if (channel->isFollowed) {
            followed.push_back(channelFootprint(*channel));
        }
        for (const std::shared_ptr<SubChannelModel>& sub : channel->subChannels) {
            if (sub && sub->isFollowed) {
                followed.push_back(channelFootprint(*sub));
            }
        }
    }
    for (const std::shared_ptr<ShopModel>& shop : MMDBManager::sharedManager()->getFollowArray()) {
        followed.push_back(followedFootprint(FootprintsModel::KindShop, shop->shopID, shop->shopName,
                                             shop->latestGoodsId, shop->bigLogo));
    }
    for (const std::shared_ptr<CustomKWModel>& keyword : MonitorManager::sharedManager()->getKwModelData()) {
        followed.push_back(followedFootprint(FootprintsModel::KindKeyword, keyword->keyword_id, keyword->name,
                                             keyword->latestGoodsId, keyword->first_image));
    }
    return followed;
}

void UserBrowseCache::updateFootMarkArray() {
    FootprintsModel::List followed = newFootprintsArray();
    FootprintsModel::List& old = m_footMarkArray;
    // With no follows left the entries stay as visited footprints and only lose their pins.
    if (followed.empty()) {
        for (const std::shared_ptr<FootprintsModel>& footprint : old) {
            footprint->fPinup = false;
        }
        return;
    }
    if (old.empty()) {
        old = std::move(followed);
        return;
    }
    // The merged order is: old entries that are still followed, in their old order; then new
    // follows; then the old entries that are not followed, unpinned.
    FootprintsModel::List merged;
    FootprintsModel::List unmatched;
    for (const std::shared_ptr<FootprintsModel>& entry : old) {
        auto match = std::find_if(followed.begin(), followed.end(),
                                  [&](const std::shared_ptr<FootprintsModel>& f) { return f->isSameEntry(*entry); });
        if (match == followed.end()) {
            unmatched.push_back(entry);
            continue;
        }
        // The fresh footprint replaces the old one, so the looked state has to be copied before
        // the old entry is let go.
        carryLookedState(**match, *entry);
        merged.push_back(*match);
        // Each follow is used up by its first match; what remains in the list afterwards is the
        // new follows.
        followed.erase(match);
    }
    merged.insert(merged.end(), followed.begin(), followed.end());
    // A second old entry for the same follow finds its match already taken and lands here; it is
    // removed so the follow is not listed twice.
    std::erase_if(unmatched, [&](const std::shared_ptr<FootprintsModel>& entry) {
        return std::any_of(merged.begin(), merged.end(), [&](const auto& kept) { return kept->isSameEntry(*entry); });
    });
    for (const std::shared_ptr<FootprintsModel>& entry : unmatched) {
        entry->fPinup = false;
        merged.push_back(entry);
    }
    // The cut falls on the end, where the unpinned entries are: 18 followed and 5 others make 23,
    // and the last 3 others go.
    if (merged.size() > FootprintLimit) {
        merged.resize(FootprintLimit);
    }
    old = std::move(merged);
}

void UserBrowseCache::addFootprints(const std::shared_ptr<FootprintsModel>& footprint) {
    if (!footprint) {
        return;
    }
    // The caller's own object is changed and put in the list, not a copy.
    footprint->looked = true;
    footprint->showRedPoint = false;
    FootprintsModel::List& list = m_footMarkArray;
    if (list.empty()) {
        list.push_back(footprint);
        return;
    }
    bool byName = isNamedOnlyKeyword(*footprint);
    std::erase_if(list, [&](const std::shared_ptr<FootprintsModel>& entry) {
        if (entry == footprint) {
            return true;
        }
        if (!sameKindAndID(*entry, *footprint)) {
            return false;
        }
        if (byName) {
            return kit::equalIgnoringCase(entry->fpName, footprint->fpName);
        }
        // The new footprint inherits the pin of the entry it replaces, which decides its place
        // below.
        footprint->fPinup = entry->fPinup;
        return true;
    });
    // Searched only after the erasure, which would invalidate an earlier iterator. If every entry
    // is pinned, an unpinned footprint goes to the end.
    auto place = list.begin();
    if (!footprint->fPinup) {
        place = std::find_if(list.begin(), list.end(), [](const auto& entry) { return !entry->fPinup; });
    }
    list.insert(place, footprint);
    if (list.size() > FootprintLimit) {
        list.resize(FootprintLimit);
    }
}

kit::Value UserBrowseCache::updateFootMark(const std::shared_ptr<FootprintsModel>& footprint) {
    // These defaults are also the answer for a footprint that is null, has no usable id or is not
    // in the list.
    kit::Value answer = {{"fPinup", true}, {"oldIndex", 0}, {"newIndex", 0}};
    if (!footprint || (footprint->fpID < 0 && !isNamedOnlyKeyword(*footprint))) {
        return answer;
    }
    bool byName = isNamedOnlyKeyword(*footprint);
    FootprintsModel::List& list = m_footMarkArray;
    auto found = std::find_if(list.begin(), list.end(), [&](const std::shared_ptr<FootprintsModel>& entry) {
        return sameKindAndID(*entry, *footprint) &&
               (!byName || kit::equalIgnoringCase(entry->fpName, footprint->fpName));
    });
    if (found == list.end()) {
        return answer;
    }
    // Holds the entry alive across the erasure; the old index is likewise taken while the iterator
    // is still valid.
    std::shared_ptr<FootprintsModel> entry = *found;
    answer["oldIndex"] = found - list.begin();
    list.erase(found);
    // Unpinning sends the entry to the end: from index 2 of 5, the erasure leaves 4, the append
    // makes 5, and newIndex is 4. Pinning moves it to the front, which the default newIndex of 0
    // already says.
    if (entry->fPinup) {
        entry->fPinup = false;
        list.push_back(entry);
        answer["fPinup"] = false;
        answer["newIndex"] = list.size() - 1;
    } else {
        entry->fPinup = true;
        list.insert(list.begin(), entry);
    }
    return answer;
}

std::optional<FootprintsModel::List> UserBrowseCache::getTmpCacheArray() {
    return readArchivedList<FootprintsModel>(libraryFile("TmpCacheData"));
}

void UserBrowseCache::saveTmpCacheArray(const FootprintsModel::List& list) {
    writeArchivedList(list, libraryFile("TmpCacheData"));
}
