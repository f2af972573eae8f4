/*
 * Loads web pages for a view and keeps their history, through a real engine when the installed
 * factory makes one and otherwise headlessly through HttpClient. New loads meet in start(), which
 * asks the delegate first and then hands the request to the engine or posts the work to the run
 * loop. Both paths settle in finish() or fail(), where flags, progress and the delegate call are
 * handled together. A headless load carries a number, and its late steps drop out once
 * m_loadNumber has moved on. Views with engines also stand in a list shared by all views, which
 * placement, overlay drawing and release walk.
 */
#include "kit/services/WebView.h"

#include "kit/base/AppContext.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Settings.h"
#include "kit/base/Text.h"
#include "kit/ui/Canvas.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/Window.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

namespace kit::ui {

namespace {

// The address of a page that has none of its own: the headless path sends no HTTP request for it,
// and resolveURL does not resolve against it.
constexpr const char* Blank = "about:blank";

// Semicolons are cut at the end only, so "document.title; " compares equal to "document.title" in
// evaluateJavaScript.
std::string trimmed(const std::string& text) {
    auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) {
        return {};
    }
    auto end = text.find_last_not_of(" \t\r\n;");
    return text.substr(begin, end - begin + 1);
}

// The text between <tag ...> and </tag>, found without regard to case; nullopt when absent.
std::optional<std::string> elementContent(const std::string& html, const std::string& tag) {
    // Positions found in the folded copy are used to cut `html`, so folding must keep every byte
    // in its place.
    std::string folded = kit::asciiLower(html);
    auto open = folded.find("<" + tag);
    if (open == std::string::npos) {
        return std::nullopt;
    }
    auto contentStart = folded.find('>', open);
    if (contentStart == std::string::npos) {
        return std::nullopt;
    }
    ++contentStart;
    auto close = folded.find("</" + tag, contentStart);
    // An element that is not closed runs to the end of the document.
    return html.substr(contentStart, close == std::string::npos ? std::string::npos : close - contentStart);
}

// The web views that have a real engine, whose pages follow them on screen.
std::vector<WebView*>& viewsWithEngines() {
    // The pointers own nothing. engine() adds a view, and the destructor and releaseEngines() take
    // it out, so the list holds no view that is gone.
    static std::vector<WebView*> views;
    return views;
}

// Every change of any web view's load progress.
uint64_t s_progressChanges = 0;

// Names are compared without regard to case, so a caller's own "user-agent" keeps start() from
// adding a second one.
bool hasHeader(const HttpHeaders& headers, const std::string& name) {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& header) { return kit::asciiLower(header.first) == kit::asciiLower(name); });
}

} // namespace

WebView::WebView(const Rect& frame) : View(frame), m_toPage(std::make_shared<std::vector<Value>>()) {}

// Leaving the list comes first, as the static functions call into every view on it. Work posted to
// the run loop needs no undoing here, since it holds the view only weakly.
WebView::~WebView() {
    std::erase(viewsWithEngines(), this);
    if (m_task) {
        m_task->cancel();
    }
}

std::string WebView::userAgent() const {
    // A view can be asked before any context exists or after it ended; it then falls back to the
    // default, as it does for an empty setting.
    if (auto* context = AppContext::currentOrNull()) {
        std::string registered = context->settings().stringForKey("UserAgent");
        if (!registered.empty()) {
            return registered;
        }
    }
    return DefaultUserAgent;
}

void WebView::loadRequest(HttpRequest request) {
    request.url = resolveURL(request.url);
    start(std::move(request), WebNavigationType::Other, std::nullopt, -1);
}

void WebView::loadURL(const std::string& url) {
    HttpRequest request;
    request.url = url;
    loadRequest(std::move(request));
}

// Unlike loadRequest, the base URL is taken as given and not resolved against the page shown.
void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    HttpRequest request;
    request.url = baseURL.empty() ? Blank : baseURL;
    start(std::move(request), WebNavigationType::Other, html, -1);
}

