#pragma once
// The base of the seller union's web-page screens (the join page, the identity guide, the audit
// page, the help pages, the menu and strategy pages): one web view over the whole view showing a
// server page, the loading view until the page has loaded or failed, the night overlay, and for
// pages that talk to the app a bridge whose messages reach the screen's own handler. The bridge
// obeys only pages of the app's own hosts, and the user's sign goes only into their addresses.

#include "MMViewController.h"

#include "kit/base/Value.h"
#include "kit/services/JavascriptBridge.h"
#include "kit/services/WebView.h"

#include <memory>
#include <string>

class MMIndicatorView;

class UnionWebPage : public MMViewController, public kit::ui::WebViewDelegate {
public:
    ~UnionWebPage() override;

    // A server page under the API root ("Weixin/faqFans"). With `withUser` the stored user's "uid"
    // and URL-safe "user_sign" follow as the pairs "user_id" and "usign"; nobody stored: none.
    static std::string pageURL(const std::string& path, bool withUser);
    // Opens "weixin://qr" when the WeChat client is installed; false when it is not.
    static bool openWeChatClient();
    // Pushes `screen`, animated, on the app's navigation stack.
    static void pushScreen(const std::shared_ptr<kit::ui::ViewController>& screen);

    // Makes the web view once, over the whole view, and starts loading `url`.
    void createWebView(const std::string& url);
    // The loading view stops and goes.
    void removeIndicatorView();

    void didFinishLoad(kit::ui::WebView& webView) override;
    void didFailLoad(kit::ui::WebView& webView, const kit::ui::WebError& error) override;

    const std::shared_ptr<kit::ui::WebView>& webView() const { return m_webView; }
    const std::shared_ptr<kit::ui::JavascriptBridge>& bridge() const { return m_bridge; }
    bool isPageLoading() const { return m_indicator != nullptr; }
    const std::shared_ptr<kit::ui::View>& nightOverlay() const { return m_nightOverlay; }

protected:
    // The loading view over the whole view; at night with the grey spinner and the overlay.
    void showIndicator(bool nightOverlay = true);
    // The common set-up: title, web view loading `url`, loading view and night overlay.
    void buildPage(const std::string& title, const std::string& url);
    // A bridge (made once) that hands every message of the page to receiveMessage().
    void attachBridge();
    // A message of the page with its reply callback. The union pages send typed messages: texts
    // holding an object with "type"; the default hands those to handleTypedMessage().
    virtual void receiveMessage(const kit::Value& message, const kit::ui::BridgeResponseCallback& respond);
    virtual void handleTypedMessage(const std::string& /*type*/, const kit::Value& /*message*/) {}
    // Reads a typed message: an object with a text "type" (a text holding one, or the object
    // itself); nullopt for anything else.
    static std::optional<kit::Value> typedMessage(const kit::Value& message);
    // Sends a bare text to the page.
    void sendToPage(const std::string& text);

private:
    std::shared_ptr<kit::ui::WebView> m_webView;
    std::shared_ptr<kit::ui::JavascriptBridge> m_bridge;
    std::shared_ptr<MMIndicatorView> m_indicator;
    std::shared_ptr<kit::ui::View> m_nightOverlay;
};
