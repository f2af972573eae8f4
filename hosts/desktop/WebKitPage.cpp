#include "desktop/WebKitPage.h"

#include "kit/base/Text.h"

#include <gtk/gtk.h>
#include <nlohmann/json.hpp>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

namespace desktop {

namespace {

constexpr const char* HandlerName = "zorva";

// The message handler lives only in this script world, and only the main frame's document has a
// script of it: a frame inside the page (an advert, an embed from another server) finds no handler
// at all and cannot reach the main frame's document, so only the main frame is heard.
constexpr const char* BridgeWorld = "zorva-bridge";

// Defined in every page before its own scripts, in the main frame only. A message crosses to the
// bridge's world as JSON text, the one kind of value that passes between worlds unchanged.
constexpr const char* BridgeScript = R"JS(
(function () {
    if (window.ZorvaBridge) { return; }
    window.ZorvaBridge = {
        onMessage: null,
        send: function (message) {
            var text = JSON.stringify(message === undefined ? null : message);
            document.dispatchEvent(new CustomEvent('zorva-bridge-send', {detail: text}));
        },
        _receive: function (message) {
            if (typeof this.onMessage === 'function') { this.onMessage(message); }
        }
    };
})();
)JS";

// Runs in the bridge's world of the main frame: hands the page's messages to the app.
constexpr const char* BridgeWorldScript = R"JS(
document.addEventListener('zorva-bridge-send', function (event) {
    if (typeof event.detail !== 'string') { return; }
    var message;
    try { message = JSON.parse(event.detail); } catch (e) { return; }
    window.webkit.messageHandlers.zorva.postMessage(message);
});
)JS";

// The name under which the main frame tells of the navigations it starts itself.
constexpr const char* NavigationHandlerName = "zorvaNavigation";

// Runs in the bridge's world of the main frame. The engine raises "navigate" in a frame for the
// navigations that the frame's own document, or another of its origin, starts; never for those a
// frame of another origin starts. Each that leaves the document is told to the app before the engine
// asks whether it may go.
constexpr const char* NavigationWorldScript = R"JS(
if (window.navigation) {
    navigation.addEventListener('navigate', function (event) {
        if (!event.destination.sameDocument) {
            window.webkit.messageHandlers.zorvaNavigation.postMessage(event.destination.url);
        }
    });
}
)JS";

// The engine's name of the "navigate" events that NavigationWorldScript listens to.
constexpr const char* NavigationEventsFeature = "NavigationAPI";

// Scripts answer within this much real time, or count as giving nothing.
constexpr double ScriptTimeoutSeconds = 5;

// Turns on the engine's "navigate" events where it has them but keeps them off by default.
void enableNavigationEvents(WebKitSettings* settings) {
    WebKitFeatureList* features = webkit_settings_get_all_features();
    for (gsize index = 0; index < webkit_feature_list_get_length(features); ++index) {
        WebKitFeature* feature = webkit_feature_list_get(features, index);
        if (g_strcmp0(webkit_feature_get_identifier(feature), NavigationEventsFeature) == 0) {
            webkit_settings_set_feature_enabled(settings, feature, TRUE);
        }
    }
    webkit_feature_list_unref(features);
}

} // namespace

std::string headerUserAgent(const std::string& userAgent) {
    std::string sent = userAgent;
    int commentDepth = 0;
    bool versioned = false;
    for (char& c : sent) {
        if (c == '(') {
            ++commentDepth;
        } else if (c == ')' && commentDepth > 0) {
            --commentDepth;
        } else if (commentDepth == 0 && (c == ' ' || c == '\t')) {
            versioned = false;
        } else if (commentDepth == 0 && c == '/') {
            // A further "/" starts the next product.
            c = versioned ? ' ' : c;
            versioned = !versioned;
        }
    }
    return sent;
}

