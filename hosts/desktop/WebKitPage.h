#pragma once
// A web view's page shown by WebKitGTK, laid over the app's screen at the web view's frame and cut
// to the part of it that its lists and the window leave visible. Loads carry the request's headers
// and the app's user agent (a load with a method other than GET, such as a form POST, is sent by
// the app's HTTP client, as WebKit cannot send a request body, and its reply shown as the page);
// navigation, progress, failures and the end of the page's web process (a crash, the system taking
// its memory) go to the callbacks; scripts run in the page; bridge messages travel both ways
// through a script message handler, and only pages of the app's own hosts reach the app, from their
// main frame alone (a frame inside the page, such as an advert, is not heard).
// Nor may such a frame send the whole page elsewhere: a page load that neither a person's tap, nor
// the app, nor the page's own origin started is refused, and the page shown stays.
//
// The page's side of the bridge (defined before any script of the page runs):
//   ZorvaBridge.send(message)            a message to the app
//   ZorvaBridge.onMessage = function(m)  messages from the app

#include "kit/services/WebEngine.h"

#include <memory>
#include <string>
#include <vector>

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebContext WebKitWebContext;

namespace desktop {

class WebKitPage : public kit::ui::WebEngine {
public:
    // `overlay`: a GtkOverlay over the app's screen; `engine`: the context whose folders keep what
    // the page stores (the home's, see WebData); `zoom`: the overlay's pixels per point, at which the
    // page is drawn (its CSS pixels are points). `ownOrigins` (addresses or "scheme://host:port"):
    // the only servers whose pages' messages are handed on; empty lets none through.
    WebKitPage(GtkWidget* overlay, WebKitWebContext* engine, double zoom, kit::ui::WebEngineCallbacks callbacks,
               std::vector<std::string> ownOrigins);
    ~WebKitPage() override;
    WebKitPage(const WebKitPage&) = delete;
    WebKitPage& operator=(const WebKitPage&) = delete;

    void load(const kit::HttpRequest& request) override;
    void loadHTML(const std::string& html, const std::string& baseURL) override;
    void stop() override;
    void reload() override;
    void goBack() override;
    void goForward() override;
    std::string currentURL() const override;
    // An agent WebKit would refuse, even as headerUserAgent sends it, is not set: the pages keep the
    // one they have.
    void setUserAgent(const std::string& userAgent) override;
    std::string userAgent() const override;
    std::string evaluate(const std::string& script) override;
    void sendToPage(const kit::Value& message) override;
    void place(const kit::ui::Rect& frameInWindow, const kit::ui::Rect& shownInWindow, bool visible) override;

    // The page, and the window on the screen that shows the visible part of it.
    GtkWidget* widget() const;
    GtkWidget* shownPart() const;
    // Messages dropped because their page was not of an own host.
    int refusedMessageCount() const;
    // Page loads refused because a frame of another origin started them without a tap.
    int refusedNavigationCount() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

// The lower-case host of an absolute URL; empty when it has none.
std::string hostOf(const std::string& url);

// The user agent as WebKit will send it. WebKit takes only agents made of products ("name/version")
// and comments and keeps its own for any other; the app's agent adds "/ios_tavu_0.0.2" to a product
// that already has its version ("Mobile/11D257/ios_tavu_0.0.2"), so such a further "/" becomes a
// space and the app's mark still goes out as a product of its own.
std::string headerUserAgent(const std::string& userAgent);

// Whether WebKit takes `header` as a user agent: a product first, then products and comments, each
// after spaces or tabs, with none after the last (the HTTP grammar of User-Agent). WebKit refuses
// any other with a complaint and keeps the agent it had; an empty one would put its own back.
bool sendableUserAgent(const std::string& header);

} // namespace desktop
