#include "UnionWalk.h"

#include "Host.h"
#include "WalkPictures.h"

#include "app/AppDelegate.h"
#include "app/MainView.h"
#include "app/MainViewController.h"
#include "union/WsGetFansView.h"

#include "kit/base/AppContext.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/NavigationController.h"

namespace headless {

namespace {

// How long the walk waits, in real time, for the menu and its icons.
constexpr double WaitSeconds = 5;
constexpr double SettleSeconds = 1;
constexpr int64_t UnionPage = 1;

} // namespace

std::vector<std::filesystem::path> walkUnion(Host& host, const std::filesystem::path& folder) {
    auto app = AppDelegate::current();
    if (!app || !app->nav() || app->nav()->viewControllers().empty()) {
        return {};
    }
    app->nav()->popToRootViewController(false);
    auto root = std::dynamic_pointer_cast<MainViewController>(app->nav()->viewControllers().front());
    if (!root) {
        return {};
    }
    WalkPictures pictures(host, folder);
    root->mainView()->didselectControlIndex(UnionPage);
    host.advance(SettleSeconds);
    auto page = host.find<WsGetFansView>();
    if (page) {
        host.context().loop().runUntil([&] { return !page->indicatorView(); }, WaitSeconds);
        pictures.take("union_menu_page");
    }
    root->mainView()->didselectControlIndex(MainView::HomePage);
    host.advance(SettleSeconds);
    return pictures.written();
}

} // namespace headless
