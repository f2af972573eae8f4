/*
 * Lists the Library folder once and hands each entry's full path, unless spared by name, to
 * MMFileManager for deletion.
 */
#include "MMCacheManager.h"

#include "MMFileManager.h"
#include "StorePaths.h"

#include "kit/base/Files.h"

bool MMCacheManager::clearCache() {
    std::filesystem::path library = storeLibraryPath();
    bool answer = true;
    for (const std::string& name : kit::listFolder(library)) {
        // Whole names are compared, case included: an entry called "Preferences.bak" is not
        // spared.
        if (name == "Preferences" || name == "Documents") {
            continue;
        }
        answer = MMFileManager::deleteFile((library / name).string());
    }
    return answer;
}
