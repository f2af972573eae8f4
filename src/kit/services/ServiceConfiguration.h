#pragma once
// The keys and hosts the outside-service clients and the web views need: application ids and
// keys of WeChat, QQ, Weibo, the push and analytics services, the Weibo redirect address and the
// app's own hosts (the only ones a page's bridge messages are answered from). Read from the app
// package's configuration file ($ZORVA_CONFIG when set), with the app's built-in values as
// defaults; a host or a test may override any key at run time. Keys are never logged.

#include "kit/base/Value.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class ServiceConfiguration {
public:
    // Keys of the configuration file.
    static constexpr const char* WeChatAppId = "wechat_app_id";
    static constexpr const char* WeiboAppKey = "weibo_app_key";
    static constexpr const char* WeiboRedirectURI = "weibo_redirect_uri";
    static constexpr const char* QQAppId = "qq_app_id";
    static constexpr const char* PushAppKey = "push_app_key";
    static constexpr const char* AnalyticsAppKey = "analytics_app_key";

    // Reads the configuration of the running app (AppContext).
    ServiceConfiguration();
    // Reads `configFile` (a missing or damaged file leaves the defaults).
    explicit ServiceConfiguration(const std::string& configFile);

    static std::shared_ptr<ServiceConfiguration> shared();

    // The configured text, else the built-in default, else empty.
    std::string text(const std::string& key) const;
    void override(const std::string& key, std::string value);

    // Hosts (lower case) of "api_base", "stat_base", "asset_base" and the list "web_hosts".
    std::vector<std::string> ownHosts() const;
    void setOwnHosts(std::vector<std::string> hosts);

private:
    void read(const std::string& configFile);

    std::map<std::string, std::string> m_texts;
    std::optional<std::vector<std::string>> m_hostsOverride;
    std::vector<std::string> m_hosts;
};

// The lower-case host of an absolute URL ("http://Example.com:80/x" -> "example.com"); empty
// when the URL has none.
std::string hostOfURL(const std::string& url);
// ASCII letters in lower case (hosts and schemes compare this way).
std::string asciiLower(std::string text);
// The lower-case scheme ("weixin://qr" -> "weixin"); empty when none.
std::string schemeOfURL(const std::string& url);

} // namespace kit
