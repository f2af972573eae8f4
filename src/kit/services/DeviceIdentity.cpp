/*
 * Produces stable device identifiers by hashing the machine id with a purpose text and shaping the
 * digest as a UUID. An override, even an empty one, wins over the derived value. Without a machine
 * id the advertising identifier is empty, whereas the vendor identifier falls back to a random one
 * kept in the instance.
 */
#include "kit/services/DeviceIdentity.h"

#include "kit/base/AppContext.h"
#include "kit/base/Digest.h"
#include "kit/base/Files.h"
#include "kit/base/Text.h"

#include <algorithm>
#include <cctype>
#include <random>

namespace kit {

namespace {

std::string machineId() {
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        if (auto bytes = readFile(path)) {
            // The file's trailing newline must not reach the hash, and a blank file counts as
            // none, so the next path is tried.
            std::string id = trimWhitespaceAndNewlines(*bytes);
            if (!id.empty()) {
                return id;
            }
        }
    }
    return {};
}

// 32 hexadecimal digits as 8-4-4-4-12, upper case, marked as a name-based (version 3) UUID.
std::string uuidText(std::string hex) {
    std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return std::toupper(c); });
    hex[12] = '3';
    const char variant[] = "89AB";
    // Keeps the digit's low two bits and picks from 8, 9, A, B, as the UUID variant requires: E is
    // 14, 14 & 3 is 2, giving A.
    hex[16] = variant[std::stoi(hex.substr(16, 1), nullptr, 16) & 3];
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
           hex.substr(20, 12);
}

std::string derivedIdentifier(const std::string& purpose) {
    std::string id = machineId();
    if (id.empty()) {
        return {};
    }
    // The purpose makes the identifiers differ on one machine. Changing any part of this text
    // changes the identifiers already handed out.
    return uuidText(md5Hex("zorva:" + purpose + ":" + id));
}

std::string randomIdentifier() {
    std::random_device device;
    std::string bytes;
    for (int i = 0; i < 16; ++i) {
        bytes.push_back(static_cast<char>(device() & 0xff));
    }
    return uuidText(md5Hex(bytes));
}

} // namespace

DeviceIdentity::DeviceIdentity() = default;

std::shared_ptr<DeviceIdentity> DeviceIdentity::shared() {
    return AppContext::current().shared<DeviceIdentity>();
}

std::string DeviceIdentity::advertisingIdentifier() {
    // Counted before the override is looked at, so overridden reads count too.
    ++m_advertisingReads;
    if (m_advertisingOverride) {
        return *m_advertisingOverride;
    }
    return derivedIdentifier("advertising");
}

std::string DeviceIdentity::identifierForVendor() {
    if (m_vendorOverride) {
        return *m_vendorOverride;
    }
    std::string vendor = AppContext::currentOrNull() ? AppContext::current().options().bundleIdentifier : "";
    // Drops the last part, so "com.example.app" gives "com.example" and apps sharing that prefix
    // get the same identifier. Without a dot the whole text stays.
    vendor = vendor.substr(0, vendor.rfind('.'));
    if (std::string derived = derivedIdentifier("vendor:" + vendor); !derived.empty()) {
        return derived;
    }
    if (m_fallbackVendor.empty()) {
        m_fallbackVendor = randomIdentifier();
    }
    return m_fallbackVendor;
}

void DeviceIdentity::setAdvertisingIdentifier(std::optional<std::string> identifier) {
    m_advertisingOverride = std::move(identifier);
}

void DeviceIdentity::setIdentifierForVendor(std::optional<std::string> identifier) {
    m_vendorOverride = std::move(identifier);
}

} // namespace kit
