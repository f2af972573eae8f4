/*
 * Turns keyword entries of a reply into CustomKWModel records and moves them to and from one
 * archive file. No list is held in memory, so each read goes back to the file and sees what was
 * stored last.
 */
#include "MonitorManager.h"

#include "ArchivedLists.h"
#include "StorePaths.h"

#include "kit/base/AppContext.h"
#include "kit/base/Files.h"

#include <nlohmann/json.hpp>

namespace {

std::filesystem::path keywordCacheFile() {
    return storeLibraryPath() / "KwModelCacheData";
}

} // namespace

std::shared_ptr<MonitorManager> MonitorManager::sharedManager() {
    return kit::AppContext::current().shared<MonitorManager>();
}

MonitorManager::List MonitorManager::jsonPaserUserMonitorFromMonitorArray(const kit::Value& keywords) {
    List list;
    if (!keywords.is_array()) {
        return list;
    }
    for (const kit::Value& entry : keywords) {
        if (entry.is_object()) {
            list.push_back(CustomKWModel::initWithDictionary(entry));
        }
    }
    return list;
}

void MonitorManager::keyedArchiverKwArray(const List* list) {
    if (list && !list->empty()) {
        writeArchivedList(*list, keywordCacheFile());
    } else {
        // Removing the file makes the next getKwModelData() give an empty list instead of the
        // keywords stored before.
        kit::removePath(keywordCacheFile());
    }
}

MonitorManager::List MonitorManager::getKwModelData() {
    return readArchivedList<CustomKWModel>(keywordCacheFile()).value_or(List{});
}
