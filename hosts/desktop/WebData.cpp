#include "desktop/WebData.h"

#include <webkit2/webkit2.h>

namespace desktop {

namespace {

constexpr const char* EngineFolderName = "WebKit";

} // namespace

WebDataFolders WebData::foldersOf(const std::filesystem::path& home) {
    return {home / EngineFolderName / "Data", home / EngineFolderName / "Caches"};
}

WebData::WebData(const WebDataFolders& folders) {
    // Without folders of its own the engine would keep everything under the person's XDG data and
    // cache folders, named after the program and shared by every home.
    WebKitWebsiteDataManager* manager =
        webkit_website_data_manager_new("base-data-directory", folders.data.c_str(), "base-cache-directory",
                                        folders.cache.c_str(), static_cast<const char*>(nullptr));
    m_context = webkit_web_context_new_with_website_data_manager(manager);
    g_object_unref(manager);
}

WebData::~WebData() {
    g_object_unref(m_context);
}

} // namespace desktop