void WebView::followLink(const std::string& url) {
    HttpRequest request;
    request.url = resolveURL(url);
    start(std::move(request), WebNavigationType::LinkClicked, std::nullopt, -1);
}

void WebView::reload() {
    // finish() is what records a page, so a new load that failed has no history entry to go back
    // to. Its request is sent again with -1 and gets an entry if it succeeds. While another load
    // is under way, the flag still tells of the one before and is passed over.
    if (m_lastLoadFailed && !m_loading && !m_request.url.empty()) {
        start(m_request, WebNavigationType::Reload, std::nullopt, -1);
        return;
    }
    if (m_historyIndex < 0) {
        return;
    }
    if (auto* real = engine()) {
        // The engine moves through its own list of pages. The target tells didFinish which entry
        // of m_history that page is; until then m_historyIndex stays where it was.
        m_engineHistoryTarget = m_historyIndex;
        real->reload();
        return;
    }
    const auto& entry = m_history[size_t(m_historyIndex)];
    // Passing the present index as the target keeps finish() from adding an entry. A page made
    // from a string is shown again from its saved HTML, not fetched from its base URL.
    start(entry.request, WebNavigationType::Reload, entry.fromString ? std::optional(entry.html) : std::nullopt,
          m_historyIndex);
}

void WebView::goBack() {
    if (!canGoBack()) {
        return;
    }
    if (auto* real = engine()) {
        m_engineHistoryTarget = m_historyIndex - 1;
        real->goBack();
        return;
    }
    // With three entries and index 2, the target is 1. The index moves only when the page has
    // come, and the third entry stays for goForward.
    const auto& entry = m_history[size_t(m_historyIndex - 1)];
    start(entry.request, WebNavigationType::BackForward, entry.fromString ? std::optional(entry.html) : std::nullopt,
          m_historyIndex - 1);
}

void WebView::goForward() {
    if (!canGoForward()) {
        return;
    }
    if (auto* real = engine()) {
        m_engineHistoryTarget = m_historyIndex + 1;
        real->goForward();
        return;
    }
    const auto& entry = m_history[size_t(m_historyIndex + 1)];
    start(entry.request, WebNavigationType::BackForward, entry.fromString ? std::optional(entry.html) : std::nullopt,
          m_historyIndex + 1);
}

void WebView::stopLoading() {
    if (auto* real = engine()) {
        // The engine reports the stopped load as a failure with -999.
        real->stop();
        return;
    }
    cancelLoad();
}

// Ends a headless load and reports it as cancelled; with nothing loading the delegate hears
// nothing.
void WebView::cancelLoad() {
    if (!m_loading) {
        return;
    }
    if (m_task) {
        m_task->cancel();
        m_task.reset();
    }
    // A load that was posted but not begun has no task to cancel, so the new number is what stops
    // it. It is raised before fail(), because the delegate may start another load from there, and
    // raising it afterwards would drop that one.
    ++m_loadNumber;
    fail({HttpError::UrlDomain, HttpError::Cancelled, "cancelled"});
}

