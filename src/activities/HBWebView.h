#pragma once
// A server page of the red-envelope activities (the official activity list, the get-fans hub's
// activity tab) with its bridge: every message of the page goes to the shared dispatcher, then
// the view answers "checkVersion" and closes the keyboard for "alert" and "closeKeyboard". A
// loading view covers the page until it has loaded, and every such page reloads when another page
// asks for it ("refreshWebView").

#include "kit/base/NotificationCenter.h"
#include "kit/services/WebView.h"
#include "kit/ui/View.h"

#include <memory>
#include <string>

namespace kit::ui {
class JavascriptBridge;
}
class MMIndicatorView;

class HBWebView : public kit::ui::View, public kit::ui::WebViewDelegate {
public:
    // The version of the bridge's messages these pages speak.
    static constexpr const char* BridgeVersion = "0.0.3";

    static std::shared_ptr<HBWebView> initWithFrame(const kit::ui::Rect& frame);
    explicit HBWebView(const kit::ui::Rect& frame);

    // Shows the page at `url` under a loading view.
    void setUrlString(const std::string& url);
    const std::string& urlString() const { return m_urlString; }
    const std::shared_ptr<kit::ui::WebView>& webView() const { return m_webView; }
    bool isShowingIndicator() const { return m_indicatorView != nullptr; }

    void didFinishLoad(kit::ui::WebView& webView) override;
    void didFailLoad(kit::ui::WebView& webView, const kit::ui::WebError& error) override;

private:
    void startObserving();
    void createWebView();
    void dealMessage(const kit::Value& message, const std::function<void(const kit::Value&)>& respond);
    void removeIndicatorView();

    std::string m_urlString;
    std::shared_ptr<kit::ui::WebView> m_webView;
    std::shared_ptr<kit::ui::JavascriptBridge> m_bridge;
    std::shared_ptr<MMIndicatorView> m_indicatorView;
    kit::ObserverToken m_refreshObserver;
};
