#include "NoticeWalk.h"

#include "Host.h"
#include "WalkPictures.h"
#include "WalkTimes.h"

#include "app/AppDelegate.h"
#include "watch/notices/NoticeViewController.h"

#include "kit/base/AppContext.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"

#include <memory>

namespace headless {

std::vector<std::filesystem::path> walkNotices(Host& host, const std::filesystem::path& folder) {
    auto nav = AppDelegate::current() ? AppDelegate::current()->nav() : nullptr;
    if (!nav) {
        return {};
    }
    auto& loop = host.context().loop();
    WalkPictures pictures(host, folder);
    auto depth = nav->viewControllers().size();
    auto screen = std::make_shared<NoticeViewController>();
    nav->pushViewController(screen, false);
    host.advance(SettleSeconds);
    loop.runUntil([&] { return !screen->isRequesting(); }, WaitSeconds);
    pictures.take("notice_slots");
    while (nav->viewControllers().size() > depth) {
        nav->popViewController(false);
    }
    host.advance(SettleSeconds);
    return pictures.written();
}

} // namespace headless
