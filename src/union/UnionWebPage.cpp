/*
 * Gives the union screens a web view, a loading indicator and a message bridge to the page. The
 * web view comes first: the indicator is laid over it, and attachBridge does nothing without it.
 * The end of a load, good or bad, takes the indicator away. Messages from the page run through
 * receiveMessage and typedMessage to handleTypedMessage, while sendToPage carries texts the other
 * way over the same bridge.
 */
#include "UnionWebPage.h"

#include "AppConfig.h"
#include "AppDelegate.h"
#include "MMUserInfoManager.h"

#include "widgets/MMIndicatorView.h"
#include "widgets/Utils.h"

#include "kit/base/Digest.h"
#include "kit/services/WeChatClient.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"

#include <nlohmann/json.hpp>

using namespace kit::ui;

UnionWebPage::~UnionWebPage() {
    if (m_webView) {
        // Loading stops and the handlers are cleared before the view is let go, so that no
        // callback reaches a screen being destroyed, even if something else still holds the web
        // view.
        m_webView->stopLoading();
        m_webView->setDelegate({});
        m_webView->setPageMessageHandler({});
        m_webView->removeFromSuperview();
    }
}

// For user 7 the path gains "/user_id/7/usign/" and the signature. Both values stand as path
// segments, hence the percent-encoding. With nobody signed in, the plain address is returned even
// when withUser is true.
std::string UnionWebPage::pageURL(const std::string& path, bool withUser) {
    std::string url = AppConfig::shared()->apiRoot() + path;
    if (!withUser) {
        return url;
    }
    auto user = MMUserInfoManager::sharedPaser()->curUserInfo();
    if (!user) {
        return url;
    }
    std::string sign = Utils::replaceBaseString(kit::readText(*user, "user_sign"));
    return url + "/user_id/" + kit::percentEncode(kit::readText(*user, "uid")) + "/usign/" + kit::percentEncode(sign);
}

// False without trying the address when WeChat is not installed; otherwise the answer of openURL.
bool UnionWebPage::openWeChatClient() {
    if (!kit::WeChatClient::shared()->isWXAppInstalled()) {
        return false;
    }
    return Application::shared().openURL("weixin://qr");
}

void UnionWebPage::createWebView(const std::string& url) {
    // A second call keeps the first web view and does not load the new address.
    if (m_webView) {
        return;
    }
    m_webView = std::make_shared<WebView>(view()->bounds());
    m_webView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_webView->setDelegate(weakSelf<UnionWebPage>());
    m_webView->setScalesPageToFit(true);
    m_webView->setBackgroundColor(Color::white());
    m_webView->setOpaque(false);
    view()->addSubview(m_webView);
    m_webView->loadURL(url);
}

void UnionWebPage::showIndicator(bool nightOverlay) {
    m_indicator = MMIndicatorView::initWithFrame(view()->bounds());
    view()->addSubview(m_indicator);
    m_indicator->show();
    // The night overlay goes above both page and indicator, and removeIndicatorView leaves it in
    // place.
    if (nightOverlay && Utils::getNightModeStatus()) {
        m_indicator->indicator()->setStyle(ActivityIndicatorStyle::Gray);
        m_nightOverlay = Utils::nightModeImageViewWithFrame(view()->bounds());
        view()->addSubview(m_nightOverlay);
    }
}

void UnionWebPage::buildPage(const std::string& title, const std::string& url) {
    setTitle(title);
    createWebView(url);
    showIndicator();
}

void UnionWebPage::removeIndicatorView() {
    // A page can report more than one load; after the first the pointer is empty and the call does
    // nothing.
    if (m_indicator) {
        m_indicator->stopAnimating();
        m_indicator.reset();
    }
}

void UnionWebPage::didFinishLoad(WebView&) {
    removeIndicatorView();
}

void UnionWebPage::didFailLoad(WebView&, const WebError&) {
    removeIndicatorView();
}

void UnionWebPage::attachBridge() {
    // Keeps to one bridge per screen. A call made before the web view exists has no effect and can
    // be repeated later.
    if (m_bridge || !m_webView) {
        return;
    }
    m_bridge = JavascriptBridge::bridgeForWebView(
        m_webView, weakSelf<UnionWebPage>(),
        [weak = weakSelf<UnionWebPage>()](const kit::Value& data, BridgeResponseCallback respond) {
            if (auto screen = weak.lock()) {
                screen->receiveMessage(data, respond);
            }
        });
}

// Messages that typedMessage turns down are dropped silently, and the page's response callback is
// not called.
void UnionWebPage::receiveMessage(const kit::Value& message, const BridgeResponseCallback&) {
    if (std::optional<kit::Value> typed = typedMessage(message)) {
        handleTypedMessage(kit::readText(*typed, "type"), *typed);
    }
}

// Accepts an object or its JSON text, so {"type":"a"} arrives the same either way. An object
// without "type", or with a number there as in {"type":5}, gives nullopt, so handlers can count on
// a text.
std::optional<kit::Value> UnionWebPage::typedMessage(const kit::Value& message) {
    std::optional<kit::Value> parsed;
    if (message.is_string()) {
        parsed = Utils::dictionaryWithJsonString(message.get_ref<const std::string&>());
    } else if (message.is_object()) {
        parsed = message;
    }
    if (!parsed || !parsed->is_object()) {
        return std::nullopt;
    }
    const kit::Value* type = kit::member(*parsed, "type");
    if (!type || !type->is_string()) {
        return std::nullopt;
    }
    return parsed;
}

// Before attachBridge has made a bridge the text is dropped, not kept for later.
void UnionWebPage::sendToPage(const std::string& text) {
    if (m_bridge) {
        m_bridge->send(kit::Value(text), [](const kit::Value&) {});
    }
}

// Uses the app's main navigation stack; without one the screen is not shown.
void UnionWebPage::pushScreen(const std::shared_ptr<ViewController>& screen) {
    if (auto delegate = AppDelegate::current(); delegate && delegate->nav()) {
        delegate->nav()->pushViewController(screen, true);
    }
}
