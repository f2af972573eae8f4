// The buy-link page itself: its views, the web view of the current goods item, its loads and the
// close. The tip is in GoodsLinkTip.cpp, the click statistics and the look note in
// GoodsLinkStatistics.cpp.
#include "GoodsLinkViewController.h"

#include "AppDelegate.h"
#include "JumpView.h"
#include "NavUniPush.h"

#include "net/state/MMUserInfoManager.h"
#include "net/state/StatUtils.h"
#include "store/GoodsModel.h"
#include "store/ShopModel.h"
#include "store/UserBrowseCache.h"
#include "widgets/BundlePicture.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Configuration.h"
#include "kit/base/Settings.h"
#include "kit/base/Text.h"
#include "kit/base/Value.h"
#include "kit/net/UrlCache.h"
#include "kit/services/AppURLOpener.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressBar.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <nlohmann/json.hpp>

using namespace kit::ui;

namespace {

// Landing here means the shop sent the user to its home page instead of the goods item.
constexpr const char* TaobaoMobileHome = "m.taobao.com";

// Scheme and host only, with or without the closing "/".
bool isTaobaoMobileHome(const std::string& url) {
    std::string scheme = kit::schemeOfURL(url);
    if (scheme != "http" && scheme != "https") {
        return false;
    }
    std::string bare = scheme + "://" + TaobaoMobileHome;
    return url == bare || url == bare + "/";
}

} // namespace

// The progress bar sits in the app's window, not in this page's view, so it would stay on screen
// if it were not removed here. The web view is handed out as a shared pointer and may outlive the
// page, hence the cleared delegate.
GoodsLinkViewController::~GoodsLinkViewController() {
    if (m_progressBar) {
        m_progressBar->removeFromSuperview();
    }
    if (m_webView) {
        m_webView->setDelegate({});
    }
}

// Both the "{i}" in the link and the "usersign" header go through this check, so one rule decides
// where the sign may travel.
std::string GoodsLinkViewController::signForURL(const std::string& url, const std::string& userSign) {
    return kit::Configuration::shared()->isOwnPage(url) ? userSign : std::string();
}

std::string GoodsLinkViewController::buyLinkURL(const GoodsModel& goods, const std::string& userSign) {
    std::string link = goods.goods_url_for_ios.empty() ? goods.goods_short_url : goods.goods_url_for_ios;
    if (size_t at = link.find("{i}"); at != std::string::npos) {
        // The sign is the user's credential: shops and affiliate hosts get "0" as for a guest.
        std::string sign = signForURL(link, userSign);
        link.replace(at, 3, sign.empty() ? std::string("0") : sign);
    }
    // This comes after the sign is put in, so a "+" inside the sign is encoded as well.
    link = kit::replaceAll(link, "+", "%2B");
    return link;
}

// Without a user the result is empty, which buyLinkURL turns into "0" and webViewLoad sends as an
// empty header.
std::string GoodsLinkViewController::currentUserSign() const {
    auto user = MMUserInfoManager::sharedPaser()->curUserInfo();
    return user ? kit::readText(*user, "user_sign") : std::string();
}

std::string GoodsLinkViewController::currentURL() const {
    if (!m_webView) {
        return {};
    }
    // Until the web view reports an address of its own, the one it was asked to load stands in.
    return m_webView->currentURL().empty() ? m_webView->request().url : m_webView->currentURL();
}

Rect GoodsLinkViewController::webFrame() {
    Rect frame = view()->bounds();
    // From system version 7 a page's view reaches under the status bar, so 20 points stay free at
    // the top. A 320 by 568 view gives a web frame from 20 to 526, ending where the bottom bar
    // begins.
    if (Screen::current().systemVersionNumber() >= 7) {
        frame.origin.y += 20;
        frame.size.height -= 20;
    }
    frame.size.height -= BottomBarHeight;
    return frame;
}

void GoodsLinkViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    // The handler captures the page as a bare pointer, so the registration must not outlive the
    // page; its token is kept as a member.
    m_nightModeObserver = kit::AppContext::current().notifications().addObserver(
        "nightMode", [this](const kit::Notification& notification) { changeNightMode(notification); });
    m_isFinish = true;
    buildBottomBar();
    // The notification only tells of later changes, so the present mode is read here. It comes
    // after the bottom bar is built so that the overlay lies over the bar too.
    setNightOverlay(Utils::getNightModeStatus());
}