void WebView::start(HttpRequest request, WebNavigationType type, std::optional<std::string> html, int historyTarget) {
    // A refusal comes before anything changes, so a load already under way goes on. `keep` holds
    // the delegate alive through the call.
    if (auto keep = delegate(); keep && !keep->shouldStartLoad(*this, request, type)) {
        return;
    }
    if (auto* real = engine()) {
        // The engine fails the load it replaces (-999) and asks no more about this one.
        m_request = request;
        m_loading = true;
        m_engineHistoryTarget = historyTarget;
        // The agent is read again for each load, as the setting may have changed since the engine
        // was made.
        real->setUserAgent(userAgent());
        if (html) {
            real->loadHTML(*html, request.url == Blank ? std::string() : request.url);
        } else {
            if (!hasHeader(request.headers, "User-Agent")) {
                request.headers.emplace_back("User-Agent", userAgent());
            }
            real->load(request);
        }
        return;
    }
    // The old load is failed before the new one's state is set, since fail() clears m_loading and
    // the delegate should still see the old request.
    cancelLoad();
    if (!hasHeader(request.headers, "User-Agent")) {
        request.headers.emplace_back("User-Agent", userAgent());
    }
    request.maxBodyBytes = HttpBodyLimit::Page;
    m_request = request;
    m_loading = true;
    uint64_t number = ++m_loadNumber;
    // Headless progress goes 0.1 at the start, 0.5 at the response, up to 0.9 with the body and 1
    // at the end or on failure.
    setProgress(0.1);

    std::weak_ptr<WebView> weak = weakSelf<WebView>();
    // Posting lets the load call return before the delegate hears did-start. The view is held
    // weakly, so a load does not keep it alive.
    AppContext::current().loop().post([weak, number, request, html, historyTarget] {
        auto self = weak.lock();
        if (!self || self->m_loadNumber != number) {
            return;
        }
        if (auto keep = self->delegate()) {
            keep->didStartLoad(*self);
        }
        if (self->m_loadNumber != number) {
            return; // the delegate stopped or replaced the load
        }
        History entry{request, html.value_or(""), html.has_value()};
        if (html || request.url == Blank) {
            // Another turn of the loop lies between did-start and did-finish, so a page without a
            // fetch can still be stopped or replaced in between.
            AppContext::current().loop().post([weak, number, entry, historyTarget] {
                auto again = weak.lock();
                if (again && again->m_loadNumber == number) {
                    // The index moves only now, so a back or forward that is stopped leaves the
                    // history where it was.
                    again->m_historyIndex = historyTarget < 0 ? again->m_historyIndex : historyTarget;
                    again->finish(entry.request.url, entry.html, historyTarget < 0, entry);
                }
            });
            return;
        }
        HttpCallbacks callbacks;
        // The callbacks run after this function has returned, so they share the counters on the
        // heap. The length stays -1 until a response comes, and onData moves the progress only
        // when it is above 0.
        auto received = std::make_shared<int64_t>(0);
        auto expected = std::make_shared<int64_t>(-1);
        callbacks.onResponse = [weak, expected](const HttpResponse& response) {
            *expected = response.expectedContentLength;
            if (auto again = weak.lock()) {
                again->setProgress(0.5);
            }
        };
        callbacks.onData = [weak, received, expected](std::string_view chunk) {
            *received += int64_t(chunk.size());
            auto again = weak.lock();
            if (again && *expected > 0) {
                // With 300 of 1200 bytes received this gives 0.5 + 0.4 * 0.25 = 0.6. The cap holds
                // it at 0.9 when more bytes come than were announced.
                again->setProgress(0.5 + 0.4 * std::min(1.0, double(*received) / double(*expected)));
            }
        };
        callbacks.onFinish = [weak, number, entry, historyTarget](const HttpResponse& response, std::string body) {
            auto again = weak.lock();
            if (again && again->m_loadNumber == number) {
                // The task is let go before the delegate hears, so a later cancel does not reach
                // one that has finished.
                again->m_task.reset();
                again->m_historyIndex = historyTarget < 0 ? again->m_historyIndex : historyTarget;
                // The page takes the address of the response, which may differ after redirects,
                // while the history entry keeps the request that was sent.
                again->finish(response.url.empty() ? entry.request.url : response.url, std::move(body),
                              historyTarget < 0, entry);
            }
        };
        // A late failure of a load already stopped or replaced is dropped by its number, as
        // cancelLoad() has reported it.
        callbacks.onFail = [weak, number](const HttpError& error) {
            auto again = weak.lock();
            if (again && again->m_loadNumber == number) {
                again->m_task.reset();
                again->fail({error.domain, error.code, error.description});
            }
        };
        // The shared cache keeps no page that carries a user (see UrlCache::isPersonal).
        self->m_task = HttpClient::shared()->send(request, std::move(callbacks));
    });
}

