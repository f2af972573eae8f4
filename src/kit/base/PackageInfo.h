#pragma once
// The facts of the app package that a phone keeps in the bundle's information dictionary: the
// app's identifier, name, version ("CFBundleShortVersionString") and build number
// ("CFBundleVersion"). They live in one file of the package, "Info.plist"; a host may lay values
// over it key by key (a test launches a given version that way).

#include "kit/base/Value.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace kit {

class PackageInfo {
public:
    static constexpr const char* PackageFile = "Info.plist";
    static constexpr const char* IdentifierKey = "CFBundleIdentifier";
    static constexpr const char* ShortVersionKey = "CFBundleShortVersionString";
    static constexpr const char* BuildVersionKey = "CFBundleVersion";
    // The identifier of a package that names none: the settings file and the keychain go by it.
    static constexpr const char* DefaultIdentifier = "com.zorva.app";

    // No values.
    PackageInfo() = default;
    // The package's "Info.plist" (a missing or damaged file, or one that is no dictionary, gives
    // no values), then `overrides` over it.
    static PackageInfo load(const std::filesystem::path& resources,
                            const std::map<std::string, std::string>& overrides = {});
    // The running app's: its package and the host's AppOptions::packageInfo, read on first use.
    static std::shared_ptr<PackageInfo> shared();

    // The whole information dictionary.
    const Value& dictionary() const { return m_values; }
    // The text of a key; empty when absent or not a text.
    std::string string(const std::string& key) const;

    std::string identifier() const;
    std::string shortVersion() const { return string(ShortVersionKey); }
    std::string buildVersion() const { return string(BuildVersionKey); }

private:
    Value m_values = Value::object();
};

} // namespace kit
