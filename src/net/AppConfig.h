#pragma once
// The app's configuration: the addresses of its servers and the keys it shares with them and with
// the outside services. Built-in values first, then resources/config.json, then the file named by
// $ZORVA_CONFIG, then $ZORVA_API_BASE and $ZORVA_STAT_BASE; a host or a test may set values too.
// Values are secrets in part: nothing here is ever logged.

#include <filesystem>
#include <map>
#include <memory>
#include <string>

class AppConfig {
public:
    // The built-in values only.
    AppConfig();

    // The running app's configuration, loaded on first use from the app package and the environment.
    static std::shared_ptr<AppConfig> shared();
    static std::shared_ptr<AppConfig> load(const std::filesystem::path& packageConfig);

    // Takes every text value of a JSON object file; false when the file is missing or not such an object.
    bool mergeFile(const std::filesystem::path& file);
    void mergeEnvironment();

    // The value of a key; empty when unknown.
    std::string value(const std::string& key) const;
    void setValue(const std::string& key, std::string value);

    // Scheme and host (and port) of the API server, without a trailing "/".
    std::string apiBase() const;
    // The API base followed by "/index.php/Mobile/", where every controller/action path starts.
    std::string apiRoot() const;
    std::string statBase() const;
    std::string assetBase() const;
    std::string apiSignPrefix() const { return value("api_sign_prefix"); }
    std::string apiSignSuffix() const { return value("api_sign_suffix"); }

private:
    std::map<std::string, std::string> m_values;
};