// The page's state and history are settled before the progress handler and delegate run, as either
// may read them or start another load.
void WebView::finish(const std::string& url, std::string html, bool addToHistory, const History& entry) {
    m_loading = false;
    m_lastLoadFailed = false;
    m_currentURL = url;
    m_html = std::move(html);
    if (addToHistory) {
        // A new page drops the entries ahead of it. With three entries and index 1, the list is
        // cut to two, grows to three, and the index becomes 2. Before the first page the index is
        // -1 and the cut leaves none.
        m_history.resize(size_t(m_historyIndex + 1));
        m_history.push_back(entry);
        m_historyIndex = int(m_history.size()) - 1;
    }
    setProgress(1);
    if (auto keep = delegate()) {
        keep->didFinishLoad(*this);
    }
}

// The URL, HTML and history of the page before are left alone. Progress goes to 1 here too, so a
// bar that follows it does not stay half full.
void WebView::fail(const WebError& error) {
    m_loading = false;
    m_lastLoadFailed = true;
    setProgress(1);
    if (auto keep = delegate()) {
        keep->didFailLoad(*this, error);
    }
}

void WebView::pageEnded() {
    // This flag and m_lastLoadFailed are read before fail() overwrites both.
    const bool wasLoading = m_loading;
    if (!wasLoading && m_historyIndex < 0) {
        return; // no page had come, nor was one on its way: nothing was lost
    }
    const bool lastLoadFailed = m_lastLoadFailed;
    m_engineHistoryTarget = -1;
    m_html.clear();
    fail({HttpError::UrlDomain, HttpError::NetworkConnectionLost, "The page's engine ended."});
    // A page that had come is still the one the history shows: a reload loads it again in its place,
    // as it reloads any page shown. One that was on its way is a failed load a reload tries again.
    m_lastLoadFailed = wasLoading || lastLoadFailed;
}

// Goes through pageEnded() rather than cancelLoad(), so the delegate hears a lost connection and
// not a cancelled load.
void WebView::endPage() {
    if (m_task) {
        m_task->cancel();
        m_task.reset();
    }
    // A load posted but not yet begun goes with the page.
    ++m_loadNumber;
    pageEnded();
}

uint64_t WebView::progressCount() {
    return s_progressChanges;
}

std::vector<std::string> WebView::pagesLoading() {
    std::vector<std::string> loading;
    for (const WebView* view : viewsWithEngines()) {
        if (view->m_loading) {
            loading.push_back(view->m_request.url);
        }
    }
    return loading;
}

void WebView::setProgress(double progress) {
    // A value set twice, such as the 1 at the end of a load whose engine already reported 1,
    // neither calls the handler nor counts as a change.
    if (progress == m_progress) {
        return;
    }
    m_progress = progress;
    ++s_progressChanges;
    if (m_progressHandler) {
        m_progressHandler(progress);
    }
}

std::string WebView::evaluateJavaScript(const std::string& script) {
    m_scripts.push_back(script);
    if (m_scriptHandler) {
        // Any text from the handler is the answer, even an empty one; only nullopt passes the
        // script on.
        if (auto answer = m_scriptHandler(script)) {
            return *answer;
        }
    }
    // The trimmed form serves only the comparisons below. The engine gets the script as it was
    // written.
    std::string expression = trimmed(script);
    if (expression == "navigator.userAgent") {
        // A web view knows the agent its pages get without running one, as a phone's does: the answer
        // never waits on the engine, so one that starts slowly cannot leave it empty.
        auto* real = engine();
        return real ? real->userAgent() : userAgent();
    }
    if (auto* real = engine()) {
        return real->evaluate(script);
    }
    if (expression == "document.title") {
        return trimmed(elementContent(m_html, "title").value_or(""));
    }
    if (expression == "document.body.innerHTML") {
        // HTML without a body element counts as body as a whole.
        return elementContent(m_html, "body").value_or(m_html);
    }
    if (expression == "document.documentElement.outerHTML") {
        return m_html;
    }
    if (expression == "location.href" || expression == "window.location.href" ||
        expression == "document.location.href" || expression == "document.URL") {
        return m_currentURL;
    }
    return {};
}

void WebView::postMessageFromPage(const Value& message) {
    if (m_pageMessageHandler) {
        m_pageMessageHandler(message, m_currentURL);
    }
}

