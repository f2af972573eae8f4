/*
 * Builds the package's dictionary from its property list with the host's overrides laid on top,
 * then answers lookups from it; the shared instance is built through the running app's context.
 */
#include "kit/base/PackageInfo.h"

#include "kit/base/AppContext.h"
#include "kit/base/PropertyList.h"

namespace kit {

PackageInfo PackageInfo::load(const std::filesystem::path& resources,
                              const std::map<std::string, std::string>& overrides) {
    PackageInfo info;
    // m_values must stay an object: indexing an array by a string key, as the loop below does,
    // would throw.
    if (auto read = readPropertyList(resources / PackageFile); read && read->is_object()) {
        info.m_values = std::move(*read);
    }
    for (const auto& [key, value] : overrides) {
        info.m_values[key] = value;
    }
    return info;
}

std::shared_ptr<PackageInfo> PackageInfo::shared() {
    AppContext& app = AppContext::current();
    return app.shared<PackageInfo>(
        [&app] { return std::make_shared<PackageInfo>(load(app.folders().resources(), app.options().packageInfo)); });
}

std::string PackageInfo::string(const std::string& key) const {
    auto found = m_values.find(key);
    return found != m_values.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string PackageInfo::identifier() const {
    std::string named = string(IdentifierKey);
    // An identifier that is absent, empty or not a string gives the default.
    return named.empty() ? std::string(DefaultIdentifier) : named;
}

} // namespace kit
