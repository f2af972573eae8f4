/*
 * Shared behaviour of screens with lists: applying their navigation bar choice, claiming the
 * common countdown timer, animating a change of list style and dropping caches when memory is
 * short.
 */
#include "MMFeedViewController.h"

#include "widgets/MMTimer.h"

#include "kit/net/ImageLoader.h"
#include "kit/net/UrlCache.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/View.h"

void MMFeedViewController::viewWillAppear(bool animated) {
    MMViewController::viewWillAppear(animated);
    NavigationBar bar = navigationBar();
    // Untouched leaves the bar as the previous screen had it; of the other values, Hidden hides it
    // and the rest show it.
    if (bar == NavigationBar::Untouched) {
        return;
    }
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(bar == NavigationBar::Hidden, animated);
    }
}

void MMFeedViewController::viewDidAppear(bool animated) {
    MMViewController::viewDidAppear(animated);
    // A screen that declines leaves the timer with its present target.
    if (!takesSharedTimer()) {
        return;
    }
    // A tip bar or another list may have taken the timer while this screen was covered.
    std::weak_ptr<MMFeedViewController> weak = weakSelf<MMFeedViewController>();
    MMTimer::sharedTimer()->setTargetAction(weak, [weak] {
        if (auto screen = weak.lock()) {
            screen->refreshCountDownAction();
        }
    });
}

// The style is refreshed inside the animation and the button follows on completion, whether or not
// the animation ran to its end. Both steps hold the screen weakly, as it may be gone by then.
void MMFeedViewController::animateListStyle(int64_t style) {
    std::weak_ptr<MMFeedViewController> weak = weakSelf<MMFeedViewController>();
    kit::ui::View::animate(
        ListStyleSeconds,
        [weak] {
            if (auto screen = weak.lock()) {
                screen->toRefreshShowStyleAnimation(true);
            }
        },
        [weak, style](bool) {
            if (auto screen = weak.lock()) {
                screen->showListStyleButton(style);
            }
        });
}

void MMFeedViewController::didReceiveMemoryWarning() {
    MMViewController::didReceiveMemoryWarning();
    // Both caches are shared, so other screens lose their cached images and responses too.
    kit::ImageLoader::shared()->clearMemory();
    kit::UrlCache::shared()->removeAllCachedResponses();
}
