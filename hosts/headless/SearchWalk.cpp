#include "SearchWalk.h"

#include "Host.h"
#include "WalkPictures.h"
#include "WalkTimes.h"

#include "app/AppDelegate.h"
#include "feeds/search/SearchListViewController.h"
#include "feeds/search/SearchViewController.h"

#include "kit/base/AppContext.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/NavigationController.h"

#include <memory>
#include <string>

namespace headless {

namespace {

constexpr const char* Keyword = "羽绒服";

} // namespace

std::vector<std::filesystem::path> walkSearch(Host& host, const std::filesystem::path& folder) {
    auto nav = AppDelegate::current() ? AppDelegate::current()->nav() : nullptr;
    if (!nav) {
        return {};
    }
    auto& loop = host.context().loop();
    WalkPictures pictures(host, folder);
    auto depth = nav->viewControllers().size();
    auto screen = std::make_shared<SearchViewController>();
    screen->setIsHome(true);
    nav->pushViewController(screen, false);
    host.advance(SettleSeconds);
    loop.runUntil([&] { return !screen->indicator(); }, WaitSeconds);
    pictures.take("search_screen");
    if (host.type(Keyword)) {
        pictures.take("search_typed");
        screen->textField()->pressReturn();
        host.advance(SettleSeconds);
        auto results = std::dynamic_pointer_cast<SearchListViewController>(nav->topViewController());
        if (results) {
            loop.runUntil([&] { return !results->isRequesting() && !results->goodsArray().empty(); }, WaitSeconds);
            pictures.take("search_results");
        }
    }
    while (nav->viewControllers().size() > depth) {
        nav->popViewController(false);
    }
    host.advance(SettleSeconds);
    return pictures.written();
}

} // namespace headless
