#include "HomeListsWalk.h"

#include "HomeWalk.h"
#include "Host.h"
#include "WalkPictures.h"
#include "WalkSteps.h"
#include "WalkTimes.h"

#include "app/AppDelegate.h"
#include "articles/GroupViewController.h"
#include "home/FirstView.h"

#include "kit/base/AppContext.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/NavigationController.h"

#include <memory>
#include <utility>

namespace headless {

std::vector<std::filesystem::path> walkHomeLists(Host& host, const std::filesystem::path& folder) {
    // Each list is pictured at rest: its rows and their pictures in.
    WalkPictures pictures(host, folder);
    auto page = showHomePage();
    if (!stepDone(host, page != nullptr, "home lists: the home page is not there")) {
        return pictures.written();
    }
    // The reminder tab, then the hot tab, each chosen on the strip; the home page stays on the hot tab
    // for the walks after this one.
    for (auto [tag, picture] :
         {std::pair{FirstView::RemindTagId, "home_remind"}, std::pair{FirstView::HotTagId, "home_hot"}}) {
        host.waitFor([&] { return channelSlot(*page, tag) > 0; });
        if (int64_t slot = channelSlot(*page, tag); slot > 0) {
            page->didSelectNameButtonIndex(slot);
            // The list's goods come before the clock moves on, so that their countdowns start where
            // they always do.
            host.waitForQuiet();
            host.advance(SettleSeconds);
            host.waitFor([&] { return listShown(*page->listAt(slot)); });
            host.advance(SettleSeconds);
            pictures.take(picture);
        }
    }

    // The group-buy list that the home page's group-buy block opens.
    auto groups = std::make_shared<GroupViewController>();
    AppDelegate::current()->nav()->pushViewController(groups, false);
    host.waitFor([&] { return !groups->dataSource().empty() && !groups->isLoading(); });
    host.advance(SettleSeconds);
    pictures.take("group_buy");
    AppDelegate::current()->nav()->popViewController(false);
    host.advance(SettleSeconds);
    return pictures.written();
}

} // namespace headless