namespace {

// A character of an HTTP token.
bool isTokenCharacter(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           std::string_view("!#$%&'*+-.^_`|~").find(char(c)) != std::string_view::npos;
}

// Moves `at` past a product ("name" or "name/version"); false when none starts there.
bool skipProduct(const std::string& text, size_t& at) {
    auto skipToken = [&] {
        size_t start = at;
        while (at < text.size() && isTokenCharacter(static_cast<unsigned char>(text[at]))) {
            ++at;
        }
        return at > start;
    };
    if (!skipToken()) {
        return false;
    }
    if (at < text.size() && text[at] == '/') {
        ++at;
        return skipToken();
    }
    return true;
}

// A character a comment may hold as it is, or quoted after a backslash (any byte of UTF-8 text).
bool isCommentText(unsigned char c) {
    return c == '\t' || (c >= ' ' && c != 0x7f);
}

// Moves `at` past a comment that starts there: "(" text, quoted characters and comments ")".
bool skipComment(const std::string& text, size_t& at) {
    int depth = 0;
    do {
        if (at >= text.size() || !isCommentText(static_cast<unsigned char>(text[at]))) {
            return false;
        }
        char c = text[at++];
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (c == '\\') {
            if (at >= text.size() || !isCommentText(static_cast<unsigned char>(text[at]))) {
                return false;
            }
            ++at;
        }
    } while (depth > 0);
    return true;
}

} // namespace

bool sendableUserAgent(const std::string& header) {
    size_t at = 0;
    if (!skipProduct(header, at)) {
        return false;
    }
    while (at < header.size()) {
        size_t space = at;
        while (at < header.size() && (header[at] == ' ' || header[at] == '\t')) {
            ++at;
        }
        if (at == space || at == header.size()) {
            return false;
        }
        if (!(header[at] == '(' ? skipComment(header, at) : skipProduct(header, at))) {
            return false;
        }
    }
    return true;
}

// Where the shown part of a page is on the screen, and where the whole page is within that part
// (pixels).
struct Placement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int pageX = 0;
    int pageY = 0;
    int pageWidth = 0;
    int pageHeight = 0;
    bool visible = false;
    friend bool operator==(const Placement&, const Placement&) = default;
};

struct WebKitPage::Impl {
    GtkWidget* overlay = nullptr;
    WebKitWebContext* engine = nullptr;
    double zoom = 1;
    kit::ui::WebEngineCallbacks callbacks;
    std::vector<std::string> ownOrigins;
    WebKitUserContentManager* content = nullptr;
    GtkWidget* view = nullptr;
    GtkWidget* clip = nullptr;
    int refused = 0;
    // A navigation this side asked for is not put to shouldStart again.
    std::string ownNavigation;
    // Whether a person's tap, the app or the page's own origin asked for the navigation decided
    // last. A page load that none of them asked for was started by a frame of another origin: it
    // never shows, and the page shown stays.
    bool lastNavigationAsked = false;
    // Addresses the main frame said it is going to itself, not yet decided.
    std::vector<std::string> pageNavigations;
    // The app loaded, went back or forward or reloaded: the next page load is its own.
    bool appNavigation = false;
    // The page load under way was asked for by nobody; its answer is refused.
    bool loadRefused = false;
    int refusedNavigations = 0;
    bool failed = false;
    // The page's web process ended: what the engine tells of the gone page until the next load is
    // asked for or starts (its progress falling back to nothing) is not passed on.
    bool ended = false;
    std::optional<Placement> placement;
    // A load WebKit cannot send itself (it has no request method or body to set): fetched by the
    // app's HTTP client and handed to the page as its content.
    std::shared_ptr<kit::HttpTask> fetchTask;
    // The page content loaded from a fetch starts its own load: that is not a second start.
    bool fetchedContentLoading = false;

    std::string userAgent;

    // The app asks for a load or a move through the history: the next page load is its own, and
    // what the engine tells from now on is of that load.
    void appNavigates() {
        appNavigation = true;
        ended = false;
    }

    void fetch(const kit::HttpRequest& request) {
        failed = false;
        if (callbacks.didStart) {
            callbacks.didStart();
        }
        kit::HttpCallbacks answer;
        answer.onFinish = [this](const kit::HttpResponse& response, std::string body) {
            fetchTask.reset();
            showFetched(response, body);
        };
        answer.onFail = [this](const kit::HttpError& error) {
            fetchTask.reset();
            failed = true;
            if (callbacks.didFail) {
                callbacks.didFail(error.code, error.description);
            }
        };
        kit::HttpRequest sent = request;
        bool hasAgent = std::any_of(sent.headers.begin(), sent.headers.end(), [](const auto& header) {
            return g_ascii_strcasecmp(header.first.c_str(), "User-Agent") == 0;
        });
        if (!hasAgent && !userAgent.empty()) {
            sent.headers.emplace_back("User-Agent", userAgent);
        }
        fetchTask = kit::HttpClient::shared()->send(std::move(sent), std::move(answer));
    }

