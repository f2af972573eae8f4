/*
 * Loads one address in a web view that covers the screen, with a loading view on top until the
 * load ends. The address must be set before viewDidLoad, which checks it and starts the load. The
 * bar look is applied on each appearance and restored on each disappearance, with m_backImage
 * holding the overlay between the two.
 */
#include "DisWebViewController.h"

#include "ArticleBarSkin.h"

#include "widgets/MMIndicatorView.h"
#include "widgets/Utils.h"

#include "kit/base/Text.h"
#include "kit/ui/NavigationController.h"

using namespace kit::ui;

// The overlay is taken away here as well, for a screen destroyed without the back button. Stopping
// the load and clearing the delegate keeps the web view from reporting to a dying screen.
DisWebViewController::~DisWebViewController() {
    ArticleBarSkin::removeOverlay(m_backImage);
    if (m_webView) {
        m_webView->stopLoading();
        m_webView->setDelegate({});
    }
}

bool DisWebViewController::isWebAddress(const std::string& url) {
    // Lowercased first because schemes ignore case: "HTTPS" passes like "https", while an address
    // without a host is refused.
    std::string scheme = kit::asciiLower(kit::schemeOfURL(url));
    return (scheme == "http" || scheme == "https") && !kit::hostOfURL(url).empty();
}

void DisWebViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    m_webView = std::make_shared<WebView>(view()->bounds());
    m_webView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_webView->setDelegate(weakSelf<DisWebViewController>());
    m_webView->setScalesPageToFit(true);
    m_webView->setBackgroundColor(Color::clear());
    m_webView->setOpaque(false);
    view()->addSubview(m_webView);

    m_loadingView = MMIndicatorView::initWithFrame(view()->bounds());
    view()->addSubview(m_loadingView);
    m_loadingView->show();
    if (isWebAddress(m_urlString)) {
        m_webView->loadURL(m_urlString);
    } else {
        // Another scheme could run a script or open another app from a page's link: nothing loads.
        m_loadingView->hidden();
    }
}

void DisWebViewController::viewWillAppear(bool animated) {
    MMViewController::viewWillAppear(animated);
    ArticleBarSkin::apply(*this, m_backImage);
}

void DisWebViewController::viewWillDisappear(bool animated) {
    MMViewController::viewWillDisappear(animated);
    ArticleBarSkin::restore(navigationController().get(), m_backImage);
}

void DisWebViewController::navLeftButtonAction() {
    ArticleBarSkin::removeOverlay(m_backImage);
    MMViewController::navLeftButtonAction();
}

// Resetting the pointer makes a second call harmless and tells didFailLoad that nothing is left to
// hide.
void DisWebViewController::removeIndicatorView() {
    if (m_loadingView) {
        m_loadingView->stopAnimating();
        m_loadingView->removeFromSuperview();
        m_loadingView.reset();
    }
}

void DisWebViewController::didFinishLoad(WebView&) {
    removeIndicatorView();
    if (Utils::getNightModeStatus()) {
        view()->addSubview(Utils::nightModeImageViewWithFrame(view()->bounds()));
    }
}

// The loading view is hidden but kept, so a later successful load can still remove it through
// removeIndicatorView.
void DisWebViewController::didFailLoad(WebView&, const WebError&) {
    if (m_loadingView) {
        m_loadingView->hidden();
    }
}
