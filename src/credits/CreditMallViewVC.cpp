#include "CreditMallViewVC.h"

#include "AppDelegate.h"
#include "CreditMallView.h"
#include "CreditTaskViewController.h"

#include "UIButton_Utils.h"

#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"

void CreditMallViewVC::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle("积分商城");
    view()->setBackgroundColor(kit::ui::Color::clear());
    view()->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight);
    // The list fills the view under the bar and follows it: the view is made before the stack gives
    // it its place, so a height taken from it less the bar would stop short of the window's bottom.
    m_creditView = CreditMallView::initWithFrame(view()->bounds());
    m_creditView->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight);
    view()->addSubview(m_creditView);

    auto earn = kit::ui::Button::make(kit::ui::ButtonType::Custom, {view()->bounds().width() - 75, 0, 75, 44});
    earn->titleLabel()->setFont(kit::ui::Font::system(18));
    UIButton_Utils::setTitle(*earn, "赚积分");
    auto weak = weakSelf<CreditMallViewVC>();
    UIButton_Utils::addTarget(*earn, [weak](kit::ui::Control&) {
        if (auto screen = weak.lock()) {
            screen->gotoCreditTaskViewController();
        }
    });
    navigationItem().setRightBarButtonItem(kit::ui::BarButtonItem::withCustomView(earn));
}

void CreditMallViewVC::gotoCreditTaskViewController() {
    if (auto nav = AppDelegate::current()->nav()) {
        nav->pushViewController(std::make_shared<CreditTaskViewController>(), true);
    }
}