    void showFetched(const kit::HttpResponse& response, const std::string& body) {
        GBytes* bytes = g_bytes_new(body.data(), body.size());
        std::string mimeType = response.mimeType.empty() ? "text/html" : response.mimeType;
        std::string encoding = response.textEncodingName.empty() ? "utf-8" : response.textEncodingName;
        ownNavigation = response.url;
        appNavigates();
        fetchedContentLoading = true;
        webkit_web_view_load_bytes(WEBKIT_WEB_VIEW(view), bytes, mimeType.c_str(), encoding.c_str(),
                                   response.url.c_str());
        g_bytes_unref(bytes);
    }

    // True when a fetch was under way.
    bool cancelFetch() {
        fetchedContentLoading = false;
        if (!fetchTask) {
            return false;
        }
        fetchTask->cancel();
        fetchTask.reset();
        return true;
    }

    static void onMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        const char* uri = webkit_web_view_get_uri(WEBKIT_WEB_VIEW(self->view));
        std::string page = uri ? uri : "";
        if (!kit::hasOriginOf(page, self->ownOrigins)) {
            ++self->refused;
            return;
        }
        JSCValue* value = webkit_javascript_result_get_js_value(result);
        gchar* json = jsc_value_to_json(value, 0);
        kit::Value message = json ? kit::parseValue(json).value_or(kit::Value()) : kit::Value();
        g_free(json);
        if (self->callbacks.message) {
            self->callbacks.message(message, page);
        }
    }

    static void onPageNavigation(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        gchar* url = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
        // A page that keeps starting navigations it then gives up must not grow the list without end.
        constexpr size_t Kept = 16;
        if (self->pageNavigations.size() == Kept) {
            self->pageNavigations.erase(self->pageNavigations.begin());
        }
        self->pageNavigations.emplace_back(url ? url : "");
        g_free(url);
    }

    // Whether the page itself (its main frame, or a frame of its origin) said it goes to `url`.
    bool takePageNavigation(const std::string& url) {
        auto found = std::find(pageNavigations.begin(), pageNavigations.end(), url);
        if (found == pageNavigations.end()) {
            return false;
        }
        pageNavigations.erase(found);
        return true;
    }

    // The engine does not say which frame starts a navigation, nor whether it is the main frame's,
    // nor (until later) where a page load goes; but a page load starts right after the decision on
    // its own navigation, the latest one. So it is judged then, by who asked for that navigation.
    void judgePageLoad() {
        bool asked = std::exchange(appNavigation, false) || std::exchange(lastNavigationAsked, false);
        pageNavigations.clear();
        loadRefused = !asked;
    }

    static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer data) {
        auto* self = static_cast<Impl*>(data);
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
            return self->decideResponse(WEBKIT_RESPONSE_POLICY_DECISION(decision));
        }
        if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
            return FALSE;
        }
        auto* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        WebKitURIRequest* request = webkit_navigation_action_get_request(action);
        kit::HttpRequest asked;
        asked.url = webkit_uri_request_get_uri(request);
        if (const char* method = webkit_uri_request_get_http_method(request)) {
            asked.method = method;
        }
        if (!self->ownNavigation.empty() && asked.url == self->ownNavigation) {
            self->ownNavigation.clear();
            self->lastNavigationAsked = true;
            return FALSE;
        }
        self->lastNavigationAsked =
            webkit_navigation_action_is_user_gesture(action) || self->takePageNavigation(asked.url);
        bool link = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
        if (self->callbacks.shouldStart && !self->callbacks.shouldStart(asked, link)) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        return FALSE;
    }

    // A page load nobody asked for ends here, before its page replaces the one shown.
    gboolean decideResponse(WebKitResponsePolicyDecision* decision) {
        if (!loadRefused || !webkit_response_policy_decision_is_main_frame_main_resource(decision)) {
            return FALSE;
        }
        webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
        return TRUE;
    }

    static void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        if (event == WEBKIT_LOAD_STARTED) {
            self->judgePageLoad();
            if (self->loadRefused) {
                // The app hears nothing of a load it never sees.
                ++self->refusedNavigations;
                return;
            }
            self->failed = false;
            self->ended = false;
            if (!std::exchange(self->fetchedContentLoading, false) && self->callbacks.didStart) {
                self->callbacks.didStart();
            }
        } else if (self->ended) {
            return;
        } else if (self->loadRefused) {
            // Its end (after the failure the refusal causes) is not told either.
            self->loadRefused = event != WEBKIT_LOAD_FINISHED;
        } else if (event == WEBKIT_LOAD_FINISHED && !self->failed && self->callbacks.didFinish) {
            const char* uri = webkit_web_view_get_uri(view);
            self->callbacks.didFinish(uri ? uri : "");
        }
    }

    static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        if (self->loadRefused || self->ended) {
            return TRUE;
        }
        self->failed = true;
        bool cancelled =
            g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
            g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
        if (self->callbacks.didFail) {
            self->callbacks.didFail(cancelled ? kit::ui::WebEngine::CancelledCode : -1, error ? error->message : "");
        }
        return TRUE;
    }

    // Whatever ended the process (a crash, the memory it took, a kill), the page shown or on its way
    // is gone and nothing more of it comes: the app hears that once. A fetch for the page goes too,
    // so its answer never shows in place of the failure; a reload asks for it again.
    static void onProcessEnded(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        self->cancelFetch();
        self->ended = true;
        if (self->callbacks.ended) {
            self->callbacks.ended();
        }
    }

    static void onProgress(GObject* object, GParamSpec*, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        if (!self->ended && self->callbacks.progress) {
            self->callbacks.progress(webkit_web_view_get_estimated_load_progress(WEBKIT_WEB_VIEW(object)));
        }
    }
};

