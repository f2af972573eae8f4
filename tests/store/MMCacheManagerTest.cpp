/*
 * Fills an app home's Library and Documents folders with small files, clears the cache through
 * MMCacheManager, and checks on disk, then after a relaunch, what is gone and what stays.
 */
#include "MMCacheManager.h"
#include "MMDBManager.h"
#include "TestApp.h"

#include "kit/base/Files.h"
#include "kit/base/Settings.h"

#include <gtest/gtest.h>

namespace mm_cache_manager_test {

namespace {

using testing_support::TestApp;

TEST(MMCacheManagerTest, ClearCacheEmptiesLibraryButKeepsPreferencesAndDocuments) {
    TestApp app;
    const kit::AppFolders& folders = app.context().folders();
    app.context().settings().setBool("nightMode", true);
    ASSERT_TRUE(app.context().settings().synchronize());
    MMDBManager::sharedManager()->createProductDataBase();
    for (const char* name : {"userBrowseCacheData", "UserAllFollow", "RightCacheGoods", "Caches/images/a.png",
                             "Cookies/web.sqlite", "Documents/kept.plist"}) {
        ASSERT_TRUE(kit::writeFileAtomically(folders.library() / name, "x"));
    }
    ASSERT_TRUE(kit::writeFileAtomically(folders.documents() / "TagCacheData", "x"));

    EXPECT_TRUE(MMCacheManager::clearCache());
    // Cookies and Caches go with their contents, while a Documents folder inside Library stays; it
    // is not the app's own documents folder, checked below.
    EXPECT_EQ(kit::listFolder(folders.library()), (std::vector<std::string>{"Documents", "Preferences"}));
    EXPECT_TRUE(kit::fileExists(folders.library() / "Documents" / "kept.plist"));
    EXPECT_TRUE(kit::fileExists(folders.documents() / "TagCacheData"));
    EXPECT_TRUE(kit::fileExists(folders.documents() / "Zorva.db"));
    EXPECT_TRUE(MMCacheManager::clearCache()) << "nothing left to delete still answers YES";

    // After the relaunch the setting must come from the preferences file, which shows that its
    // content outlived the clearing.
    app.relaunch();
    EXPECT_TRUE(app.context().settings().boolForKey("nightMode"));
}

} // namespace

} // namespace mm_cache_manager_test
