/*
 * Asks the current app context for the folder on every call, caching nothing.
 */
#include "StorePaths.h"

#include "kit/base/AppContext.h"

std::filesystem::path storeDocumentPath() {
    return kit::AppContext::current().folders().documents();
}

std::filesystem::path storeLibraryPath() {
    return kit::AppContext::current().folders().library();
}