WebKitPage::WebKitPage(GtkWidget* overlay, WebKitWebContext* engine, double zoom, kit::ui::WebEngineCallbacks callbacks,
                       std::vector<std::string> ownOrigins)
    : m_impl(std::make_unique<Impl>()) {
    auto& impl = *m_impl;
    impl.overlay = overlay;
    impl.engine = WEBKIT_WEB_CONTEXT(g_object_ref(engine));
    impl.zoom = zoom > 0 ? zoom : 1;
    impl.callbacks = std::move(callbacks);
    impl.ownOrigins = std::move(ownOrigins);

    impl.content = webkit_user_content_manager_new();
    WebKitUserScript* script = webkit_user_script_new(BridgeScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(impl.content, script);
    webkit_user_script_unref(script);
    script =
        webkit_user_script_new_for_world(BridgeWorldScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, BridgeWorld, nullptr, nullptr);
    webkit_user_content_manager_add_script(impl.content, script);
    webkit_user_script_unref(script);
    script =
        webkit_user_script_new_for_world(NavigationWorldScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, BridgeWorld, nullptr, nullptr);
    webkit_user_content_manager_add_script(impl.content, script);
    webkit_user_script_unref(script);
    g_signal_connect(impl.content, "script-message-received::zorva", G_CALLBACK(&Impl::onMessage), &impl);
    webkit_user_content_manager_register_script_message_handler_in_world(impl.content, HandlerName, BridgeWorld);
    g_signal_connect(impl.content, "script-message-received::zorvaNavigation", G_CALLBACK(&Impl::onPageNavigation),
                     &impl);
    webkit_user_content_manager_register_script_message_handler_in_world(impl.content, NavigationHandlerName,
                                                                         BridgeWorld);

    impl.view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", impl.engine, "user-content-manager",
                                        impl.content, static_cast<const char*>(nullptr)));
    g_object_ref_sink(impl.view);
    enableNavigationEvents(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(impl.view)));
    // The window draws only the rows that change, the pages in them included. A page drawn with GL
    // turns the whole window over to GL painting, which loses the page wherever a part of the window
    // is drawn again (the screen's own picture shows there instead); drawn by the engine on the CPU,
    // a page is drawn into the window like any widget.
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(impl.view)),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    // The page is placed in window pixels, zoom of them to a point; as on the phone, it lays out at
    // its view's width in points (a CSS pixel is a point) and is drawn at the window's scale, so its
    // text is as large as the app's and a click lands on what shows under it.
    webkit_web_view_set_zoom_level(WEBKIT_WEB_VIEW(impl.view), impl.zoom);
    g_signal_connect(impl.view, "decide-policy", G_CALLBACK(&Impl::onDecidePolicy), &impl);
    g_signal_connect(impl.view, "load-changed", G_CALLBACK(&Impl::onLoadChanged), &impl);
    g_signal_connect(impl.view, "load-failed", G_CALLBACK(&Impl::onLoadFailed), &impl);
    g_signal_connect(impl.view, "notify::estimated-load-progress", G_CALLBACK(&Impl::onProgress), &impl);
    g_signal_connect(impl.view, "web-process-terminated", G_CALLBACK(&Impl::onProcessEnded), &impl);
    // The page sits in a window of its own that shows only the part of the web view its list or
    // screen leaves visible: the page keeps its full size and is cut, never squeezed.
    impl.clip = gtk_layout_new(nullptr, nullptr);
    g_object_ref_sink(impl.clip);
    gtk_widget_set_halign(impl.clip, GTK_ALIGN_START);
    gtk_widget_set_valign(impl.clip, GTK_ALIGN_START);
    gtk_layout_put(GTK_LAYOUT(impl.clip), impl.view, 0, 0);
    gtk_widget_show(impl.view);
    if (overlay) {
        gtk_overlay_add_overlay(GTK_OVERLAY(overlay), impl.clip);
    }
}