void WebView::setPageMessageHandler(std::function<void(const Value&, const std::string&)> handler) {
    m_pageMessageHandler = std::move(handler);
}

void WebView::sendMessageToPage(const Value& message) {
    // The message is recorded with or without an engine, so messagesToPage() tells the same in
    // both cases.
    m_toPage->push_back(message);
    if (auto* real = engine()) {
        real->sendToPage(message);
    }
}

// A null result sends the callers down their headless path. It is not remembered: the factory is
// asked again on the next call.
WebEngine* WebView::engine() {
    if (!m_engine && webEngineFactory()) {
        m_engine = webEngineFactory()(engineCallbacks());
        if (m_engine) {
            viewsWithEngines().push_back(this);
            m_engine->setUserAgent(userAgent());
            // A new engine is told its place at once, as no layout may follow soon.
            placeEngine();
        }
    }
    return m_engine.get();
}

// The factory must be gone by the time a view is used again, or engine() makes a new engine from
// it.
void WebView::releaseEngines() {
    // Taken first: an engine going may not change the list it is taken from.
    std::vector<WebView*> views = std::exchange(viewsWithEngines(), {});
    for (WebView* view : views) {
        view->m_engine.reset();
        view->m_engineShown.reset();
    }
}

WebEngineCallbacks WebView::engineCallbacks() {
    // The engine is owned by this view and goes before it, so `this` outlives every call; a
    // delegate that lets go of the view during a call must not free it under us, hence `keep`.
    WebEngineCallbacks callbacks;
    callbacks.shouldStart = [this](const HttpRequest& request, bool linkClicked) {
        auto keep = weak_from_this().lock();
        if (auto delegate = this->delegate();
            delegate && !delegate->shouldStartLoad(
                            *this, request, linkClicked ? WebNavigationType::LinkClicked : WebNavigationType::Other)) {
            return false;
        }
        // Only an allowed request is kept, so a refused link leaves request() as it was.
        m_request = request;
        return true;
    };
    callbacks.didStart = [this] {
        auto keep = weak_from_this().lock();
        // Links, and the engine's own reload, back and forward, do not pass through start(), so
        // the flag is set here for them.
        m_loading = true;
        if (auto delegate = this->delegate()) {
            delegate->didStartLoad(*this);
        }
    };
    callbacks.didFinish = [this](const std::string& url) {
        auto keep = weak_from_this().lock();
        // Taken and cleared in one step, so the next page the engine opens by itself counts as a
        // new one.
        int target = std::exchange(m_engineHistoryTarget, -1);
        if (target >= 0 && target < int(m_history.size())) {
            m_historyIndex = target;
        }
        HttpRequest shown = m_request;
        if (shown.url.empty() || shown.url == Blank || target < 0) {
            // A new entry keeps the request but takes the address the engine ended on.
            shown.url = url;
        }
        // No HTML is kept, since scripts are answered by the engine while there is one.
        finish(url, {}, target < 0, History{shown, {}, false});
    };
    callbacks.didFail = [this](int code, const std::string& description) {
        auto keep = weak_from_this().lock();
        // A failed back or forward must not leave its target for the next page, which would then
        // be taken for that entry.
        m_engineHistoryTarget = -1;
        // The engine's own code for a stopped load becomes HttpError::Cancelled, so the delegate
        // sees one code from both paths.
        fail({HttpError::UrlDomain, code == WebEngine::CancelledCode ? HttpError::Cancelled : code, description});
    };
    callbacks.progress = [this](double progress) {
        setProgress(progress);
    };
    callbacks.ended = [this] {
        auto keep = weak_from_this().lock();
        pageEnded();
    };
    callbacks.message = [this](const Value& message, const std::string& pageURL) {
        auto keep = weak_from_this().lock();
        if (m_pageMessageHandler) {
            m_pageMessageHandler(message, pageURL);
        }
    };
    return callbacks;
}

