#pragma once
// A real page engine behind a web view. The headless web view works without one; a host with a
// window (the desktop host) installs a factory, and web views made while it is installed hand
// their pages to the engine it makes: loads with headers and user agent, the navigation calls,
// progress, scripts and the bridge messages both ways. Header only, so the host and the web view
// share it without a link dependency.

#include "kit/base/Value.h"
#include "kit/net/HttpClient.h"
#include "kit/ui/Geometry.h"

#include <functional>
#include <memory>
#include <string>

namespace kit::ui {

// What the engine reports. Every member may be empty.
struct WebEngineCallbacks {
    // Asked before a main-frame navigation; false cancels it. linkClicked: the user followed a link.
    std::function<bool(const HttpRequest& request, bool linkClicked)> shouldStart;
    std::function<void()> didStart;
    // The page shown (after redirects).
    std::function<void(const std::string& url)> didFinish;
    // code -999 when the load was stopped or replaced by another.
    std::function<void(int code, const std::string& description)> didFail;
    std::function<void(double progress)> progress;
    // The page's process ended (it crashed, ran out of memory or was killed): the page shown, or the
    // one on its way, is gone, and the engine tells nothing more of it. Its next load starts a new
    // process.
    std::function<void()> ended;
    // A bridge message of the page, with the URL of the page that sent it.
    std::function<void(const Value& message, const std::string& pageURL)> message;
};

class WebEngine {
public:
    // The code of a load that was stopped or replaced.
    static constexpr int CancelledCode = -999;

    virtual ~WebEngine() = default;
    virtual void load(const HttpRequest& request) = 0;
    virtual void loadHTML(const std::string& html, const std::string& baseURL) = 0;
    virtual void stop() = 0;
    virtual void reload() = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual std::string currentURL() const = 0;
    virtual void setUserAgent(const std::string& userAgent) = 0;
    // The agent the engine's pages get now (its own until one is set), known without a page: an
    // engine that is slow to start still answers at once.
    virtual std::string userAgent() const = 0;
    // Runs `script` in the page and waits for its result as text ("" for none or an error).
    virtual std::string evaluate(const std::string& script) = 0;
    // Hands a bridge message to the page's listener.
    virtual void sendToPage(const Value& message) = 0;
    // Where the web view is, in the window's points; the part of it that shows (its clipping
    // ancestors and the window cut the rest away); and whether it shows at all.
    virtual void place(const Rect& frameInWindow, const Rect& shownInWindow, bool visible) = 0;
};

using WebEngineFactory = std::function<std::unique_ptr<WebEngine>(WebEngineCallbacks callbacks)>;

// The factory of the running host (empty: web views use their headless engine).
inline WebEngineFactory& webEngineFactory() {
    static WebEngineFactory factory;
    return factory;
}

} // namespace kit::ui