WebKitPage::~WebKitPage() {
    auto& impl = *m_impl;
    impl.cancelFetch();
    g_signal_handlers_disconnect_by_data(impl.view, &impl);
    g_signal_handlers_disconnect_by_data(impl.content, &impl);
    webkit_web_view_stop_loading(WEBKIT_WEB_VIEW(impl.view));
    webkit_user_content_manager_unregister_script_message_handler_in_world(impl.content, HandlerName, BridgeWorld);
    webkit_user_content_manager_unregister_script_message_handler_in_world(impl.content, NavigationHandlerName,
                                                                           BridgeWorld);
    gtk_widget_destroy(impl.view);
    gtk_widget_destroy(impl.clip);
    g_object_unref(impl.view);
    g_object_unref(impl.clip);
    g_object_unref(impl.content);
    g_object_unref(impl.engine);
}

void WebKitPage::load(const kit::HttpRequest& request) {
    auto& impl = *m_impl;
    impl.cancelFetch();
    if (request.method != "GET" && request.method != "HEAD") {
        impl.fetch(request);
        return;
    }
    WebKitURIRequest* uriRequest = webkit_uri_request_new(request.url.c_str());
    if (SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(uriRequest)) {
        for (const auto& [name, value] : request.headers) {
            soup_message_headers_replace(headers, name.c_str(), value.c_str());
        }
    }
    impl.ownNavigation = webkit_uri_request_get_uri(uriRequest);
    impl.appNavigates();
    webkit_web_view_load_request(WEBKIT_WEB_VIEW(impl.view), uriRequest);
    g_object_unref(uriRequest);
}

void WebKitPage::loadHTML(const std::string& html, const std::string& baseURL) {
    m_impl->cancelFetch();
    m_impl->ownNavigation = baseURL.empty() ? "about:blank" : baseURL;
    m_impl->appNavigates();
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(m_impl->view), html.c_str(), baseURL.empty() ? nullptr : baseURL.c_str());
}

void WebKitPage::stop() {
    m_impl->appNavigation = false;
    if (m_impl->cancelFetch() && m_impl->callbacks.didFail) {
        m_impl->callbacks.didFail(kit::ui::WebEngine::CancelledCode, "stopped");
    }
    webkit_web_view_stop_loading(WEBKIT_WEB_VIEW(m_impl->view));
}

void WebKitPage::reload() {
    m_impl->appNavigates();
    webkit_web_view_reload(WEBKIT_WEB_VIEW(m_impl->view));
}

void WebKitPage::goBack() {
    m_impl->appNavigates();
    webkit_web_view_go_back(WEBKIT_WEB_VIEW(m_impl->view));
}

void WebKitPage::goForward() {
    m_impl->appNavigates();
    webkit_web_view_go_forward(WEBKIT_WEB_VIEW(m_impl->view));
}