// The engine gets the full frame and the part that shows. A view 300 high at y 500 in a window 600
// high keeps its frame of 300 while the part shown is 100 high. A hidden or nearly clear view
// anywhere up the chain hides the page.
void WebView::placeEngine() {
    if (!m_engine) {
        return;
    }
    Rect frame = convertRectTo(bounds(), nullptr);
    Rect shown = frame;
    bool visible = window() != nullptr;
    for (const View* view = this; visible && view; view = view->superview().get()) {
        visible = !view->isHidden() && view->alpha() >= 0.01;
        // A list clips its rows, and the window clips everything.
        if (view != this && (view->clipsToBounds() || !view->superview())) {
            shown = shown.intersection(view->convertRectTo(view->bounds(), nullptr));
        }
    }
    visible = visible && !shown.isEmpty();
    // Kept for renderOverPages(), which cuts its picture to this part.
    m_engineShown = visible ? std::optional(shown) : std::nullopt;
    m_engine->place(frame, shown, visible);
}

void WebView::placeEngines() {
    // The loop walks the live list, so nothing placeEngine() calls may add or release an engine.
    for (WebView* view : viewsWithEngines()) {
        view->placeEngine();
    }
}

bool WebView::renderOverPages(Window& window, cairo_surface_t* into) {
    std::vector<const View*> pages;
    std::vector<Rect> shown;
    for (WebView* view : viewsWithEngines()) {
        if (view->m_engineShown && view->window() == &window) {
            pages.push_back(view);
            shown.push_back(*view->m_engineShown);
        }
    }
    if (pages.empty()) {
        return false;
    }
    window.layoutIfNeeded();
    double scale = 1;
    cairo_surface_get_device_scale(into, &scale, nullptr);
    cairo_t* cr = cairo_create(into);
    // The host uses the surface again, so the last frame's picture is wiped. This happens before
    // the clip is set, or places that pages have left would keep old pixels.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // The rectangles form one path, so the clip is all the shown parts together.
    for (const Rect& part : shown) {
        cairo_rectangle(cr, part.x(), part.y(), part.width(), part.height());
    }
    cairo_clip(cr);
    {
        // The canvas draws through `cr`, so the inner block ends its life before cairo_destroy.
        Canvas canvas(cr, scale);
        Renderer::drawContentOver(canvas, window, [&pages](const View& view) {
            return std::find(pages.begin(), pages.end(), &view) != pages.end();
        });
    }
    cairo_destroy(cr);
    // Cairo asks for a flush before a surface's pixels are read directly.
    cairo_surface_flush(into);
    return true;
}

void WebView::layoutSubviews() {
    View::layoutSubviews();
    placeEngine();
}

// A view taken out of its window has none here, so placeEngine() hides its page.
void WebView::didMoveToWindow() {
    View::didMoveToWindow();
    placeEngine();
}

const std::vector<Value>& WebView::messagesToPage() const {
    return *m_toPage;
}

// For a page at /docs/page.html?q=1, "next.html" becomes /docs/next.html and "/top" becomes /top,
// both on the page's host. A URL with a scheme is returned as it is, as is any URL while there is
// no page to resolve against.
std::string WebView::resolveURL(const std::string& url) const {
    if (!kit::schemeOfURL(url).empty() || m_currentURL.empty() || m_currentURL == Blank) {
        return url;
    }
    // The query and fragment go first, as a slash in them would mislead the search for the last
    // folder.
    std::string base = m_currentURL.substr(0, m_currentURL.find_first_of("?#"));
    auto authority = kit::authorityRangeOfURL(base);
    if (!authority) {
        return url;
    }
    std::string origin = base.substr(0, authority->end);
    // Tested before the single slash, which it also begins with. Such a URL names its own host and
    // takes only the scheme, so the cut falls before the page's own two slashes.
    if (url.rfind("//", 0) == 0) {
        return base.substr(0, authority->start - 2) + url;
    }
    if (!url.empty() && url.front() == '/') {
        return origin + url;
    }
    // A page address without a path gets its slash here. The last line would find the slashes
    // after the scheme instead and lose the host.
    if (authority->end == base.size()) {
        return origin + "/" + url;
    }
    return base.substr(0, base.rfind('/') + 1) + url;
}

} // namespace kit::ui
