/*
 * Runs one search from a freshly pushed search screen, then returns to that screen and opens the
 * tag page from it. Both functions add to one WalkPictures, whose list of written files is the
 * result. Stack depths noted before each move are what bring the walk back, so the results have to
 * be left before the tag can be tapped.
 */
#include "SearchWalk.h"

#include "Host.h"
#include "WalkPictures.h"
#include "WalkSteps.h"
#include "WalkTimes.h"

#include "app/AppDelegate.h"
#include "feeds/optag/OperatTagListViewController.h"
#include "feeds/search/SearchListViewController.h"
#include "feeds/search/SearchViewController.h"

#include "kit/base/AppContext.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TextField.h"

#include <memory>
#include <string>

namespace headless {

namespace {

constexpr const char* Keyword = "羽绒服";
// The hot keyword the server marks as an operation's tag page rather than a search.
constexpr const char* OperationTag = "年货节会场";

// Back on the search screen, its hot operation tag opens the tag's goods list.
void pictureOperationTag(Host& host, WalkPictures& pictures, SearchViewController& screen) {
    // This depth counts the search screen itself, so the popTo below ends on it whether or not the
    // tag opened its list.
    auto depth = stackDepth();
    screen.textField()->resignFirstResponder();
    host.settleScreen(SettleSeconds);
    if (tapShown(host, OperationTag) &&
        expectScreen<OperatTagListViewController>(host, "search: the hot tag \"" + std::string(OperationTag) + "\"")) {
        pictures.take("search_operation_tag");
    }
    popTo(host, depth);
}

} // namespace

std::vector<std::filesystem::path> walkSearch(Host& host, const std::filesystem::path& folder) {
    auto nav = AppDelegate::current() ? AppDelegate::current()->nav() : nullptr;
    if (!nav) {
        return {};
    }
    WalkPictures pictures(host, folder);
    auto depth = nav->viewControllers().size();
    auto screen = std::make_shared<SearchViewController>();
    screen->setIsHome(true);
    nav->pushViewController(screen, false);
    host.advance(SettleSeconds);
    // The first picture waits for the indicator to go, so that it shows the loaded screen.
    host.waitFor([&] { return !screen->indicator(); });
    pictures.take("search_screen");
    if (host.type(Keyword)) {
        pictures.take("search_typed");
        screen->textField()->pressReturn();
        host.advance(SettleSeconds);
        // Another screen on top makes the cast null; the results picture is then skipped, but the
        // walk still goes back.
        auto results = std::dynamic_pointer_cast<SearchListViewController>(nav->topViewController());
        if (results) {
            host.waitFor([&] { return !results->isRequesting() && !results->goodsArray().empty(); });
            pictures.take("search_results");
        }
        // The depth was noted before the push, so one more keeps the search screen: starting from
        // 1 screen, this returns to 2.
        popTo(host, depth + 1);
    }
    pictureOperationTag(host, pictures, *screen);
    while (nav->viewControllers().size() > depth) {
        nav->popViewController(false);
    }
    host.advance(SettleSeconds);
    return pictures.written();
}

} // namespace headless
