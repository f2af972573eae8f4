// The package file: what the running app reads of it, the host's values over it, and the
// identifier that names the settings file.
#include "kit/base/PackageInfo.h"

#include "TempFolder.h"

#include "kit/base/AppContext.h"
#include "kit/base/Files.h"
#include "kit/base/Settings.h"

#include <gtest/gtest.h>

namespace package_info_test {

namespace {

using kit::PackageInfo;

// Holds an array beside the texts, for reading a value that is no text.
constexpr const char* Package = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CFBundleIdentifier</key><string>com.example.shop</string>
<key>CFBundleShortVersionString</key><string>3.6.6</string>
<key>CFBundleVersion</key><string>366</string>
<key>CFBundleResourceBundles</key><array><string>PLEMO.bundle</string></array>
</dict></plist>)";

class PackageInfoTest : public ::testing::Test {
protected:
    // Ends the app while the folder with its home still exists; the members are destroyed after
    // this body has run.
    ~PackageInfoTest() override {
        if (m_app) {
            m_app->end();
        }
    }
    std::filesystem::path resources() const { return m_folder.path() / "resources"; }
    void writePackage(const std::string& text) {
        ASSERT_TRUE(kit::writeFileAtomically(resources() / PackageInfo::PackageFile, text));
    }
    // Values passed here are the host's and win over the package file, key by key. The home stays
    // the same between launches of one test.
    void launch(std::map<std::string, std::string> packageInfo = {}) {
        kit::AppOptions options;
        options.home = m_folder.path() / "home";
        options.resources = resources();
        options.packageInfo = std::move(packageInfo);
        m_app = kit::AppContext::launch(std::move(options));
    }

    testing_support::TempFolder m_folder;
    std::shared_ptr<kit::AppContext> m_app;
};

TEST_F(PackageInfoTest, TheRunningAppReadsThePackageFileUnderTheHostsValues) {
    writePackage(Package);
    launch();
    auto info = PackageInfo::shared();
    EXPECT_EQ(info->shortVersion(), "3.6.6");
    EXPECT_EQ(info->buildVersion(), "366");
    EXPECT_EQ(info->identifier(), "com.example.shop");
    EXPECT_TRUE(info->dictionary()["CFBundleResourceBundles"].is_array());
    // A value that is no text reads as empty.
    EXPECT_EQ(info->string("CFBundleResourceBundles"), "");

    // The new app is launched before m_app lets go of the first, so shared() must answer for the
    // newer one. The build version was not passed and still comes from the file.
    launch({{PackageInfo::ShortVersionKey, "3.7.1"}});
    EXPECT_EQ(PackageInfo::shared()->shortVersion(), "3.7.1");
    EXPECT_EQ(PackageInfo::shared()->buildVersion(), "366");
}

TEST_F(PackageInfoTest, TheSettingsFileIsNamedByThePackagesIdentifier) {
    writePackage(Package);
    launch();
    m_app->settings().setInteger("ListStyle", 2);
    // The file is looked for once the app has ended and been let go; the setting above gives it
    // something to store.
    m_app->end();
    m_app.reset();
    EXPECT_TRUE(std::filesystem::exists(m_folder.path() / "home/Library/Preferences/com.example.shop.plist"));
}

TEST_F(PackageInfoTest, AMissingOrDamagedPackageFileGivesNoValuesAndTheDefaultIdentifier) {
    // In order: no file at all, a file cut off inside a key, and a sound property list whose root
    // is a text instead of a dictionary.
    for (const char* text :
         {"", "<plist><dict><key>CFBundle", R"(<plist version="1.0"><string>3.6.6</string></plist>)"}) {
        SCOPED_TRACE(text);
        // The empty text must stay first in the list: it writes nothing, and a file written by a
        // later pass would still be there to be read.
        if (*text) {
            writePackage(text);
        }
        // Loads straight from the folder, with no app launched.
        PackageInfo info = PackageInfo::load(resources());
        EXPECT_EQ(info.shortVersion(), "");
        EXPECT_EQ(info.identifier(), PackageInfo::DefaultIdentifier);
    }
}

} // namespace

} // namespace package_info_test
