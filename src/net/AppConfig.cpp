#include "AppConfig.h"

#include "kit/base/AppContext.h"
#include "kit/base/Files.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

namespace {

std::string withoutTrailingSlash(std::string url) {
    while (!url.empty() && url.back() == '/') {
        url.pop_back();
    }
    return url;
}

} // namespace

AppConfig::AppConfig()
    : m_values{
          {"api_base", "http://127.0.0.1:8088"},
          {"stat_base", "http://127.0.0.1:8088"},
          {"asset_base", "http://127.0.0.1:8088"},
          {"api_sign_prefix", "aF3x"},
          {"api_sign_suffix", "9bQe"},
          {"stat_sign_prefix", "Pv7"},
          {"stat_sign_suffix", "c2Ld"},
          {"notice_sign_prefix", "Nt8sW"},
          {"notice_sign_suffix", "e5Rk"},
          {"wechat_app_id", "3d9f27a4b81e7d13"},
          {"weibo_app_key", "8047395168"},
      } {}

std::shared_ptr<AppConfig> AppConfig::shared() {
    kit::AppContext& app = kit::AppContext::current();
    return app.shared<AppConfig>([&app] { return load(app.folders().resource("config.json")); });
}

std::shared_ptr<AppConfig> AppConfig::load(const std::filesystem::path& packageConfig) {
    auto config = std::make_shared<AppConfig>();
    config->mergeFile(packageConfig);
    if (const char* file = std::getenv("ZORVA_CONFIG"); file && *file) {
        config->mergeFile(file);
    }
    config->mergeEnvironment();
    return config;
}

bool AppConfig::mergeFile(const std::filesystem::path& file) {
    auto bytes = kit::readFile(file);
    if (!bytes) {
        return false;
    }
    nlohmann::json values = nlohmann::json::parse(*bytes, nullptr, false);
    if (!values.is_object()) {
        return false;
    }
    for (const auto& [key, entry] : values.items()) {
        if (entry.is_string()) {
            m_values[key] = entry.get<std::string>();
        }
    }
    return true;
}

void AppConfig::mergeEnvironment() {
    const std::pair<const char*, const char*> variables[] = {{"ZORVA_API_BASE", "api_base"},
                                                             {"ZORVA_STAT_BASE", "stat_base"}};
    for (const auto& [variable, key] : variables) {
        if (const char* text = std::getenv(variable); text && *text) {
            m_values[key] = text;
        }
    }
}

std::string AppConfig::value(const std::string& key) const {
    auto found = m_values.find(key);
    return found == m_values.end() ? std::string() : found->second;
}

void AppConfig::setValue(const std::string& key, std::string value) {
    m_values[key] = std::move(value);
}

std::string AppConfig::apiBase() const {
    return withoutTrailingSlash(value("api_base"));
}

std::string AppConfig::apiRoot() const {
    return apiBase() + "/index.php/Mobile/";
}

std::string AppConfig::statBase() const {
    return withoutTrailingSlash(value("stat_base"));
}

std::string AppConfig::assetBase() const {
    return withoutTrailingSlash(value("asset_base"));
}