std::string WebKitPage::currentURL() const {
    const char* uri = webkit_web_view_get_uri(WEBKIT_WEB_VIEW(m_impl->view));
    return uri ? uri : "";
}

void WebKitPage::setUserAgent(const std::string& userAgent) {
    std::string header = headerUserAgent(userAgent);
    if (!sendableUserAgent(header)) {
        return;
    }
    m_impl->userAgent = userAgent;
    webkit_settings_set_user_agent(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(m_impl->view)), header.c_str());
}

std::string WebKitPage::userAgent() const {
    // The settings keep it in this process: no web process is asked.
    const char* agent = webkit_settings_get_user_agent(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(m_impl->view)));
    return agent ? agent : "";
}

std::string WebKitPage::evaluate(const std::string& script) {
    struct Pending {
        bool done = false;
        std::string result;
    };
    auto pending = std::make_shared<Pending>();
    // The box outlives a wait that gave up: the answer may still come later.
    auto box = std::make_unique<std::shared_ptr<Pending>>(pending);
    webkit_web_view_evaluate_javascript(
        WEBKIT_WEB_VIEW(m_impl->view), script.c_str(), -1, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<std::shared_ptr<Pending>> owned(static_cast<std::shared_ptr<Pending>*>(data));
            auto& answer = **owned;
            JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
            if (value) {
                if (!jsc_value_is_undefined(value) && !jsc_value_is_null(value)) {
                    gchar* text = jsc_value_to_string(value);
                    answer.result = text ? text : "";
                    g_free(text);
                }
                g_object_unref(value);
            }
            answer.done = true;
        },
        box.release());
    // The page answers through the main loop; wait for it here, as the app expects an answer.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(ScriptTimeoutSeconds);
    while (!pending->done && std::chrono::steady_clock::now() < deadline) {
        g_main_context_iteration(nullptr, TRUE);
    }
    return pending->result;
}

void WebKitPage::sendToPage(const kit::Value& message) {
    std::string script = "window.ZorvaBridge && window.ZorvaBridge._receive(" + kit::serializeValue(message) + ");";
    webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(m_impl->view), script.c_str(), -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
}

void WebKitPage::place(const kit::ui::Rect& frame, const kit::ui::Rect& shown, bool visible) {
    auto& impl = *m_impl;
    auto pixels = [zoom = impl.zoom](double points) {
        return static_cast<int>(std::lround(points * zoom));
    };
    Placement placement{pixels(shown.origin.x),
                        pixels(shown.origin.y),
                        std::max(1, pixels(shown.size.width)),
                        std::max(1, pixels(shown.size.height)),
                        pixels(frame.origin.x - shown.origin.x),
                        pixels(frame.origin.y - shown.origin.y),
                        std::max(1, pixels(frame.size.width)),
                        std::max(1, pixels(frame.size.height)),
                        visible};
    // Asked after every frame: GTK lays the page out again only when it really moved.
    if (impl.placement == placement) {
        return;
    }
    impl.placement = placement;
    gtk_widget_set_margin_start(impl.clip, std::max(0, placement.x));
    gtk_widget_set_margin_top(impl.clip, std::max(0, placement.y));
    gtk_widget_set_size_request(impl.clip, placement.width, placement.height);
    gtk_layout_move(GTK_LAYOUT(impl.clip), impl.view, placement.pageX, placement.pageY);
    gtk_widget_set_size_request(impl.view, placement.pageWidth, placement.pageHeight);
    gtk_widget_set_visible(impl.clip, visible);
    if (!visible) {
        // The overlay keeps the page in an X window of its own and hides that window only at its next
        // layout: until then a click meant for what lay under the page would still land on it.
        GdkWindow* holder = gtk_widget_get_parent_window(impl.clip);
        if (holder && impl.overlay && holder != gtk_widget_get_window(impl.overlay)) {
            gdk_window_hide(holder);
        }
    }
}

GtkWidget* WebKitPage::widget() const {
    return m_impl->view;
}

GtkWidget* WebKitPage::shownPart() const {
    return m_impl->clip;
}

int WebKitPage::refusedMessageCount() const {
    return m_impl->refused;
}

int WebKitPage::refusedNavigationCount() const {
    return m_impl->refusedNavigations;
}

} // namespace desktop