void GoodsLinkViewController::buildBottomBar() {
    double w = view()->bounds().width();
    double h = view()->bounds().height();
    m_bottomView = std::make_shared<View>(Rect{0, h - BottomBarHeight, w, BottomBarHeight});
    m_bottomView->setBackgroundColor(Color::fromRGB(228, 44, 49));
    m_bottomView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
    view()->addSubview(m_bottomView);

    auto weak = weakSelf<GoodsLinkViewController>();
    // Each button keeps a weak page and a member function pointer, so a tap that arrives after the
    // page is gone does nothing.
    auto button = [&](const std::string& picture, Rect frame, void (GoodsLinkViewController::*action)()) {
        auto made = Button::make(ButtonType::Custom, frame);
        made->setImage(bundlePicture(picture));
        made->setImage(bundlePicture(picture), ControlState::Highlighted);
        made->addTarget(ControlEvent::TouchUpInside, [weak, action](Control&) {
            if (auto page = weak.lock()) {
                ((*page).*action)();
            }
        });
        m_bottomView->addSubview(made);
        return made;
    };
    auto computerIcon = bundlePicture("computer_browser.png");
    double iconWidth = computerIcon ? computerIcon->size().width : BottomBarHeight;
    button("joinQun.png", {w - iconWidth, 0, iconWidth, BottomBarHeight}, &GoodsLinkViewController::joinQunAction);
    double x = w - 2 * iconWidth;
    button("computer_browser.png", {x, 0, iconWidth, BottomBarHeight}, &GoodsLinkViewController::acroScreenAction);
    // On a 320-point bar with 42-point icons, the two right-hand buttons start at 278 and 236, so
    // s is 54. Close takes 0 to 64, back ends at 118, refresh at 172 and more at 226, which leaves
    // 10 points before the computer button.
    double s = (x - 20) / 4;
    button("wap_close.png", {0, 0, s + 10, BottomBarHeight}, &GoodsLinkViewController::closeButtonAction);
    button("wap_back.png", {s + 10, 0, s, BottomBarHeight}, &GoodsLinkViewController::goBack);
    button("wap_refresh.png", {2 * s + 10, 0, s, BottomBarHeight}, &GoodsLinkViewController::wapRefresh);
    button("wap_more.png", {3 * s + 10, 0, s, BottomBarHeight}, &GoodsLinkViewController::navRightButtonAction);
}

void GoodsLinkViewController::changeNightMode(const kit::Notification& notification) {
    setNightOverlay(notification.boolObject());
}

void GoodsLinkViewController::setNightOverlay(bool night) {
    // The old overlay is removed whatever the new mode, so repeated night notifications never
    // stack two of them.
    if (m_backImage) {
        m_backImage->removeFromSuperview();
        m_backImage.reset();
    }
    if (night) {
        m_backImage = Utils::nightModeImageViewWithFrame(view()->bounds());
        view()->addSubview(m_backImage);
    }
}

void GoodsLinkViewController::viewWillAppear(bool animated) {
    MMViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(true, animated);
    }
    auto app = AppDelegate::current();
    // The bar belongs to the window only while this page shows: it is added here and taken off in
    // viewWillDisappear. It is null until the first goods item has made a web view.
    if (m_progressBar && app && app->window()) {
        app->window()->addSubview(m_progressBar);
    }
}

void GoodsLinkViewController::viewDidAppear(bool animated) {
    MMViewController::viewDidAppear(animated);
    if (!m_pvID.empty()) {
        StatUtils::defStatUtils()->cachePVStatWithPVID(m_pvID);
    }
}

void GoodsLinkViewController::viewWillDisappear(bool animated) {
    MMViewController::viewWillDisappear(animated);
    kit::UrlCache::shared()->removeAllCachedResponses();
    if (m_progressBar) {
        m_progressBar->removeFromSuperview();
    }
}

void GoodsLinkViewController::didReceiveMemoryWarning() {
    MMViewController::didReceiveMemoryWarning();
    kit::UrlCache::shared()->removeAllCachedResponses();
    if (m_webView) {
        m_webView->stopLoading();
    }
}

