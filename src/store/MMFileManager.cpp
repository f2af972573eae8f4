/*
 * Passes the path to kit::removePath and reports success regardless of outcome.
 */
#include "MMFileManager.h"

#include "kit/base/Files.h"

bool MMFileManager::deleteFile(const std::string& path) {
    kit::removePath(path);
    return true;
}
