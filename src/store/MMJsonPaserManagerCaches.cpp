// The two small caches of the reply mapper: the marketplaces' mall attributes and the day's
// flash-sale slots.
#include "MMJsonPaserManager.h"

#include "ArchivedLists.h"
#include "MMDBManager.h"
#include "RealShopModel.h"
#include "StorePaths.h"
#include "UserBrowseCache.h"

#include "kit/base/AppContext.h"

#include <algorithm>

namespace {

std::filesystem::path mallCacheFile() {
    return storeDocumentPath() / "ShopProCacheData";
}

} // namespace

void MMJsonPaserManager::keyedArchiverShopProArray(const MallList& malls) {
    writeArchivedList(malls, mallCacheFile());
    MMDBManager::sharedManager()->insertShopAttArray(malls);
}

MMJsonPaserManager::MallList MMJsonPaserManager::getShopProDataWithType() {
    // A damaged cache reads as none, so the package's seed takes its place.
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
