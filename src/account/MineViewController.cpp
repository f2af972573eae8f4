/*
 * Puts the Mine page into a view controller: loading the view takes the page from mineView(),
 * which hands back the same object on later calls, and each appearance sets the navigation and
 * status bars anew.
 */
#include "MineViewController.h"

#include "AppDelegate.h"

#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"

void MineViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle(Title);
    view()->addSubview(mineView());
}

void MineViewController::viewWillAppear(bool animated) {
    MMViewController::viewWillAppear(animated);
    if (auto app = AppDelegate::current(); app && app->nav()) {
        app->nav()->setNavigationBarHidden(true, false);
    }
    kit::ui::Application::shared().setStatusBarHidden(false);
}

const std::shared_ptr<MineView>& MineViewController::mineView() {
    if (!m_mineView) {
        m_mineView = MineView::initWithFrame(view()->bounds());
    }
    return m_mineView;
}
