/*
 * Decides whether a URL may leave the app, passes web links to the browser hook and records what
 * was opened. openURL() demands that the scheme is both allowed and openable, while handOver()
 * demands only the second. The allowed and installed sets are separate, and both are kept in lower
 * case.
 */
#include "kit/services/AppURLOpener.h"

#include "kit/base/AppContext.h"
#include "kit/base/Text.h"

#include <algorithm>
#include <cctype>

namespace kit {

namespace {

bool isWeb(const std::string& scheme) {
    return scheme == "http" || scheme == "https";
}

} // namespace

// m_installed starts empty, so a "weixin" link is allowed but still refused until
// setInstalled("weixin", true).
AppURLOpener::AppURLOpener() : m_allowed{"http", "https", "taobao", "weixin", "mqq", "mqqapi"} {}

std::shared_ptr<AppURLOpener> AppURLOpener::shared() {
    auto& context = AppContext::current();
    bool made = false;
    auto opener = context.shared<AppURLOpener>([&] {
        made = true;
        return std::make_shared<AppURLOpener>();
    });
    // Only the call that made the opener installs it, so later calls leave the application's
    // opener as it is.
    if (made) {
        ui::Application::shared().setURLOpener(opener);
    }
    return opener;
}

void AppURLOpener::install() {
    shared();
}

bool AppURLOpener::canOpenURL(const std::string& url) {
    std::string scheme = schemeOfURL(url);
    if (scheme.empty()) {
        return false;
    }
    return isWeb(scheme) || m_installed.count(scheme) > 0;
}

bool AppURLOpener::openURL(const std::string& url) {
    std::string scheme = schemeOfURL(url);
    if (!m_allowed.count(scheme) || !canOpenURL(url)) {
        return false;
    }
    // With no browser hook set, a web link counts as opened and is recorded; a hook answering
    // false keeps it out of the record.
    if (isWeb(scheme) && m_browser && !m_browser(url)) {
        return false;
    }
    m_opened.push_back(url);
    return true;
}

bool AppURLOpener::handOver(const std::string& url) {
    if (!canOpenURL(url)) {
        return false;
    }
    if (isWeb(schemeOfURL(url)) && m_browser && !m_browser(url)) {
        return false;
    }
    m_opened.push_back(url);
    return true;
}

void AppURLOpener::setInstalled(const std::string& scheme, bool installed) {
    if (installed) {
        m_installed.insert(asciiLower(scheme));
    } else {
        m_installed.erase(asciiLower(scheme));
    }
}

bool AppURLOpener::isInstalled(const std::string& scheme) const {
    return m_installed.count(asciiLower(scheme)) > 0;
}

void AppURLOpener::setAllowedSchemes(std::set<std::string> schemes) {
    m_allowed.clear();
    for (const auto& scheme : schemes) {
        m_allowed.insert(asciiLower(scheme));
    }
    // Added after the caller's schemes, so even an empty set leaves web links allowed.
    m_allowed.insert({"http", "https"});
}

} // namespace kit
