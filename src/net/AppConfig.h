#pragma once
// The app's reading of its configuration (kit::Configuration: the package's config.json,
// $ZORVA_CONFIG, the host's options): the addresses of its servers and the keys it shares with
// them, with the app's built-in values where the configuration names none. Setting a value here
// sets it in the one configuration, so kit's clients and the web page bridge see it too. Values are
// secrets in part: nothing here is ever logged.

#include <map>
#include <memory>
#include <string>

namespace kit {
class Configuration;
}

class AppConfig {
public:
    // Reads through `configuration`.
    explicit AppConfig(std::shared_ptr<kit::Configuration> configuration);

    // The running app's configuration.
    static std::shared_ptr<AppConfig> shared();
    // The values the app uses when the configuration names none.
    static const std::map<std::string, std::string>& builtInValues();

    // The configured value of a key, else the built-in one, else empty.
    std::string value(const std::string& key) const;
    void setValue(const std::string& key, std::string value);

    // Scheme and host (and port) of the API server, without a trailing "/".
    std::string apiBase() const;
    // The API base followed by "/index.php/Mobile/", where every controller/action path starts.
    std::string apiRoot() const;
    std::string statBase() const;
    std::string assetBase() const;
    // Scheme and host of the web site (the seller pictures' upload goes there).
    std::string webSiteBase() const;
    // The app's version ("3.6.6", "CFBundleShortVersionString") and build number
    // ("CFBundleVersion"), as the package file names them (kit::PackageInfo).
    std::string appVersion() const;
    std::string appBuildVersion() const;
    // Where the app is offered for upgrade when the server names no link.
    std::string appStoreUrl() const { return value("app_store_url"); }
    std::string apiSignPrefix() const { return value("api_sign_prefix"); }
    std::string apiSignSuffix() const { return value("api_sign_suffix"); }

private:
    std::shared_ptr<kit::Configuration> m_configuration;
};
