/*
 * Finds a device identifier once and keeps it in two places, the settings and the keychain.
 * initUUID looks in the settings, then the keychain, then asks the platform, and writes the result
 * to both stores; getUUID reads the settings alone, so initUUID has to run first.
 */
#include "Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Digest.h"
#include "kit/base/Settings.h"
#include "kit/base/Text.h"
#include "kit/services/DeviceIdentity.h"
#include "kit/services/Keychain.h"

namespace {

constexpr const char* IdentifierSetting = "MMUDID";
constexpr const char* IdentifierKeychainGeneric = "com.zorva.identifierForVendor";

// Identifiers of 4 characters or fewer are left-overs, not identifiers.
bool isPresent(const std::string& identifier) {
    return kit::utf16Length(identifier) > 4;
}

// The advertising identifier is preferred; the vendor's is asked for only when that one is empty.
std::string identifierFromPlatform() {
    auto identity = kit::DeviceIdentity::shared();
    std::string identifier = identity->advertisingIdentifier();
    return identifier.empty() ? identity->identifierForVendor() : identifier;
}

// The item is found by its generic field and carries the identifier as its account. An equal
// account is not written again.
void storeInKeychain(const std::string& identifier) {
    auto keychain = kit::Keychain::shared();
    kit::KeychainQuery query{.generic = IdentifierKeychainGeneric};
    if (auto item = keychain->find(query)) {
        if (item->account != identifier) {
            kit::KeychainItem changed = *item;
            changed.account = identifier;
            keychain->update(query, changed);
        }
        return;
    }
    kit::KeychainItem item;
    item.generic = IdentifierKeychainGeneric;
    item.account = identifier;
    keychain->add(item);
}

} // namespace

std::shared_ptr<Utils> Utils::shareUtils() {
    return kit::AppContext::current().shared<Utils>();
}

void Utils::initUUID() {
    kit::Settings& settings = kit::AppContext::current().settings();
    if (isPresent(settings.stringForKey(IdentifierSetting))) {
        return;
    }
    std::string identifier;
    if (auto item = kit::Keychain::shared()->find({.generic = IdentifierKeychainGeneric});
        item && isPresent(item->account)) {
        identifier = item->account;
    } else {
        identifier = identifierFromPlatform();
    }
    // Nothing is stored on failure, so the next call tries again.
    if (identifier.empty()) {
        return;
    }
    // The keychain is written first: once the setting is present, later calls return early and
    // would never fill it.
    storeInKeychain(identifier);
    settings.setString(IdentifierSetting, identifier);
    settings.synchronize();
}

std::optional<std::string> Utils::getUUID() {
    kit::Settings& settings = kit::AppContext::current().settings();
    // Tells a setting that was never written from one that holds an empty text.
    if (!settings.hasKey(IdentifierSetting)) {
        return std::nullopt;
    }
    return settings.stringForKey(IdentifierSetting);
}

std::string Utils::sha1String(std::string_view text) {
    return kit::sha1Hex(text);
}
