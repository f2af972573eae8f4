/*
 * Collects settings into two separate maps, one of texts and one of lists, and answers lookups
 * from them. Sources are merged in order and a later write to a key replaces the earlier one, so
 * the last source wins key by key. The origins of the app's own pages are worked out from these
 * maps on every call, so a value set while running counts from the next question on.
 */
#include "kit/base/Configuration.h"

#include "kit/base/AppContext.h"
#include "kit/base/Files.h"
#include "kit/base/Text.h"
#include "kit/base/Value.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>

namespace kit {

Configuration Configuration::load(const std::vector<std::filesystem::path>& files,
                                  const std::map<std::string, std::string>& options) {
    Configuration configuration;
    for (const auto& file : files) {
        configuration.mergeFile(file);
    }
    for (const auto& [key, value] : options) {
        configuration.setValue(key, value);
    }
    return configuration;
}

std::vector<std::filesystem::path> Configuration::filesOf(const std::filesystem::path& resources) {
    std::vector<std::filesystem::path> files{resources / PackageFile};
    // A variable that is set but empty counts as not set.
    if (const char* file = std::getenv(FileVariable); file && *file) {
        files.emplace_back(file);
    }
    return files;
}

std::shared_ptr<Configuration> Configuration::shared() {
    AppContext& app = AppContext::current();
    return app.shared<Configuration>([&app] {
        return std::make_shared<Configuration>(load(filesOf(app.folders().resources()), app.options().configuration));
    });
}

// A key that is a text in one file and a list in another ends up in both maps, since neither write
// clears the other.
bool Configuration::mergeFile(const std::filesystem::path& file) {
    auto bytes = readFile(file);
    std::optional<Value> values = bytes ? parseValue(*bytes) : std::nullopt;
    if (!values || !values->is_object()) {
        return false;
    }
    for (const auto& [key, entry] : values->items()) {
        // List items without a text are left out one by one. A boolean standing alone is skipped,
        // so the key keeps what an earlier layer gave it.
        if (entry.is_array()) {
            std::vector<std::string> texts;
            for (const auto& item : entry) {
                if (auto text = textOf(item)) {
                    texts.push_back(*text);
                }
            }
            setList(key, std::move(texts));
        } else if (auto text = entry.is_boolean() ? std::nullopt : textOf(entry)) {
            setValue(key, *text);
        }
    }
    return true;
}

// Looks at texts alone: a key that holds just a list gives false.
bool Configuration::has(const std::string& key) const {
    return m_texts.count(key) > 0;
}

std::string Configuration::value(const std::string& key, const std::string& fallback) const {
    auto found = m_texts.find(key);
    return found == m_texts.end() ? fallback : found->second;
}

std::vector<std::string> Configuration::list(const std::string& key) const {
    auto found = m_lists.find(key);
    return found == m_lists.end() ? std::vector<std::string>() : found->second;
}

void Configuration::setValue(const std::string& key, std::string value) {
    m_texts[key] = std::move(value);
}

void Configuration::setList(const std::string& key, std::vector<std::string> values) {
    m_lists[key] = std::move(values);
}

std::vector<std::string> Configuration::ownOrigins() const {
    std::vector<std::string> origins;
    // Keeps the order of first appearance and drops empty origins and repeats, so two addresses on
    // one host give one entry.
    auto add = [&origins](std::string origin) {
        if (!origin.empty() && std::find(origins.begin(), origins.end(), origin) == origins.end()) {
            origins.push_back(std::move(origin));
        }
    };
    for (const char* key : PageHostKeys) {
        add(originOfURL(value(key)));
    }
    for (const auto& entry : list(WebHostsKey)) {
        add(originOfURL(entry.find("://") == std::string::npos ? "https://" + entry : entry));
    }
    return origins;
}

bool Configuration::isOwnPage(const std::string& url) const {
    return hasOriginOf(url, ownOrigins());
}

} // namespace kit
