#include "WatchWalk.h"

#include "Host.h"

#include "app/AppDelegate.h"
#include "watch/stare/StareViewController.h"

#include "kit/base/AppContext.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/NavigationController.h"

#include <memory>
#include <string>

namespace headless {

namespace {

constexpr double WaitSeconds = 5;
constexpr double SettleSeconds = 1;

} // namespace

std::vector<std::filesystem::path> walkWatch(Host& host, const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> written;
    auto nav = AppDelegate::current() ? AppDelegate::current()->nav() : nullptr;
    if (!nav) {
        return written;
    }
    auto& loop = host.context().loop();
    auto take = [&](const std::string& name) {
        // The goods pictures arrive from the server.
        loop.runUntil([] { return false; }, 0.5);
        host.advance(SettleSeconds);
        auto file = folder / (name + ".png");
        if (host.writeScreen(file)) {
            written.push_back(file);
        }
    };
    auto screen = std::make_shared<StareViewController>();
    nav->pushViewController(screen, false);
    host.advance(SettleSeconds);
    loop.runUntil([&] { return !screen->isLoadingList(); }, WaitSeconds);
    take("watch_all");
    if (host.tapText(StareViewController::tabTitles()[StareViewController::PriceDownGoods])) {
        loop.runUntil([&] { return !screen->isLoadingList(); }, WaitSeconds);
        take("watch_price_down");
    }
    nav->popViewController(false);
    host.advance(SettleSeconds);
    return written;
}

} // namespace headless
