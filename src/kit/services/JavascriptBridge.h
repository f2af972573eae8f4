#pragma once
// Messages between the app and the pages of a web view, both ways: a message carries a handler
// name (or none, for the default handler), data (a text or an object) and may ask for a response
// through a callback. The bridge sits between the web view and its delegate (every load call is
// passed on) and answers only pages of the app's own servers: a message whose page comes from any
// other scheme, host or port is ignored, so a foreign page cannot drive the app.

#include "kit/base/Value.h"
#include "kit/services/WebView.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kit::ui {

using BridgeResponseCallback = std::function<void(const Value& responseData)>;
// `respond` answers the page; calling it is optional.
using BridgeHandler = std::function<void(const Value& data, BridgeResponseCallback respond)>;

class JavascriptBridge : public WebViewDelegate, public std::enable_shared_from_this<JavascriptBridge> {
public:
    // Becomes the web view's delegate and hands every load call on to `delegate`. Pages are
    // answered from `ownOrigins`, addresses or "scheme://host:port" (empty: the app's own origins
    // of the configuration).
    static std::shared_ptr<JavascriptBridge> bridgeForWebView(const std::shared_ptr<WebView>& webView,
                                                              std::weak_ptr<WebViewDelegate> delegate,
                                                              BridgeHandler defaultHandler,
                                                              std::vector<std::string> ownOrigins = {});

    void registerHandler(const std::string& name, BridgeHandler handler);
    void removeHandler(const std::string& name);
    // Sends data to the page's default handler (or its handler `name`).
    void send(const Value& data, BridgeResponseCallback responseCallback = {});
    void callHandler(const std::string& name, const Value& data, BridgeResponseCallback responseCallback = {});

    // The page URL the last accepted message came from.
    const std::string& lastMessageOrigin() const { return m_lastOrigin; }
    int refusedMessageCount() const { return m_refused; }
    bool acceptsOrigin(const std::string& pageURL) const;

    static void enableLogging(bool enabled);

    bool shouldStartLoad(WebView& webView, const HttpRequest& request, WebNavigationType type) override;
    void didStartLoad(WebView& webView) override;
    void didFinishLoad(WebView& webView) override;
    void didFailLoad(WebView& webView, const WebError& error) override;

private:
    JavascriptBridge() = default;
    void receive(const Value& message, const std::string& origin);
    void sendMessage(Value message, BridgeResponseCallback responseCallback);

    std::weak_ptr<WebView> m_webView;
    std::weak_ptr<WebViewDelegate> m_delegate;
    BridgeHandler m_defaultHandler;
    std::map<std::string, BridgeHandler> m_handlers;
    std::map<std::string, BridgeResponseCallback> m_pending;
    std::vector<std::string> m_ownOrigins;
    std::string m_lastOrigin;
    int64_t m_nextCallback = 1;
    int m_refused = 0;
};

} // namespace kit::ui
