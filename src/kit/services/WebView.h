#pragma once
// A web page on screen. This is the headless engine: pages load through the app's HttpClient,
// the delegate hears should-start, did-start and did-finish (or did-fail, code -999 when a load is
// stopped or replaced) in that order, a progress value runs from 0 to 1, and the scripts the app
// evaluates are answered for what the app reads (the user agent, the title, the body, the
// location). Tests play the page's side: follow a link, answer other scripts, send bridge
// messages, end the page's engine. The desktop host shows pages with a real engine behind the same
// interface. A page whose engine ends under it (a real engine's process that crashed, ran out of
// memory or was killed) fails as a lost connection fails, whether it was on its way or shown, so
// every screen shows what it shows for a failed load; a reload loads it again.

#include "kit/base/Value.h"
#include "kit/net/HttpClient.h"
#include "kit/services/WebEngine.h"
#include "kit/ui/Image.h"
#include "kit/ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {

class WebView;

enum class WebNavigationType { LinkClicked = 0, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

struct WebError {
    std::string domain = HttpError::UrlDomain;
    int code = HttpError::Unknown;
    std::string description;
};

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual bool shouldStartLoad(WebView&, const HttpRequest& /*request*/, WebNavigationType) { return true; }
    virtual void didStartLoad(WebView&) {}
    virtual void didFinishLoad(WebView&) {}
    virtual void didFailLoad(WebView&, const WebError&) {}
};

class WebView : public View {
public:
    // The user agent pages get when the app registered none under the setting "UserAgent".
    static constexpr const char* DefaultUserAgent =
        "Mozilla/5.0 (Linux; Zorva) AppleWebKit/537.51.2 (KHTML, like Gecko) Mobile/11D257";

    explicit WebView(const Rect& frame = {});
    ~WebView() override;

    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<WebViewDelegate> delegate() const { return m_delegate.lock(); }

    // Loads `request` (its headers are sent as given, plus the user agent).
    void loadRequest(HttpRequest request);
    void loadURL(const std::string& url);
    // Shows `html` as if it came from `baseURL` ("about:blank" when empty).
    void loadHTMLString(const std::string& html, const std::string& baseURL = {});
    // Stops the load under way; the delegate hears did-fail with -999.
    void stopLoading();
    // Loads the page shown again; after a failed load, tries the failed request again instead.
    void reload();
    bool canGoBack() const { return m_historyIndex > 0; }
    bool canGoForward() const { return m_historyIndex + 1 < int(m_history.size()); }
    void goBack();
    void goForward();
    bool isLoading() const { return m_loading; }

    // The main frame's URL: the last page shown (after redirects); empty before any.
    const std::string& currentURL() const { return m_currentURL; }
    // The request of the page shown (or being loaded).
    const HttpRequest& request() const { return m_request; }
    const std::string& pageHTML() const { return m_html; }

    bool scalesPageToFit() const { return m_scalesPageToFit; }
    void setScalesPageToFit(bool scales) { m_scalesPageToFit = scales; }

    // Load progress from 0 to 1; the handler hears each change (a progress bar follows it).
    double estimatedProgress() const { return m_progress; }
    void setProgressHandler(std::function<void(double)> handler) { m_progressHandler = std::move(handler); }
    // Grows with every change of any web view's load progress: while it grows some page is on its
    // way, however slowly its engine brings it.
    static uint64_t progressCount();
    // The addresses of the pages that real engines are loading now, for a run that says what it
    // still waits for.
    static std::vector<std::string> pagesLoading();

    // Runs a script in the page and returns its result as text ("" when it gives nothing).
    // "navigator.userAgent" is answered by the view itself, with the agent its pages get (its
    // engine's, read without a page), so that answer never waits on an engine that starts slowly.
    std::string evaluateJavaScript(const std::string& script);
    const std::vector<std::string>& evaluatedScripts() const { return m_scripts; }
    std::string userAgent() const;

