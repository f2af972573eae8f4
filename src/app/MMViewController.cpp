/*
 * Runs the steps that screens share. Loading wires the back button to navLeftButtonAction, which
 * backRequested calls too, so overriding that one method changes both ways back. Appearing and
 * disappearing open and close one analytics page under className(). The loading and empty overlays
 * are made on first use, kept as members and reused, and whether they show is read from the views
 * themselves, not from a separate flag.
 */
#include "MMViewController.h"

#include "AppDelegate.h"
#include "BundlePicture.h"
#include "HasNotView.h"
#include "MMIndicatorView.h"
#include "UIButton_Utils.h"
#include "Utils.h"

#include "kit/base/AppContext.h"
#include "kit/services/AnalyticsClient.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

#include <cstdint>

// The callback holds a plain `this`, so the registration must not outlive the screen; its token is
// therefore a member.
MMViewController::MMViewController() {
    // Registered from the start, not from viewDidLoad: a screen whose view is not loaded yet still
    // keeps the shared bar in step.
    m_nightModeObserver = kit::AppContext::current().notifications().addObserver(
        "nightMode", [this](const kit::Notification& notification) { changeSkin(notification); });
}

MMViewController::~MMViewController() = default;

void MMViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    std::shared_ptr<kit::ui::Button> back = UIButton_Utils::navLeftBackButton();
    // The screen's navigation item holds this button, so a strong capture would close an ownership
    // circle and keep the screen alive.
    auto weak = weakSelf<MMViewController>();
    UIButton_Utils::addTarget(*back, [weak](kit::ui::Control&) {
        if (auto screen = weak.lock()) {
            screen->navLeftButtonAction();
        }
    });
    navigationItem().setLeftBarButtonItem(kit::ui::BarButtonItem::withCustomView(back));
    if (kit::ui::Screen::current().systemVersionNumber() >= 7) {
        setEdgesForExtendedLayout(kit::ui::RectEdge::None);
        setAutomaticallyAdjustsScrollViewInsets(false);
        // A screen loaded outside a stack has no controller here, and the swipe's delegate is then
        // left as it was.
        if (auto nav = navigationController()) {
            nav->interactivePopGestureRecognizer()->setDelegate(weakSelf<MMViewController>());
        }
    }
    view()->setBackgroundColor(kit::ui::Color::white());
}

// The argument is ignored and the bar is shown at once, so a subclass that wants it hidden must
// hide it after calling this.
void MMViewController::viewWillAppear(bool) {
    ViewController::viewWillAppear(true);
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(false, false);
    }
    kit::AnalyticsClient::shared()->beginLogPageView(className());
}

void MMViewController::viewWillDisappear(bool) {
    ViewController::viewWillDisappear(true);
    Utils::shareUtils()->hideTipeAnimated(false);
    kit::AnalyticsClient::shared()->endLogPageView(className());
}

// The app's stack comes first; the screen's own controller serves when there is no AppDelegate or
// it has no nav. With neither, nothing happens.
void MMViewController::navLeftButtonAction() {
    std::shared_ptr<kit::ui::NavigationController> nav;
    if (auto app = AppDelegate::current()) {
        nav = app->nav();
    }
    if (!nav) {
        nav = navigationController();
    }
    if (nav) {
        nav->popViewController(true);
    }
}

bool MMViewController::backRequested() {
    navLeftButtonAction();
    return true;
}

// Below system version 7 one picture serves day and night: version 6 with `night` true still gives
// nav_bg.png, while version 7 gives night_nav_bg_7.png.
std::string MMViewController::navigationBarImageName(bool night) {
    if (kit::ui::Screen::current().systemVersionNumber() < 7) {
        return "nav_bg.png";
    }
    return night ? "night_nav_bg_7.png" : "nav_bg_7.png";
}

void MMViewController::changeSkin(const kit::Notification& notification) {
    if (auto nav = navigationController()) {
        nav->navigationBar().setBackgroundImage(bundlePicture(navigationBarImageName(notification.boolObject())));
    }
}

double MMViewController::viewWidth() {
    return view()->bounds().size.width;
}

double MMViewController::viewHeight() {
    return view()->bounds().size.height;
}

void MMViewController::showLoading() {
    if (!m_indicatorView) {
        m_indicatorView = MMIndicatorView::initWithFrame(view()->bounds());
    }
    if (!m_indicatorView->superview()) {
        view()->addSubview(m_indicatorView);
    }
    view()->bringSubviewToFront(m_indicatorView);
    m_indicatorView->show();
}

void MMViewController::hideLoading() {
    if (m_indicatorView) {
        m_indicatorView->hidden();
    }
}

bool MMViewController::isLoading() const {
    return m_indicatorView && m_indicatorView->superview() && !m_indicatorView->isHidden();
}

// Clearing only detaches the placeholder; the same object comes back later, at the frame it got on
// first use.
void MMViewController::showEmpty(bool empty) {
    if (!empty) {
        if (m_hasNotView) {
            m_hasNotView->removeFromSuperview();
        }
        return;
    }
    if (!m_hasNotView) {
        m_hasNotView = HasNotView::initWithFrame(view()->bounds());
    }
    view()->addSubview(m_hasNotView);
}

bool MMViewController::isShowingEmpty() const {
    return m_hasNotView && m_hasNotView->superview();
}

void MMViewController::showMessage(const std::string& message) {
    Utils::shareUtils()->showTipBarViewWithTip(message, TipOriginY);
}
