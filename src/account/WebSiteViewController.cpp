/*
 * Shows a shop's web page with a login tip floating over it. viewDidLoad builds the web view,
 * picks the address from the shop record and the link type, loads it and shows the tip. The tip
 * lives in the key window, not in the page's view, so this class must take it away itself: with a
 * fade at the first drag, or at once when the page disappears. m_noNewGoodsView tracks it and is
 * cleared when it is gone.
 */
#include "WebSiteViewController.h"

#include "OrderTryViewController.h"

#include "store/RealShopModel.h"
#include "widgets/HasNotNewGoodsView.h"

#include "kit/ui/Application.h"
#include "kit/ui/Window.h"

using namespace kit::ui;

namespace {

// The drag watch only listens: the page keeps its own touches.
class AlongsidePage : public GestureRecognizerDelegate {
public:
    // Without this the web view's own scrolling gesture and the drag watch could shut each other
    // out, and either the page would not scroll or the tip would not leave.
    bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override {
        return true;
    }
};

} // namespace

std::string WebSiteViewController::urlOf(const RealShopModel& shop, int64_t linkType) {
    switch (linkType) {
    case 2:
        return shop.shopping_cart;
    case 1:
        return shop.tryCenterUrl;
    // Orders (0) and any unknown link type share the login address.
    default:
        return shop.loginUrl;
    }
}

void WebSiteViewController::viewDidLoad() {
    MinePageScreen::viewDidLoad();
    std::string shopName = m_realModel ? m_realModel->shopName : std::string();
    // Every purpose's page carries the order title.
    setTitle(shopName + "订单");
    buildWebView();
    // The delegate and the drag watch are in place before loading starts, so neither early load
    // events nor an early drag are missed.
    webView()->setDelegate(weakSelf<WebSiteViewController>());
    watchFirstDrag();
    std::string url = m_realModel ? urlOf(*m_realModel, m_linkType) : std::string();
    // With no record or an empty address nothing is loaded, but the tip and the night overlay
    // still follow.
    if (!url.empty()) {
        webView()->loadURL(url);
    }
    showTipWithTitle({});
    layNightOverlay();
}

void WebSiteViewController::watchFirstDrag() {
    auto weak = weakSelf<WebSiteViewController>();
    m_dragWatch = std::make_shared<PanGestureRecognizer>([weak](GestureRecognizer& recognizer) {
        auto screen = weak.lock();
        // Began comes once per drag, so the moves that follow do not restart the fade. Later drags
        // find no tip and do nothing.
        if (screen && recognizer.state() == GestureState::Began) {
            screen->hideTip();
        }
    });
    m_dragWatch->setCancelsTouchesInView(false);
    // The recognizer takes its delegate as a weak pointer, so the member is what keeps this object
    // alive.
    m_dragWatchDelegate = std::make_shared<AlongsidePage>();
    m_dragWatch->setDelegate(m_dragWatchDelegate);
    webView()->addGestureRecognizer(m_dragWatch);
}

void WebSiteViewController::showTipWithTitle(const std::string&) {
    auto window = Application::shared().keyWindow();
    if (!window) {
        return;
    }
    // The tip starts transparent at the window's top edge; the animation below fades it in while
    // it slides down to y 64.
    m_noNewGoodsView = HasNotNewGoodsView::initWithPosition({0, 0});
    window->addSubview(m_noNewGoodsView);
    m_noNewGoodsView->setAlpha(0);
    std::string shopName = m_realModel ? m_realModel->shopName : std::string();
    AttributedString title("请用");
    TextAttributes shopFont;
    shopFont.font = Font::system(15);
    // Only the shop name gets the 15 point font. For a shop named X the tip reads "请用 X 账号登录",
    // followed by the place for the link type.
    title.append(" " + shopName + " ", shopFont);
    title.append(std::string("账号登录") + OrderTryViewController::purpose(m_linkType).tipPlace);
    m_noNewGoodsView->setAttributedTitle(title);
    auto tip = m_noNewGoodsView;
    View::animate(TipDuration, [tip] {
        tip->setAlpha(1);
        Rect frame = tip->frame();
        tip->setFrame({frame.x(), TipOriginY, frame.width(), frame.height()});
    });
}

void WebSiteViewController::hideTip() {
    if (!m_noNewGoodsView) {
        return;
    }
    auto tip = m_noNewGoodsView;
    auto weak = weakSelf<WebSiteViewController>();
    View::animate(
        TipDuration,
        [tip] {
            tip->setAlpha(0);
            Rect frame = tip->frame();
            tip->setFrame({frame.x(), 0, frame.width(), frame.height()});
        },
        [weakTip = std::weak_ptr<HasNotNewGoodsView>(tip), weak](bool) {
            // The completion may run after the page or the tip is gone, so both are held weakly.
            // The comparison makes sure that only the tip that was fading is forgotten, not a
            // newer one put in its place.
            auto leaving = weakTip.lock();
            if (!leaving) {
                return;
            }
            leaving->removeFromSuperview();
            auto screen = weak.lock();
            if (screen && screen->m_noNewGoodsView == leaving) {
                screen->m_noNewGoodsView.reset();
            }
        });
}

void WebSiteViewController::viewWillDisappear(bool animated) {
    MinePageScreen::viewWillDisappear(animated);
    hideTip();
    // The page is leaving, so the tip is removed now instead of after the 0.3 second fade. The
    // check is needed because hideTip may have found no tip, or its completion may already have
    // cleared it.
    if (m_noNewGoodsView) {
        m_noNewGoodsView->removeFromSuperview();
        m_noNewGoodsView.reset();
    }
    emptyUrlCache();
}

void WebSiteViewController::didReceiveMemoryWarning() {
    MinePageScreen::didReceiveMemoryWarning();
    emptyUrlCache();
}