    // The page's side, for tests and the engine.
    // A link of the page is followed: the delegate is asked with LinkClicked.
    void followLink(const std::string& url);
    // Answers scripts the headless engine does not know (nullopt: left to the engine).
    void setScriptHandler(std::function<std::optional<std::string>(const std::string&)> handler) {
        m_scriptHandler = std::move(handler);
    }
    // The page posts a bridge message; the message handler hears it with the page's URL.
    void postMessageFromPage(const Value& message);
    void setPageMessageHandler(std::function<void(const Value& message, const std::string& originURL)> handler);
    // The page's engine ends, as a real engine's process may: the page on its way or shown is gone.
    void endPage();
    // The app sends a bridge message into the page.
    void sendMessageToPage(const Value& message);
    const std::vector<Value>& messagesToPage() const;

    // A URL relative to the page shown, made absolute.
    std::string resolveURL(const std::string& url) const;

    // The real engine behind this view (null: the headless engine); made on first use while a
    // host's engine factory is installed.
    WebEngine* engine();

    // The host whose factory made the engines ends, and its window with it: every view lets its
    // engine go (nothing of a page outlives the host that showed it) and loads with the headless
    // engine until a host installs a factory again.
    static void releaseEngines();
    // Moves every engine's page to where its web view is now. Scrolling, animations and hiding
    // an ancestor change where a view shows without telling it, so a host with real pages calls
    // this after each frame it draws.
    static void placeEngines();
    // What the app lays over the pages that engines show on `window` (panels, dims, alerts, toasts,
    // sheets), drawn into `into` (an image surface of the window's size, whose device scale is the
    // drawing's scale), transparent elsewhere and cut to where those pages show. False, with `into`
    // untouched, when no page shows. An engine draws its page over the app's own picture, so a host
    // lays this picture over the pages: nothing put over a page hides under it. The host keeps the
    // surface from frame to frame; no picture is made anew for each.
    static bool renderOverPages(Window& window, cairo_surface_t* into);

protected:
    void layoutSubviews() override;
    void didMoveToWindow() override;

private:
    struct History {
        HttpRequest request;
        std::string html; // pages shown from a string
        bool fromString = false;
    };

    // historyTarget: the history entry shown once loaded; -1 adds a new entry.
    void start(HttpRequest request, WebNavigationType type, std::optional<std::string> html, int historyTarget);
    void cancelLoad();
    void finish(const std::string& url, std::string html, bool addToHistory, const History& entry);
    void fail(const WebError& error);
    void pageEnded();
    void setProgress(double progress);
    WebEngineCallbacks engineCallbacks();
    void placeEngine();

    std::weak_ptr<WebViewDelegate> m_delegate;
    std::shared_ptr<HttpTask> m_task;
    uint64_t m_loadNumber = 0;
    HttpRequest m_request;
    std::string m_currentURL;
    std::string m_html;
    std::vector<History> m_history;
    int m_historyIndex = -1;
    bool m_loading = false;
    // The last load failed (or was stopped): a reload tries its request again.
    bool m_lastLoadFailed = false;
    bool m_scalesPageToFit = false;
    double m_progress = 0;
    std::function<void(double)> m_progressHandler;
    std::function<std::optional<std::string>(const std::string&)> m_scriptHandler;
    std::function<void(const Value&, const std::string&)> m_pageMessageHandler;
    std::vector<std::string> m_scripts;
    std::shared_ptr<std::vector<Value>> m_toPage;
    // The history entry a back, forward or reload of the engine shows once loaded (-1: a new one).
    int m_engineHistoryTarget = -1;
    // Last: it goes first, so no engine callback reaches a half-destroyed view.
    std::unique_ptr<WebEngine> m_engine;
    // Where the engine last showed the page (window points), when it shows.
    std::optional<Rect> m_engineShown;
};

} // namespace kit::ui
