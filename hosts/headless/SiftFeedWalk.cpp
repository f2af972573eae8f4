#include "SiftFeedWalk.h"

#include "Host.h"
#include "WalkPictures.h"
#include "WalkTimes.h"

#include "app/AppDelegate.h"
#include "feeds/SiftFeedListViewController.h"
#include "store/TagModel.h"

#include "kit/base/AppContext.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/NavigationController.h"

#include <memory>

namespace headless {

namespace {

constexpr double SlideSeconds = 0.5;

} // namespace

std::vector<std::filesystem::path> walkSiftFeed(Host& host, const std::filesystem::path& folder) {
    auto nav = AppDelegate::current() ? AppDelegate::current()->nav() : nullptr;
    if (!nav) {
        return {};
    }
    auto& loop = host.context().loop();
    WalkPictures pictures(host, folder);
    auto depth = nav->viewControllers().size();
    auto tag = TagModel::initTag();
    tag->tag_id = 12;
    tag->tagName = "女装";
    tag->tagDesc = "当季女装上新，每日十点更新";
    auto feed = std::make_shared<SiftFeedListViewController>();
    feed->setTagModel(tag);
    feed->setMoreRadioCat(SiftFeedListViewController::CategoryGroup);
    nav->pushViewController(feed, false);
    host.advance(SettleSeconds);
    loop.runUntil([&] { return !feed->isRequesting() && !feed->goodsArray().empty(); }, WaitSeconds);
    pictures.take("sift_feed");
    if (host.tap(feed->rightBtn())) {
        host.advance(SlideSeconds);
        pictures.take("sift_feed_panel");
        feed->hideSiftRightView();
    }
    while (nav->viewControllers().size() > depth) {
        nav->popViewController(false);
    }
    host.advance(SettleSeconds);
    return pictures.written();
}

} // namespace headless
