/*
 * Shows m_webURL in a web view that is built, and starts loading, at the first call of webView();
 * the address has to be set before then, as a later setWeb_url loads nothing.
 */
#include "GoodsInfoViewController.h"

#include "kit/services/WebView.h"

using namespace kit::ui;

void GoodsInfoViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle("商品详情");
    view()->addSubview(webView());
}

const std::shared_ptr<WebView>& GoodsInfoViewController::webView() {
    if (!m_webView) {
        m_webView = std::make_shared<WebView>(view()->bounds());
        m_webView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        m_webView->setScalesPageToFit(true);
        m_webView->setBackgroundColor(Color::clear());
        m_webView->setOpaque(false);
        m_webView->loadURL(m_webURL);
    }
    return m_webView;
}

void GoodsInfoViewController::navLeftButtonAction() {
    // Reads the field, not webView(), so a back tap never builds the page.
    if (m_webView && m_webView->canGoBack()) {
        m_webView->goBack();
        return;
    }
    MMViewController::navLeftButtonAction();
}
