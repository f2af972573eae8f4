#include "WalkSteps.h"

#include "Host.h"
#include "WalkTimes.h"

#include "account/MineView.h"
#include "app/AppDelegate.h"
#include "app/MMViewController.h"
#include "app/MainView.h"
#include "app/MainViewController.h"

#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TextField.h"

namespace headless {

namespace {

std::shared_ptr<kit::ui::NavigationController> appNav() {
    auto app = AppDelegate::current();
    return app ? app->nav() : nullptr;
}

} // namespace

std::shared_ptr<kit::ui::View> showRootPage(Host& host, int64_t index) {
    auto nav = appNav();
    if (!nav || nav->viewControllers().empty()) {
        return nullptr;
    }
    nav->popToRootViewController(false);
    auto root = std::dynamic_pointer_cast<MainViewController>(nav->viewControllers().front());
    if (!root) {
        return nullptr;
    }
    // The root screen shows its pages without the bar its pushed screens bring.
    nav->setNavigationBarHidden(true, false);
    root->mainView()->didselectControlIndex(index);
    host.settleScreen(TransitionSeconds);
    return root->mainView()->curShowView();
}

std::shared_ptr<MineView> showMinePage(Host& host) {
    return std::dynamic_pointer_cast<MineView>(showRootPage(host, MainView::MinePage));
}

bool tapShown(Host& host, std::string_view text) {
    auto target = host.findText(text);
    if (!target) {
        return false;
    }
    for (auto up = target; up; up = up->superview()) {
        if (std::dynamic_pointer_cast<kit::ui::TableViewCell>(up) ||
            std::dynamic_pointer_cast<kit::ui::CollectionViewCell>(up)) {
            target = up;
            break;
        }
    }
    bool tapped = host.tap(target);
    host.settleScreen(TransitionSeconds);
    return tapped;
}

bool typeInto(Host& host, std::string_view placeholder, std::string_view text) {
    auto fields = host.findAll([&](const kit::ui::View& view) {
        auto field = dynamic_cast<const kit::ui::TextField*>(&view);
        return field && field->placeholder() == placeholder;
    });
    return !fields.empty() && host.tap(fields.front()) && host.type(text);
}

size_t stackDepth() {
    auto nav = appNav();
    return nav ? nav->viewControllers().size() : 0;
}

void popTo(Host& host, size_t depth) {
    auto nav = appNav();
    while (nav && nav->viewControllers().size() > depth) {
        nav->popViewController(false);
    }
    host.settleScreen(TransitionSeconds);
}

void pushScreen(Host& host, const std::shared_ptr<kit::ui::ViewController>& screen) {
    if (auto nav = appNav()) {
        nav->pushViewController(screen, false);
        host.settleScreen(TransitionSeconds);
    }
}

void pushHolding(Host& host, const std::shared_ptr<kit::ui::View>& view, const std::string& title) {
    auto holder = std::make_shared<MMViewController>();
    holder->setTitle(title);
    pushScreen(host, holder);
    auto page = holder->view()->bounds();
    auto frame = view->frame();
    view->setFrame({0, 0, page.width(), frame.height() > 0 ? frame.height() : page.height()});
    holder->view()->addSubview(view);
    host.settleScreen(TransitionSeconds);
}

} // namespace headless
