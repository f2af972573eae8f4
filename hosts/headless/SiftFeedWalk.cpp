/*
 * Pictures the feed of a tag built in place, then its filter panel, and afterwards the
 * search-and-sift screen that the root screen presents. The feed is popped before the second part
 * starts, and each part returns to the stack depth it noted at its own start. A control or screen
 * that does not appear costs its own picture, not the way back.
 */
#include "SiftFeedWalk.h"

#include "Host.h"
#include "WalkPictures.h"
#include "WalkSteps.h"
#include "WalkTimes.h"

#include "app/AppDelegate.h"
#include "app/MainView.h"
#include "app/MainViewController.h"
#include "feeds/SiftFeedListViewController.h"
#include "feeds/search/SiftViewController.h"
#include "store/TagModel.h"

#include "kit/base/AppContext.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/NavigationController.h"

#include <memory>

namespace headless {

namespace {

// Time given to the filter panel to slide in before its picture.
constexpr double SlideSeconds = 0.5;

// The search-and-sift screen drops in from the top when the root screen asks for it (no control
// of the app does any more); its hot keywords show under the focused field.
void pictureSiftSearch(Host& host, WalkPictures& pictures) {
    auto depth = stackDepth();
    // The delegate is used unchecked here because walkSiftFeed has already returned if it or its
    // navigation controller is missing.
    auto nav = AppDelegate::current()->nav();
    auto root = std::dynamic_pointer_cast<MainViewController>(nav->viewControllers().front());
    if (!stepDone(host, root != nullptr, "sift: the root screen is not at the bottom of the stack")) {
        return;
    }
    root->mainView()->presentSiftView();
    host.settleScreen(TransitionSeconds);
    if (auto screen = expectScreen<SiftViewController>(host, "sift: the root screen's search-and-sift screen")) {
        pictures.take("sift_search");
        // The field gives up focus after the picture, since the hot keywords show while it is
        // focused.
        screen->textField()->resignFirstResponder();
    }
    popTo(host, depth);
}

} // namespace

std::vector<std::filesystem::path> walkSiftFeed(Host& host, const std::filesystem::path& folder) {
    auto nav = AppDelegate::current() ? AppDelegate::current()->nav() : nullptr;
    if (!nav) {
        return {};
    }
    WalkPictures pictures(host, folder);
    auto depth = nav->viewControllers().size();
    auto tag = TagModel::initTag();
    tag->tag_id = 12;
    tag->tagName = "女装";
    tag->tagDesc = "当季女装上新，每日十点更新";
    auto feed = std::make_shared<SiftFeedListViewController>();
    // The tag and the category group are both set before the push, so the feed has them when it
    // appears.
    feed->setTagModel(tag);
    feed->setMoreRadioCat(SiftFeedListViewController::CategoryGroup);
    nav->pushViewController(feed, false);
    host.advance(SettleSeconds);
    // Both conditions count: a feed that is idle but still has no goods would pass the first one
    // alone.
    host.waitFor([&] { return !feed->isRequesting() && !feed->goodsArray().empty(); });
    pictures.take("sift_feed");
    if (host.tap(feed->rightBtn())) {
        host.advance(SlideSeconds);
        pictures.take("sift_feed_panel");
        // The panel is put away before the feed under it is popped.
        feed->hideSiftRightView();
    }
    popTo(host, depth);
    pictureSiftSearch(host, pictures);
    return pictures.written();
}

} // namespace headless
