// The two small caches of the reply mapper: the marketplaces' mall attributes and the day's
// flash-sale slots.
#include "MMJsonPaserManager.h"

#include "ArchivedLists.h"
#include "MMDBManager.h"
#include "NoticeModel.h"
#include "RealShopModel.h"
#include "StorePaths.h"
#include "UserBrowseCache.h"

#include "kit/base/AppContext.h"
#include "kit/base/Files.h"
#include "kit/base/PropertyList.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

constexpr const char* NoticeCacheName = "NoticeData.plist";

std::filesystem::path mallCacheFile() {
    return storeDocumentPath() / "ShopProCacheData";
}

std::filesystem::path noticeCacheFile() {
    return storeDocumentPath() / NoticeCacheName;
}

// One slot per entry of a reply's "data" list, in reply order; an entry that is no object is no
// slot.
MMJsonPaserManager::NoticeList slotsOf(const kit::Value& data) {
    MMJsonPaserManager::NoticeList slots;
    if (data.is_array()) {
        for (const kit::Value& item : data) {
            if (item.is_object()) {
                slots.push_back(NoticeModel::noticeModelFromJsonDictionary(item));
            }
        }
    }
    return slots;
}

} // namespace

void MMJsonPaserManager::keyedArchiverShopProArray(const MallList& malls) {
    writeArchivedList(malls, mallCacheFile());
    MMDBManager::sharedManager()->insertShopAttArray(malls);
}

MMJsonPaserManager::MallList MMJsonPaserManager::getShopProDataWithType() {
    // A damaged cache reads as none, so the package's bundled cache takes its place.
    std::optional<MallList> malls = readArchivedList<RealShopModel>(mallCacheFile());
    if (!malls) {
        malls = readArchivedList<RealShopModel>(kit::AppContext::current().folders().resource("ShopProCacheData"));
        if (malls && !malls->empty()) {
            keyedArchiverShopProArray(*malls);
        }
    }
    MallList marketplaces = malls.value_or(MallList{});
    std::erase_if(marketplaces, [](const std::shared_ptr<RealShopModel>& mall) {
        return mall->shopID != UserBrowseCache::TaobaoShopID && mall->shopID != UserBrowseCache::TmallShopID;
    });
    return marketplaces;
}

void MMJsonPaserManager::setNoticeArray(NoticeList slots) {
    m_noticeArray = std::move(slots);
}

const MMJsonPaserManager::NoticeList& MMJsonPaserManager::noticeArray() {
    if (!m_noticeArray.empty()) {
        return m_noticeArray;
    }
    std::filesystem::path file = noticeCacheFile();
    if (!kit::fileExists(file)) {
        kit::copyFile(kit::AppContext::current().folders().resource(NoticeCacheName), file);
    }
    std::optional<kit::Value> stored = kit::readPropertyList(file);
    const kit::Value* data = stored ? kit::member(*stored, "data") : nullptr;
    m_noticeArray = data ? slotsOf(*data) : NoticeList{};
    return m_noticeArray;
}

std::optional<MMJsonPaserManager::NoticeList> MMJsonPaserManager::noticeSlotsFromReply(const kit::Value& reply) {
    const kit::Value* data = kit::member(reply, "data");
    if (!data || !data->is_array()) {
        return std::nullopt;
    }
    if (!data->empty()) {
        // A reply holding a null cannot be a property list; the file then keeps the last good one.
        kit::writePropertyList(noticeCacheFile(), reply);
    }
    return slotsOf(*data);
}
