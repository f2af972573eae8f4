/*
 * Follows the device identifier through its sources: the stored setting, then the keychain item,
 * then the advertising identifier and last the vendor identifier. Utils::initUUID walks these and
 * saves what it finds, while getUUID only reads the result, so each test arranges the sources
 * before calling initUUID. The keychain and the device identity are reached as shared objects, and
 * the settings belong to the test app. A last test compares the SHA-1 and MD5 texts with known
 * digests.
 */
#include "NSString_Hashing.h"
#include "Utils.h"

#include "kit/base/Settings.h"
#include "kit/services/DeviceIdentity.h"
#include "kit/services/Keychain.h"

#include "TestApp.h"

#include <gtest/gtest.h>

namespace utils_identifier_test {

namespace {

// The keychain item is looked up by this value; the identifier itself sits in the item's account.
constexpr const char* Generic = "com.zorva.identifierForVendor";
constexpr const char* Advertising = "6D92078A-8246-4BA4-AE5B-76104861E7DC";
constexpr const char* Vendor = "0A6B9F3C-21E4-4F7D-9C55-8E0D1B2A3C4D";

class UtilsIdentifierTest : public ::testing::Test {
protected:
    // The two identifiers differ, so a result shows which source it came from. Tests blank one or
    // both to force the next step.
    void SetUp() override {
        auto identity = kit::DeviceIdentity::shared();
        identity->setAdvertisingIdentifier(Advertising);
        identity->setIdentifierForVendor(Vendor);
    }
    kit::Settings& settings() { return m_app.context().settings(); }
    // An empty result means that no item exists, which differs from an item with an empty account.
    std::optional<std::string> keychainAccount() {
        auto item = kit::Keychain::shared()->find({.generic = Generic});
        return item ? std::optional(item->account) : std::nullopt;
    }

    testing_support::TestApp m_app;
};

// Asking for the identifier before initUUID gives nothing and starts no search.
TEST_F(UtilsIdentifierTest, FirstLaunchTakesTheAdvertisingIdentifierIntoKeychainAndSettings) {
    EXPECT_EQ(Utils::getUUID(), std::nullopt);
    Utils::initUUID();
    EXPECT_EQ(Utils::getUUID(), Advertising);
    EXPECT_EQ(keychainAccount(), Advertising);

    // initUUID is not called again after this, so the identifier must have outlived the relaunch
    // in storage.
    m_app.relaunch();
    EXPECT_EQ(Utils::getUUID(), Advertising);
}

// An empty text counts as no identifier. The vendor identifier is then saved in the keychain just
// as the advertising one would be.
TEST_F(UtilsIdentifierTest, EmptyAdvertisingIdentifierFallsBackToTheVendorIdentifier) {
    kit::DeviceIdentity::shared()->setAdvertisingIdentifier("");
    Utils::initUUID();
    EXPECT_EQ(Utils::getUUID(), Vendor);
    EXPECT_EQ(keychainAccount(), Vendor);
}

// Five characters is the shortest length accepted. The empty keychain and the zero reads show that
// the search stops at the setting.
TEST_F(UtilsIdentifierTest, AStoredIdentifierOfMoreThanFourCharactersIsKeptWithoutOpeningTheKeychain) {
    settings().setString("MMUDID", "ABCDE");
    Utils::initUUID();
    EXPECT_EQ(Utils::getUUID(), "ABCDE");
    EXPECT_EQ(keychainAccount(), std::nullopt);
    EXPECT_EQ(kit::DeviceIdentity::shared()->advertisingIdentifierReads(), 0);
}

TEST_F(UtilsIdentifierTest, KeychainIdentifierComesBackAfterTheSettingsAreLost) {
    // The second field is the account, which holds the identifier.
    kit::Keychain::shared()->add({"", "KEPT-ID-1", Generic, "", ""});
    // A 4-character setting counts as missing, the empty text too.
    for (const char* stored : {"ABCD", ""}) {
        settings().setString("MMUDID", stored);
        Utils::initUUID();
        EXPECT_EQ(Utils::getUUID(), "KEPT-ID-1") << stored;
    }
    // The keychain's identifier wins over the device's, which is not even read, and no second item
    // is added.
    EXPECT_EQ(kit::DeviceIdentity::shared()->advertisingIdentifierReads(), 0);
    EXPECT_EQ(kit::Keychain::shared()->findAll({}).size(), 1u);
}

// The length rule holds for the keychain too: "abc" is too short to keep. The single item left
// shows that it was changed rather than joined by another.
TEST_F(UtilsIdentifierTest, ShortKeychainAccountIsReplacedInPlace) {
    kit::Keychain::shared()->add({"", "abc", Generic, "", ""});
    Utils::initUUID();
    EXPECT_EQ(keychainAccount(), Advertising);
    EXPECT_EQ(kit::Keychain::shared()->findAll({}).size(), 1u);
}

// When both sources are empty nothing is saved, so the next initUUID is free to take an identifier
// that has become available.
TEST_F(UtilsIdentifierTest, NoSourceLeavesTheIdentifierMissingAndTriesAgainNextLaunch) {
    kit::DeviceIdentity::shared()->setAdvertisingIdentifier("");
    kit::DeviceIdentity::shared()->setIdentifierForVendor("");
    Utils::initUUID();
    EXPECT_EQ(Utils::getUUID(), std::nullopt);
    EXPECT_EQ(keychainAccount(), std::nullopt);

    m_app.relaunch();
    kit::DeviceIdentity::shared()->setAdvertisingIdentifier(Advertising);
    Utils::initUUID();
    EXPECT_EQ(Utils::getUUID(), Advertising);
}

// The letter case differs between the two digests, so their texts must be compared with that in
// mind. The Chinese sample fixes the encoding: its two characters are hashed as six UTF-8 bytes.
// In the NUL check the explicit length of 7 matters, since a string built from the bare literal
// would stop at the NUL by itself.
TEST(UtilsDigest, Sha1IsLowerAndMd5UpperHexOfUtf8) {
    struct Case {
        const char* text;
        const char* sha1;
        const char* md5;
    };
    const Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709", "D41D8CD98F00B204E9800998ECF8427E"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d", "900150983CD24FB0D6963F7D28E17F72"},
        {"中文", "7be2d2d20c106eee0836c9bc2b939890a78e8fb3", "A7BAC2239FCDCB3A067903D8077C4A07"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utils::sha1String(c.text), c.sha1) << c.text;
        EXPECT_EQ(MD5Hash(c.text), c.md5) << c.text;
    }
    // The MD5 text ends at the first NUL character.
    EXPECT_EQ(MD5Hash(std::string("abc\0def", 7)), "900150983CD24FB0D6963F7D28E17F72");
}

} // namespace

} // namespace utils_identifier_test
