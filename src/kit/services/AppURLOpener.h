#pragma once
// Opening other apps and web links by URL, and asking whether a URL can be opened. The apps
// installed on this "device" are a configurable set of schemes (none of "taobao", "weixin",
// "mqq", "mqqapi" by default). Only http, https and the app schemes the app names are ever opened,
// whatever a reply or a page asks for; every URL opened is recorded, and in the desktop host http(s)
// links go to the system browser through a hook. Installed as the application's URL opener.

#include "kit/ui/Application.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kit {

class AppURLOpener : public ui::URLOpener {
public:
    AppURLOpener();

    // The running app's opener, made on first use and installed into kit::ui::Application.
    static std::shared_ptr<AppURLOpener> shared();
    static void install();

    bool canOpenURL(const std::string& url) override;
    bool openURL(const std::string& url) override;

    // Apps present on the device, by scheme ("weixin").
    void setInstalled(const std::string& scheme, bool installed);
    bool isInstalled(const std::string& scheme) const;
    // Schemes that may be opened at all (lower case); http and https are always among them.
    void setAllowedSchemes(std::set<std::string> schemes);
    const std::set<std::string>& allowedSchemes() const { return m_allowed; }

    // An outside-service client hands over to its own app (or, for a web fallback, to the browser):
    // the scheme must be installed (web links always are); the allowed set does not apply, since
    // the URL is the client's own and not one a reply or a page asked for.
    bool handOver(const std::string& url);

    // URLs handed to another app or the browser, in order.
    const std::vector<std::string>& openedURLs() const { return m_opened; }
    // The desktop host's browser for http(s) links; answer false when it could not start one.
    void setBrowser(std::function<bool(const std::string& url)> browser) { m_browser = std::move(browser); }

private:
    std::set<std::string> m_installed;
    std::set<std::string> m_allowed;
    std::vector<std::string> m_opened;
    std::function<bool(const std::string&)> m_browser;
};

} // namespace kit
