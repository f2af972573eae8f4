#pragma once
// The one configuration of a running app: server addresses and the keys it shares with its
// servers and outside services. Layers, each overriding the one before key by key: the app
// package's "config.json", the file named by $ZORVA_CONFIG, the host's options
// (AppOptions::configuration), then values set while running (tests). kit reads only generic
// rules here; the app names its keys and defaults above it. Values are secrets in part: never logged.

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class Configuration {
public:
    static constexpr const char* PackageFile = "config.json";
    static constexpr const char* FileVariable = "ZORVA_CONFIG";
    // The list of page hosts or origins (besides those of PageHostKeys) whose pages the app trusts.
    static constexpr const char* WebHostsKey = "web_hosts";
    // The addresses whose hosts serve the app's own pages: the API server and the web sites. The
    // other "*_base" addresses (statistics, pictures, outside login and gateway, link shortener,
    // shared links) name hosts the app talks to, never pages it obeys.
    static constexpr std::array<const char*, 3> PageHostKeys = {"api_base", "mobile_site_base", "web_site_base"};

    // Empty: no values.
    Configuration() = default;
    // The files in order (missing or damaged ones are skipped), then the options.
    static Configuration load(const std::vector<std::filesystem::path>& files,
                              const std::map<std::string, std::string>& options = {});
    // The files of an app package: its config.json, then the file of $ZORVA_CONFIG when set.
    static std::vector<std::filesystem::path> filesOf(const std::filesystem::path& resources);
    // The running app's configuration, read on first use from its package, $ZORVA_CONFIG and its
    // options.
    static std::shared_ptr<Configuration> shared();

    // Takes every text, number and list of texts of a JSON object file; false when the file is
    // missing or not such an object (nothing is taken then).
    bool mergeFile(const std::filesystem::path& file);

    bool has(const std::string& key) const;
    // The text of a key; `fallback` when the key is not configured.
    std::string value(const std::string& key, const std::string& fallback = {}) const;
    // The texts of a list key; empty when not configured.
    std::vector<std::string> list(const std::string& key) const;
    void setValue(const std::string& key, std::string value);
    void setList(const std::string& key, std::vector<std::string> values);

    // The origins ("scheme://host:port") of the app's own pages: those of the PageHostKeys
    // addresses and of the list "web_hosts", whose entries are addresses or origins (a bare host
    // stands for its https pages on the usual port). Only their pages may talk to the app through a
    // web page bridge or see the user's sign.
    std::vector<std::string> ownOrigins() const;
    // Whether `url` is a page of one of ownOrigins(): same scheme, host and port.
    bool isOwnPage(const std::string& url) const;

private:
    std::map<std::string, std::string> m_texts;
    std::map<std::string, std::vector<std::string>> m_lists;
};

} // namespace kit
