/*
 * Carries messages between native code and a web page, and takes the web view's delegate slot
 * while passing load calls on. Outgoing messages go through sendMessage, which files a response
 * callback in m_pending under a fresh id; the page's answer reaches receive with that id and fires
 * the callback once. Requests from the page also arrive in receive, which picks a handler and
 * gives it a closure that answers under the page's own id. The web view and the delegate are held
 * weakly, so others must keep them alive.
 */
#include "kit/services/JavascriptBridge.h"

#include "kit/base/Configuration.h"
#include "kit/base/Text.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdio>

namespace kit::ui {

namespace {

// One switch for every bridge, atomic so that it can be flipped on one thread while another logs.
std::atomic<bool> s_logging{false};

void log(const std::string& text) {
    if (s_logging) {
        std::fprintf(stderr, "bridge: %s\n", text.c_str());
    }
}

} // namespace

std::shared_ptr<JavascriptBridge> JavascriptBridge::bridgeForWebView(const std::shared_ptr<WebView>& webView,
                                                                     std::weak_ptr<WebViewDelegate> delegate,
                                                                     BridgeHandler defaultHandler,
                                                                     std::vector<std::string> ownOrigins) {
    // The constructor is private, out of reach of std::make_shared, hence the plain new.
    std::shared_ptr<JavascriptBridge> bridge(new JavascriptBridge());
    bridge->m_webView = webView;
    bridge->m_delegate = std::move(delegate);
    bridge->m_defaultHandler = std::move(defaultHandler);
    // The origins are fixed here; a later change of the configuration does not reach an existing
    // bridge.
    bridge->m_ownOrigins = ownOrigins.empty() ? kit::Configuration::shared()->ownOrigins() : std::move(ownOrigins);
    webView->setDelegate(bridge);
    std::weak_ptr<JavascriptBridge> weak = bridge;
    // The closure is weak so that the web view's handler does not keep the bridge alive; once the
    // bridge is gone, page messages are dropped.
    webView->setPageMessageHandler([weak](const Value& message, const std::string& origin) {
        if (auto keep = weak.lock()) {
            keep->receive(message, origin);
        }
    });
    return bridge;
}

void JavascriptBridge::enableLogging(bool enabled) {
    s_logging = enabled;
}

bool JavascriptBridge::acceptsOrigin(const std::string& pageURL) const {
    return kit::hasOriginOf(pageURL, m_ownOrigins);
}

void JavascriptBridge::registerHandler(const std::string& name, BridgeHandler handler) {
    // A second registration under the same name replaces the first. An empty name would never be
    // looked up, because receive sends nameless messages to the default handler.
    m_handlers[name] = std::move(handler);
}

void JavascriptBridge::removeHandler(const std::string& name) {
    m_handlers.erase(name);
}

void JavascriptBridge::send(const Value& data, BridgeResponseCallback responseCallback) {
    sendMessage(Value{{"data", data}}, std::move(responseCallback));
}

void JavascriptBridge::callHandler(const std::string& name, const Value& data,
                                   BridgeResponseCallback responseCallback) {
    sendMessage(Value{{"handlerName", name}, {"data", data}}, std::move(responseCallback));
}

void JavascriptBridge::sendMessage(Value message, BridgeResponseCallback responseCallback) {
    auto webView = m_webView.lock();
    // With the web view gone the message is dropped and responseCallback is never called.
    if (!webView) {
        return;
    }
    if (responseCallback) {
        // Ids run "app_cb_1", "app_cb_2" and so on. The callback is filed before the message
        // leaves, so even an immediate answer finds it; it stays in m_pending until the page
        // answers.
        std::string id = "app_cb_" + std::to_string(m_nextCallback++);
        m_pending[id] = std::move(responseCallback);
        message["callbackId"] = id;
    }
    log("send " + kit::serializeValue(message));
    webView->sendMessageToPage(message);
}

void JavascriptBridge::receive(const Value& message, const std::string& origin) {
    // The origin is checked before the content is looked at, and a refused message leaves
    // m_lastOrigin as it was.
    if (!acceptsOrigin(origin)) {
        ++m_refused;
        log("ignored a message of " + origin);
        return;
    }
    if (!message.is_object()) {
        return;
    }
    m_lastOrigin = origin;
    log("receive " + kit::serializeValue(message));
    // A text responseId makes the message an answer: it never reaches a handler, even when the id
    // is unknown or already used.
    if (const Value* responseId = kit::member(message, "responseId"); responseId && responseId->is_string()) {
        auto found = m_pending.find(responseId->get<std::string>());
        if (found != m_pending.end()) {
            // Moved out and erased before the call, because the callback may send again and change
            // m_pending, and because a repeated answer must not fire it twice.
            auto callback = std::move(found->second);
            m_pending.erase(found);
            const Value* data = kit::member(message, "responseData");
            callback(data ? *data : Value());
        }
        return;
    }
    BridgeResponseCallback respond;
    if (const Value* callbackId = kit::member(message, "callbackId"); callbackId && callbackId->is_string()) {
        std::weak_ptr<WebView> webView = m_webView;
        // The closure owns the id and holds the web view weakly, so a handler may keep it and
        // answer later.
        respond = [webView, id = callbackId->get<std::string>()](const Value& responseData) {
            if (auto keep = webView.lock()) {
                keep->sendMessageToPage(Value{{"responseId", id}, {"responseData", responseData}});
            }
        };
    } else {
        // Handlers can call respond without testing it, even when the page asked for no answer.
        respond = [](const Value&) {
        };
    }
    const Value* data = kit::member(message, "data");
    Value payload = data ? *data : Value();
    std::string name = kit::readText(message, "handlerName");
    // Works on a copy, so a handler may remove or replace itself while it runs. The default serves
    // only nameless messages; an unknown name is logged and dropped.
    BridgeHandler handler = m_defaultHandler;
    if (!name.empty()) {
        auto found = m_handlers.find(name);
        if (found == m_handlers.end()) {
            log("no handler named " + name);
            return;
        }
        handler = found->second;
    }
    if (handler) {
        handler(payload, respond);
    }
}

bool JavascriptBridge::shouldStartLoad(WebView& webView, const HttpRequest& request, WebNavigationType type) {
    auto keep = m_delegate.lock();
    // Without a living delegate every load is allowed.
    return !keep || keep->shouldStartLoad(webView, request, type);
}

void JavascriptBridge::didStartLoad(WebView& webView) {
    if (auto keep = m_delegate.lock()) {
        keep->didStartLoad(webView);
    }
}

void JavascriptBridge::didFinishLoad(WebView& webView) {
    if (auto keep = m_delegate.lock()) {
        keep->didFinishLoad(webView);
    }
}

void JavascriptBridge::didFailLoad(WebView& webView, const WebError& error) {
    if (auto keep = m_delegate.lock()) {
        keep->didFailLoad(webView, error);
    }
}

} // namespace kit::ui
