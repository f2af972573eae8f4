/*
 * Hosts a CreditMallView set up with the older mall's options and links it to the screen's opener.
 * The list reports an exchange through a callback, which excSuccess turns into a row reload and a
 * call to the delegate. The delegate is held weakly, so an opener that is gone is simply not told.
 */
#include "IntegralMallViewController.h"

#include "AppDelegate.h"
#include "BundlePicture.h"
#include "CreditColors.h"
#include "CreditMallView.h"
#include "ExchRecodViewController.h"

#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"

void IntegralMallViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    buildNavigationButtons();
    setTitle("积分商城");
    view()->setBackgroundColor(credit_colors::dayPageGrey());
    CreditMallView::Options options = CreditMallView::olderMallOptions();
    // The screen owns the mall view that receives this callback. A strong capture would let the
    // two keep each other alive.
    auto weak = weakSelf<IntegralMallViewController>();
    options.exchanged = [weak](const std::shared_ptr<GiftModel>& gift) {
        if (auto screen = weak.lock()) {
            screen->excSuccess(gift);
        }
    };
    m_mallView = CreditMallView::initWithFrame(view()->bounds(), std::move(options));
    m_mallView->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight);
    view()->addSubview(m_mallView);
}

void IntegralMallViewController::viewWillAppear(bool animated) {
    MMViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
    }
    // The mall view exists only once viewDidLoad has run.
    if (m_mallView) {
        m_mallView->tableView()->reloadData();
    }
}

void IntegralMallViewController::buildNavigationButtons() {
    auto button = kit::ui::Button::make(kit::ui::ButtonType::Custom, {0, 0, 30, 30});
    button->setImage(bundlePicture("exc_btn.png"));
    auto weak = weakSelf<IntegralMallViewController>();
    button->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak](kit::ui::Control&) {
        if (auto screen = weak.lock()) {
            screen->navRightButtonAction();
        }
    });
    navigationItem().setRightBarButtonItem(kit::ui::BarButtonItem::withCustomView(button));
}

void IntegralMallViewController::excSuccess(const std::shared_ptr<GiftModel>& gift) {
    // Uses the mall view without a check, so viewDidLoad must have run before this is called.
    m_mallView->tableView()->reloadData();
    if (auto delegate = m_delegate.lock()) {
        delegate->refreshUserScore(gift);
    }
}

void IntegralMallViewController::navRightButtonAction() {
    if (auto nav = AppDelegate::current()->nav()) {
        nav->pushViewController(std::make_shared<ExchRecodViewController>(), true);
    }
}
