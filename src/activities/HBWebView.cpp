/*
 * Shows a web page with a JavaScript bridge and keeps a loading indicator over it until the load
 * ends. Each new address gets a fresh web view, bridge and indicator; a finished load takes the
 * indicator away after a short delay, a failed one at once and with a tip. The callbacks hold the
 * view weakly, so a message, notification or timer that comes after its end does nothing.
 */
#include "HBWebView.h"

#include "union/WsWebWithJS.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/RunLoop.h"
#include "kit/services/JavascriptBridge.h"
#include "kit/ui/Window.h"

#include <nlohmann/json.hpp>

using namespace kit::ui;

namespace {

constexpr double IndicatorLingerSeconds = 0.15;
constexpr const char* NoNetworkTip = "当前处于无网络连接，请检查网络设置";
constexpr double NoNetworkTipY = 64;

} // namespace

std::shared_ptr<HBWebView> HBWebView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<HBWebView>(frame);
    view->startObserving();
    return view;
}

HBWebView::HBWebView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::white());
}

// The web view is looked up when the notification arrives, so the reload reaches the current one
// even after an address change, and nothing happens before the first address.
void HBWebView::startObserving() {
    m_refreshObserver = kit::AppContext::current().notifications().addObserver(
        WsWebWithJS::RefreshWebViewNotification, [weak = weakSelf<HBWebView>()](const kit::Notification&) {
            auto self = weak.lock();
            if (self && self->m_webView) {
                self->m_webView->reload();
            }
        });
}

// The web view is added before the indicator, which therefore lies on top. An indicator left from
// an earlier address is removed first, so that two don't pile up.
void HBWebView::setUrlString(const std::string& url) {
    m_urlString = url;
    createWebView();
    addSubview(m_webView);
    if (m_indicatorView) {
        m_indicatorView->removeFromSuperview();
    }
    m_indicatorView = MMIndicatorView::initWithFrame(bounds());
    addSubview(m_indicatorView);
    m_indicatorView->show();
}

void HBWebView::createWebView() {
    if (m_webView) {
        m_webView->removeFromSuperview();
    }
    m_webView = std::make_shared<WebView>(bounds());
    m_webView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_webView->setScalesPageToFit(true);
    m_webView->setBackgroundColor(Color::white());
    m_webView->setOpaque(false);
    WsWebWithJS::enableBridgeLogging();
    // The bridge comes first, so that no message or load of the page passes it by.
    m_bridge = JavascriptBridge::bridgeForWebView(
        m_webView, weakSelf<HBWebView>(),
        [weak = weakSelf<HBWebView>()](const kit::Value& message, BridgeResponseCallback respond) {
            if (auto self = weak.lock()) {
                self->dealMessage(message, respond);
            }
        });
    m_webView->loadURL(m_urlString);
}

void HBWebView::dealMessage(const kit::Value& message, const std::function<void(const kit::Value&)>& respond) {
    // This copy keeps the web view alive through the dispatcher's call, even if m_webView is
    // replaced meanwhile.
    auto webView = m_webView;
    WsWebWithJS::sharedManager()->dealWebViewWithJS(message, webView);
    // Messages that aren't objects have reached the dispatcher by now, but carry no action to
    // handle here.
    if (!message.is_object()) {
        return;
    }
    std::string action = kit::readText(message, "action");
    if (action == "checkVersion") {
        if (respond) {
            respond(kit::Value(BridgeVersion));
        }
    } else if (action == "alert" || action == "closeKeyboard") {
        if (auto shown = window()) {
            shown->endEditing();
        }
    }
}

void HBWebView::didFinishLoad(WebView&) {
    kit::AppContext::current().loop().schedule(IndicatorLingerSeconds, [weak = weakSelf<HBWebView>()] {
        if (auto self = weak.lock()) {
            self->removeIndicatorView();
        }
    });
}

void HBWebView::didFailLoad(WebView&, const WebError& error) {
    // A cancelled load is no sign of a missing network, so it shows no tip and leaves the
    // indicator up.
    if (error.code == WebEngine::CancelledCode) {
        return;
    }
    Utils::shareUtils()->showTipBarViewWithTip(NoNetworkTip, NoNetworkTipY);
    removeIndicatorView();
}

// Can be called again after the indicator is gone, for instance when a page reports several loads.
// Clearing the pointer is what makes isShowingIndicator() false.
void HBWebView::removeIndicatorView() {
    if (!m_indicatorView) {
        return;
    }
    m_indicatorView->stopAnimating();
    m_indicatorView->removeFromSuperview();
    m_indicatorView.reset();
}