void GoodsLinkViewController::setCurModel(std::shared_ptr<GoodsModel> goods) {
    if (!goods) {
        return;
    }
    // Items are the same when their feed_id is equal, even if the record is a different object.
    if (m_curModel && m_curModel->feed_id == goods->feed_id) {
        // The opener's record of the same item is the one handed back.
        m_curModel = goods;
        // A page already in place is read again without a network load, because the new record's
        // price or words may call for another tip.
        if (m_stopLoading && m_webView) {
            showTipWithHtmlString(m_webView->evaluateJavaScript("document.body.innerHTML"));
        } else if (m_webView) {
            m_webView->reload();
        }
    } else {
        showGoods(goods);
    }
    // Both branches have stored the new record by now, so the browse cache gets the one just
    // passed in.
    UserBrowseCache::shareUserBrowseCache()->updateUserBrowseCacheWithGood(m_curModel);
}

// Starts over for another item. State of the previous one is cleared first, then the overlay is
// put up, and only then is the web view replaced and loaded, so the user does not see the bare
// change of pages.
void GoodsLinkViewController::showGoods(std::shared_ptr<GoodsModel> goods) {
    removeTipView();
    m_stopLoading = false;
    m_isFinish = true;
    removeIndicatorView();
    m_curModel = std::move(goods);
    m_jumpView = JumpView::make(webFrame(), m_curModel->shopModel ? m_curModel->shopModel->shopName : std::string());
    view()->addSubview(m_jumpView);
    // The loading overlay was just added on top of its siblings. The bottom bar is raised again so
    // it can still be tapped, and the night overlay last so that it covers everything.
    if (m_bottomView) {
        view()->bringSubviewToFront(m_bottomView);
    }
    if (m_backImage) {
        view()->bringSubviewToFront(m_backImage);
    }
    dropWebView();
    makeWebView();
    webViewLoad();
}

void GoodsLinkViewController::dropWebView() {
    if (!m_webView) {
        return;
    }
    // The delegate is detached first, so neither the stop nor the blank page is reported here as a
    // load of the goods item.
    m_webView->setDelegate({});
    m_webView->stopLoading();
    m_webView->loadURL("about:blank");
    m_webView->removeFromSuperview();
    m_webView.reset();
    // Buy-link pages leave nothing behind in the cache.
    kit::UrlCache::shared()->removeAllCachedResponses();
}

void GoodsLinkViewController::makeWebView() {
    m_webView = std::make_shared<WebView>(webFrame());
    m_webView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_webView->setScalesPageToFit(true);
    m_webView->setBackgroundColor(Color::white());
    m_webView->setOpaque(false);
    // Index 0 puts the web view beneath the loading overlay that showGoods has already added.
    view()->insertSubview(m_webView, 0);
    m_webView->setDelegate(weakSelf<GoodsLinkViewController>());

    // This must be read before the old bar is removed. If that bar was on the window the page is
    // showing and the new one goes up at once; otherwise viewWillAppear adds it.
    bool onWindow = m_progressBar && m_progressBar->superview();
    if (m_progressBar) {
        m_progressBar->removeFromSuperview();
    }
    double width = Screen::current().applicationFrame().width();
    m_progressBar = std::make_shared<ProgressBar>(Rect{0, 21, width, ProgressBar::DefaultHeight});
    m_progressBar->setAutoresizingMask(Autoresizing::FlexibleWidth);
    auto app = AppDelegate::current();
    if (onWindow && app && app->window()) {
        app->window()->addSubview(m_progressBar);
    }
    // The handler does not keep the bar alive, so a late progress call from a replaced web view
    // finds nothing to update.
    std::weak_ptr<ProgressBar> bar = m_progressBar;
    m_webView->setProgressHandler([bar](double progress) {
        if (auto shown = bar.lock()) {
            shown->setProgress(progress, true);
            // The line shows while a load runs and goes when it has ended, loaded or not.
            shown->setHidden(progress >= 1);
        }
    });
}

