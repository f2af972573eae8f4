/*
 * Hosts the gender page in a scroll view below a 60-point strip and keeps the navigation bar
 * hidden. viewDidLoad() builds everything once, and the page itself handles the choice and the
 * leaving.
 */
#include "GuideViewController.h"

#include "ForthCustomView.h"
#include "Utils.h"

#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

void GuideViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    view()->setBackgroundColor(kit::ui::Color::fromRGB(249, 249, 249));
    const kit::ui::Rect page = view()->bounds();
    m_scroll = std::make_shared<kit::ui::ScrollView>(kit::ui::Rect{0, 60, page.size.width, page.size.height - 60});
    m_scroll->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight);
    m_scroll->setBackgroundColor(kit::ui::Color::clear());
    m_scroll->setDelegate(weakSelf<GuideViewController>());
    m_scroll->setShowsHorizontalScrollIndicator(false);
    m_scroll->setShowsVerticalScrollIndicator(false);
    m_scroll->setPagingEnabled(true);
    m_scroll->setBounces(false);
    m_scroll->setScrollEnabled(false);
    // The page takes the scroll view's height, not the screen's, because it places its button from
    // its own bottom edge: a 480-high view gives it 420.
    m_genderView = ForthCustomView::initWithFrame({0, 0, page.size.width, m_scroll->bounds().size.height});
    m_genderView->setControllerType(ForthCustomView::GuideMode);
    m_scroll->addSubview(m_genderView);
    // Content as large as the scroll view leaves nothing to scroll to.
    m_scroll->setContentSize(m_scroll->bounds().size);
    view()->addSubview(m_scroll);
    // Added last so that it lies over the scroll view and the page in it.
    if (Utils::getNightModeStatus()) {
        view()->addSubview(Utils::nightModeImageViewWithFrame(view()->bounds()));
    }
}

void GuideViewController::viewWillAppear(bool animated) {
    MMViewController::viewWillAppear(animated);
    // Repeated at each appearance, since another screen may have shown the bar in between.
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(true, false);
    }
}
