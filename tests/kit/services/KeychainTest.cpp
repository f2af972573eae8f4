/*
 * Checks that keychain items are kept in a private file and found again, and that device
 * identifiers stay the same between reads. Items go in by add or update, and a query picks them by
 * the fields it sets; changes answer with a status. The uniqueness and damage tests open files of
 * their own in a temporary folder, so they leave the shared keychain alone.
 */
#include "kit/services/Keychain.h"
#include "kit/services/DeviceIdentity.h"

#include "kit/base/Files.h"

#include "TestApp.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace keychain_test {

namespace {

using kit::Keychain;
using kit::KeychainItem;
using kit::KeychainQuery;
using kit::KeychainStatus;

const KeychainItem Identifier{"", "5A1C-DEVICE", "com.zorva.identifierForVendor", "", ""};

TEST(Keychain, ItemsSurviveARelaunchInAPrivateFile) {
    testing_support::TestApp app;
    ASSERT_EQ(Keychain::shared()->add(Identifier), KeychainStatus::Success);
    // The length is given because the data holds a zero byte: without it the string would end
    // after "s" and the test would not show that such data survives.
    KeychainItem secret{"api", "u1", "", "token", std::string("s\0cret", 6)};
    ASSERT_EQ(Keychain::shared()->add(secret), KeychainStatus::Success);

    app.relaunch();
    auto keychain = Keychain::shared();
    EXPECT_EQ(keychain->find({.generic = "com.zorva.identifierForVendor"}), Identifier);
    EXPECT_EQ(keychain->find({.service = "api", .account = "u1"}), secret);

    struct stat info {};
    ASSERT_EQ(stat(keychain->file().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(keychain->file().parent_path().filename(), "Keychains");
}

TEST(Keychain, ServiceAndAccountTogetherAreUnique) {
    testing_support::TempFolder folder;
    Keychain keychain(folder.path() / "keychain.json");
    ASSERT_EQ(keychain.add({"s", "a", "g1", "", "1"}), KeychainStatus::Success);
    EXPECT_EQ(keychain.add({"s", "a", "g2", "", "2"}), KeychainStatus::DuplicateItem);
    ASSERT_EQ(keychain.add({"s", "b", "g2", "", "2"}), KeychainStatus::Success);
    // The second item may not take over the first one's service and account. The refused update
    // leaves it as it was, so the same query still matches it in the next call.
    EXPECT_EQ(keychain.update({.generic = "g2"}, {"s", "a", "g2", "", "2"}), KeychainStatus::DuplicateItem);
    EXPECT_EQ(keychain.update({.generic = "g2"}, {"s", "c", "g2", "", "3"}), KeychainStatus::Success);
    EXPECT_EQ(keychain.find({.account = "c"})->data, "3");
    EXPECT_EQ(keychain.update({.generic = "none"}, {}), KeychainStatus::ItemNotFound);
    EXPECT_EQ(keychain.findAll({.service = "s"}).size(), 2u);
    EXPECT_EQ(keychain.remove({.service = "s"}), KeychainStatus::Success);
    EXPECT_FALSE(keychain.find({}));
    EXPECT_EQ(keychain.remove({.service = "s"}), KeychainStatus::ItemNotFound);
}

TEST(Keychain, DamagedOrUnwritableStoreChangesNothing) {
    testing_support::TempFolder folder;
    ASSERT_TRUE(kit::writeFileAtomically(folder.path() / "bad.json", "{not json"));
    Keychain damaged(folder.path() / "bad.json");
    EXPECT_FALSE(damaged.find({}));

    ASSERT_TRUE(kit::writeFileAtomically(folder.path() / "file", "x"));
    // The parent of this path is a regular file, so the store cannot be written. The failed add
    // must not leave the item in memory either.
    Keychain unwritable(folder.path() / "file" / "keychain.json");
    EXPECT_EQ(unwritable.add(Identifier), KeychainStatus::IoError);
    EXPECT_FALSE(unwritable.find({}));
}

TEST(DeviceIdentity, PlatformIdentifiersAreStableUuidTextsAndCanBeReplaced) {
    testing_support::TestApp app;
    auto identity = kit::DeviceIdentity::shared();
    std::string vendor = identity->identifierForVendor();
    ASSERT_EQ(vendor.size(), 36u);
    EXPECT_EQ(vendor, identity->identifierForVendor());
    EXPECT_NE(vendor, identity->advertisingIdentifier());
    for (char c : vendor) {
        EXPECT_TRUE(c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << vendor;
    }
    identity->setAdvertisingIdentifier("");
    EXPECT_EQ(identity->advertisingIdentifier(), "");
    identity->setIdentifierForVendor("V");
    EXPECT_EQ(identity->identifierForVendor(), "V");
    // Reads are counted, setting a value is not: one read in the comparison with the vendor
    // identifier, one after the empty text was set.
    EXPECT_EQ(identity->advertisingIdentifierReads(), 2);
}

} // namespace

} // namespace keychain_test
