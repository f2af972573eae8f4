/*
 * Merges text settings in layers: built-in values, then the configuration file, then run-time
 * overrides, all in one map that lookups read. Reading the file also derives the list of own hosts
 * from the merged base addresses and the file's host list, and a list set at run time takes
 * precedence over it. The URL helpers bring schemes and hosts to lower case, so hosts from either
 * source compare alike.
 */
#include "kit/services/ServiceConfiguration.h"

#include "kit/base/AppContext.h"
#include "kit/base/Files.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace kit {

namespace {

// The built-in values: what the app uses when its package carries no configuration.
const std::map<std::string, std::string>& builtInTexts() {
    static const std::map<std::string, std::string> texts = {
        {ServiceConfiguration::WeChatAppId, "3d9f27a4b81e7d13"},
        {ServiceConfiguration::WeiboAppKey, "8047395168"},
        {ServiceConfiguration::WeiboRedirectURI, "http://www.zorva.com"},
        {ServiceConfiguration::QQAppId, "1101834512"},
        {ServiceConfiguration::PushAppKey, "a4679f371e9b6edb4b0f2fb0"},
        {ServiceConfiguration::AnalyticsAppKey, "531e88f0fe77e9c3c880f0e1"},
        {"api_base", "http://127.0.0.1:8088"},
    };
    return texts;
}

} // namespace

std::string asciiLower(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char may hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// A character other than a letter, digit, '+', '-' or '.' before the first colon means there is no
// scheme, so "/path:x" gives an empty result.
std::string schemeOfURL(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) {
        return {};
    }
    for (size_t i = 0; i < colon; ++i) {
        unsigned char c = url[i];
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') {
            return {};
        }
    }
    return asciiLower(url.substr(0, colon));
}

std::string hostOfURL(const std::string& url) {
    auto marker = url.find("://");
    if (marker == std::string::npos || schemeOfURL(url).empty()) {
        return {};
    }
    auto start = marker + 3;
    auto end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (auto at = authority.rfind('@'); at != std::string::npos) {
        authority = authority.substr(at + 1);
    }
    // A bracketed IPv6 address is full of colons, so it is cut after its bracket and not at a
    // colon: "[::1]:8080" gives "[::1]".
    if (!authority.empty() && authority.front() == '[') {
        auto close = authority.find(']');
        return asciiLower(authority.substr(0, close == std::string::npos ? authority.size() : close + 1));
    }
    return asciiLower(authority.substr(0, authority.find(':')));
}

ServiceConfiguration::ServiceConfiguration() {
    // A variable that is set but empty counts as unset.
    const char* fromEnvironment = std::getenv("ZORVA_CONFIG");
    std::string file = fromEnvironment && *fromEnvironment
                           ? std::string(fromEnvironment)
                           : AppContext::current().folders().resource("config.json").string();
    read(file);
}

ServiceConfiguration::ServiceConfiguration(const std::string& configFile) {
    read(configFile);
}

std::shared_ptr<ServiceConfiguration> ServiceConfiguration::shared() {
    return AppContext::current().shared<ServiceConfiguration>();
}

void ServiceConfiguration::read(const std::string& configFile) {
    // Defaults go in first, so the file replaces single keys and a file that can't be read or
    // parsed leaves them all standing.
    m_texts = builtInTexts();
    std::vector<std::string> webHosts;
    if (auto bytes = readFile(configFile)) {
        if (auto parsed = parseValue(*bytes); parsed && parsed->is_object()) {
            for (const auto& [key, value] : parsed->items()) {
                // A value that textOf gives nothing for is passed over, and a default under that
                // key survives.
                if (auto text = textOf(value)) {
                    m_texts[key] = *text;
                }
            }
            if (const Value* hosts = member(*parsed, "web_hosts"); hosts && hosts->is_array()) {
                for (const auto& host : *hosts) {
                    if (host.is_string()) {
                        webHosts.push_back(asciiLower(host.get<std::string>()));
                    }
                }
            }
        }
    }
    // Runs after the merge, so a base address from the file supplies the host in place of the
    // built-in one. An address without a host adds nothing.
    for (const char* key : {"api_base", "stat_base", "asset_base"}) {
        if (auto found = m_texts.find(key); found != m_texts.end()) {
            if (auto host = hostOfURL(found->second); !host.empty()) {
                m_hosts.push_back(host);
            }
        }
    }
    m_hosts.insert(m_hosts.end(), webHosts.begin(), webHosts.end());
}

std::string ServiceConfiguration::text(const std::string& key) const {
    auto found = m_texts.find(key);
    return found == m_texts.end() ? std::string() : found->second;
}

void ServiceConfiguration::override(const std::string& key, std::string value) {
    m_texts[key] = std::move(value);
}

// A list set at run time replaces the derived one entirely, even when it is empty.
std::vector<std::string> ServiceConfiguration::ownHosts() const {
    return m_hostsOverride ? *m_hostsOverride : m_hosts;
}

void ServiceConfiguration::setOwnHosts(std::vector<std::string> hosts) {
    for (auto& host : hosts) {
        host = asciiLower(host);
    }
    m_hostsOverride = std::move(hosts);
}

} // namespace kit
