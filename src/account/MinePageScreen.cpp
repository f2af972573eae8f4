/*
 * Gives its pages a common background, page-view count and back button, and offers a web view and
 * a night overlay that a page adds itself. The web view is taken apart in the destructor, so a
 * page need not do it.
 */
#include "MinePageScreen.h"

#include "net/state/StatUtils.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/net/UrlCache.h"
#include "kit/ui/ImageView.h"

MinePageScreen::~MinePageScreen() {
    // Pages that never called buildWebView skip all of this, the cache included.
    if (m_webView) {
        m_webView->loadHTMLString("");
        m_webView->stopLoading();
        m_webView->setDelegate({});
        m_webView->removeFromSuperview();
        // The screen may be destroyed after the app context has gone, for instance at shutdown, so
        // the cache is emptied only while one exists.
        if (kit::AppContext::currentOrNull()) {
            emptyUrlCache();
        }
    }
}

void MinePageScreen::viewDidLoad() {
    MMViewController::viewDidLoad();
    view()->setBackgroundColor(kit::ui::Color::fromRGB(239, 239, 244));
}

void MinePageScreen::viewWillAppear(bool animated) {
    MMViewController::viewWillAppear(animated);
    StatUtils::defStatUtils()->cachePVStatWithPVID(PageID);
}

void MinePageScreen::navLeftButtonAction() {
    kit::AppContext::current().notifications().post(MineViewStatPVNotification);
    MMViewController::navLeftButtonAction();
}

void MinePageScreen::buildWebView() {
    m_webView = std::make_shared<kit::ui::WebView>(view()->bounds());
    m_webView->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight);
    m_webView->setScalesPageToFit(true);
    m_webView->setBackgroundColor(kit::ui::Color::clear());
    m_webView->setOpaque(false);
    view()->addSubview(m_webView);
}

// The overlay goes on top of what is there at the time, so call this after the page's own views
// are added.
void MinePageScreen::layNightOverlay() {
    if (Utils::getNightModeStatus()) {
        view()->addSubview(Utils::nightModeImageViewWithFrame(view()->bounds()));
    }
}

void MinePageScreen::emptyUrlCache() {
    kit::UrlCache::shared()->removeAllCachedResponses();
}
