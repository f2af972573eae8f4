/*
 * Looks up the app's settings by key in a kit::Configuration, with a table of defaults behind it.
 * Reads go through value, which passes the default along as the fallback, and setValue writes to
 * the same configuration. Base addresses are worked out anew on each call, so a changed setting
 * takes effect at the next one. Version numbers come from the package info instead.
 */
#include "AppConfig.h"

#include "kit/base/AppContext.h"
#include "kit/base/Configuration.h"
#include "kit/base/PackageInfo.h"

namespace {

// Strips every trailing slash, not just one: "host//" becomes "host", and a string of slashes
// alone becomes empty. The empty test must come first, since back() on an empty string is
// undefined.
std::string withoutTrailingSlash(std::string url) {
    while (!url.empty() && url.back() == '/') {
        url.pop_back();
    }
    return url;
}

} // namespace

AppConfig::AppConfig(std::shared_ptr<kit::Configuration> configuration) : m_configuration(std::move(configuration)) {}

std::shared_ptr<AppConfig> AppConfig::shared() {
    // The factory is needed because the constructor takes a configuration.
    return kit::AppContext::current().shared<AppConfig>(
        [] { return std::make_shared<AppConfig>(kit::Configuration::shared()); });
}

const std::map<std::string, std::string>& AppConfig::builtInValues() {
    // Built once, on the first call, so the returned reference stays valid and value can compare
    // iterators from separate calls.
    static const std::map<std::string, std::string> values = {
        {"api_base", "http://127.0.0.1:8088"},
        {"stat_base", "http://127.0.0.1:8088"},
        {"asset_base", "http://127.0.0.1:8088"},
        {"short_url_base", "http://127.0.0.1:8088"},
        {"share_link_base", "http://t.zorva.com"},
        {"mobile_site_base", "http://m.zorva.com"},
        {"web_site_base", "http://www.zorva.com"},
        {"app_store_url", "https://itunes.apple.com/cn/app/id1000000000"},
        {"app_download_url", "http://www.zorva.com/download"},
        {"default_avatar_url", "http://img.zorva.com/avatar/default/100.jpg"},
        {"api_sign_prefix", "aF3x"},
        {"api_sign_suffix", "9bQe"},
        {"stat_sign_prefix", "Pv7"},
        {"stat_sign_suffix", "c2Ld"},
        {"notice_sign_prefix", "Nt8sW"},
        {"notice_sign_suffix", "e5Rk"},
        {"weibo_redirect_uri", "http://www.zorva.com"},
        {"taobao_oauth_base", "https://oauth.taobao.com"},
        {"taobao_gateway_base", "https://eco.taobao.com"},
        {"taobao_app_key", "21783615"},
        {"taobao_app_secret", "5c63e5ba2369d34a3b151f02b1d64310"},
        {"taobao_redirect_uri", "http://www.zorva.com/oauth/taobao"},
    };
    return values;
}

std::string AppConfig::value(const std::string& key) const {
    auto builtIn = builtInValues().find(key);
    return m_configuration->value(key, builtIn == builtInValues().end() ? std::string() : builtIn->second);
}

void AppConfig::setValue(const std::string& key, std::string value) {
    m_configuration->setValue(key, std::move(value));
}

std::string AppConfig::appVersion() const {
    return kit::PackageInfo::shared()->shortVersion();
}

std::string AppConfig::appBuildVersion() const {
    return kit::PackageInfo::shared()->buildVersion();
}

std::string AppConfig::apiBase() const {
    return withoutTrailingSlash(value("api_base"));
}

// The base has no trailing slash, so "host/" gives "host/index.php/Mobile/" with a single slash at
// the join. Callers append their path without a leading slash.
std::string AppConfig::apiRoot() const {
    return apiBase() + "/index.php/Mobile/";
}

std::string AppConfig::statBase() const {
    return withoutTrailingSlash(value("stat_base"));
}

std::string AppConfig::webSiteBase() const {
    return withoutTrailingSlash(value("web_site_base"));
}

std::string AppConfig::assetBase() const {
    return withoutTrailingSlash(value("asset_base"));
}
