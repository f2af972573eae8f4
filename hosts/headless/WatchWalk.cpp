/*
 * Pushes the watched-goods screen, pictures its first list and then its price-down tab, and pops
 * it again. Each picture waits for the list's request to end.
 */
#include "WatchWalk.h"

#include "Host.h"
#include "WalkPictures.h"
#include "WalkTimes.h"

#include "app/AppDelegate.h"
#include "watch/stare/StareViewController.h"

#include "kit/base/AppContext.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/NavigationController.h"

#include <memory>
#include <string>

namespace headless {

std::vector<std::filesystem::path> walkWatch(Host& host, const std::filesystem::path& folder) {
    auto nav = AppDelegate::current() ? AppDelegate::current()->nav() : nullptr;
    if (!nav) {
        return {};
    }
    WalkPictures pictures(host, folder);
    auto screen = std::make_shared<StareViewController>();
    nav->pushViewController(screen, false);
    // Lets the new screen appear and begin its work before the loading flag is asked.
    host.advance(SettleSeconds);
    host.waitFor([&] { return !screen->isLoadingList(); });
    pictures.take("watch_all");
    // Without a tap on the tab there is no second picture, but the screen is still popped below.
    if (host.tapText(StareViewController::tabTitles()[StareViewController::PriceDownGoods])) {
        host.waitFor([&] { return !screen->isLoadingList(); });
        pictures.take("watch_price_down");
    }
    nav->popViewController(false);
    host.advance(SettleSeconds);
    return pictures.written();
}

} // namespace headless