void GoodsLinkViewController::webViewLoad() {
    if (!m_curModel || !m_webView) {
        return;
    }
    std::string sign = currentUserSign();
    kit::HttpRequest request;
    request.url = buyLinkURL(*m_curModel, sign);
    // The header's sign is judged by the finished link, so a shop's host receives an empty value
    // rather than the user's sign.
    request.headers.emplace_back("usersign", signForURL(request.url, sign));
    request.useCache = false;
    m_webView->loadRequest(std::move(request));
}

bool GoodsLinkViewController::shouldStartLoad(WebView&, const kit::HttpRequest& request, WebNavigationType) {
    const std::string& url = request.url;
    // The word is looked for in the whole address, path and query included, and before the scheme
    // is examined.
    if (url.find("google") != std::string::npos) {
        return false;
    }
    std::string scheme = kit::asciiLower(kit::schemeOfURL(url));
    if (scheme == "http" || scheme == "https" || scheme == "about" || scheme.empty()) {
        return true;
    }
    // A shop page asking for an app: only the apps the app names are opened, nothing else loads.
    kit::AppURLOpener::shared()->openURL(url);
    return false;
}

void GoodsLinkViewController::didFinishLoad(WebView& webView) {
    // A late call from a web view that has since been replaced must not touch the state of the
    // current item.
    if (&webView != m_webView.get() || !m_curModel) {
        return;
    }
    // The look note goes out on the first finished load after showGoods sets the flag; redirects
    // and followed links that finish later skip it.
    if (m_isFinish) {
        addLookedFeed();
        m_isFinish = false;
    }
    auto& settings = kit::AppContext::current().settings();
    settings.setInteger("WebKitCacheModelPreferenceKey", 0);
    settings.setBool("WebKitDiskImageCacheEnabled", false);
    settings.setBool("WebKitOfflineWebApplicationCacheEnabled", false);
    settings.synchronize();

    std::string url = currentURL();
    // Counting comes before the checks below, so pages passed through on the way to the shop are
    // counted too.
    if (!url.empty()) {
        goodsCountWithURLString(url);
    }
    if (isTaobaoMobileHome(url)) {
        m_webView->loadURL(m_curModel->goods_url_for_ios);
    }
    // An address with "s.click" is treated as a step on the way: the overlay stays and the flag
    // stays false until a later page finishes. Once the flag is set, further loads leave the tip
    // alone, so one the user closed does not come back.
    if (m_stopLoading || url.find("s.click") != std::string::npos) {
        return;
    }
    // From here on setCurModel may read this page for a new tip instead of reloading it.
    m_stopLoading = true;
    removeIndicatorView();
    showTipWithHtmlString(m_webView->evaluateJavaScript("document.body.innerHTML"));
}

// A load that did not come (no connection, a time-out, the page's engine ended under it) takes the
// overlay away and says so; the reload button tries it again. No page shows then, so the same goods
// opened again loads it again rather than reading a page that is gone. A stopped or replaced load is
// no failure: the overlay stays.
void GoodsLinkViewController::didFailLoad(WebView& webView, const kit::ui::WebError& error) {
    if (&webView != m_webView.get() || error.code == kit::HttpError::Cancelled) {
        return;
    }
    // With the flag cleared, a successful reload runs through the tip step of didFinishLoad again.
    m_stopLoading = false;
    removeIndicatorView();
    showMessage(LoadFailedTip);
}

void GoodsLinkViewController::removeIndicatorView() {
    if (m_jumpView) {
        m_jumpView->remove();
        // The reset makes a second call harmless; showGoods and both load callbacks call this
        // without checking.
        m_jumpView.reset();
    }
}

void GoodsLinkViewController::goBack() {
    if (m_webView && m_webView->canGoBack()) {
        m_webView->goBack();
    }
}

void GoodsLinkViewController::wapRefresh() {
    if (m_webView) {
        m_webView->reload();
    }
}

void GoodsLinkViewController::closeButtonAction() {
    if (m_curModel) {
        // The opener is held weakly. If it is gone, the hand-back is skipped and the page still
        // closes.
        if (auto opener = delegate()) {
            opener->goodsChanged(m_curModel);
            opener->addPvStat();
        }
    }
    // The base class is named on purpose: this class overrides navLeftButtonAction to call
    // closeButtonAction, so an unqualified call would recurse without end.
    MMViewController::navLeftButtonAction();
}
