/*
 * Holds the behaviour that tabbed screens have in common. A subclass names the visible page
 * through shownPage(), and the methods here load that page, give it the shared timer or take its
 * tag for a sorted feed. That page can be null before the tabs exist, so each use tests it.
 * buildSift sets up the sort button and pop-up, whose events come back through siftAction and
 * sortingGoodsList.
 */
#include "TaggedFeedScreen.h"

#include "SiftDefListView.h"

#include "feeds/SiftFeedListViewController.h"
#include "feeds/sift/SiftView.h"
#include "net/state/StatUtils.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/net/ImageLoader.h"
#include "kit/net/UrlCache.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"

void TaggedFeedScreen::removeIndicator() {
    // Dropping the pointer as well makes a second call do nothing.
    if (m_indicator) {
        m_indicator->hidden();
        m_indicator->removeFromSuperview();
        m_indicator.reset();
    }
}

void TaggedFeedScreen::viewDidAppear(bool animated) {
    MMFeedViewController::viewDidAppear(animated);
    addPvStat();
}

void TaggedFeedScreen::addPvStat() {
    if (!m_pvID.empty()) {
        StatUtils::defStatUtils()->cachePVStatWithPVID(m_pvID);
    }
}

void TaggedFeedScreen::siftAction() {
    m_sift.toggle();
}

void TaggedFeedScreen::reloadTimer() {
    if (auto page = shownPage()) {
        page->setTimer();
    }
    // The pop-up is hidden even when there is no page to take the timer.
    m_sift.hideNow();
}

void TaggedFeedScreen::reloadListViews() {
    if (auto page = shownPage()) {
        page->tableViewReloadDataForce(false);
        page->setTimer();
    }
}

void TaggedFeedScreen::buildSift() {
    auto& settings = kit::AppContext::current().settings();
    // The remembered choice is set back to 0 before the pop-up is built, so an earlier screen's
    // choice does not carry over.
    settings.setInteger(SiftView::ListSetting, 0);
    settings.synchronize();
    // m_sift is a member of the screen, so its callbacks hold the screen weakly to avoid a cycle
    // of ownership.
    std::weak_ptr<TaggedFeedScreen> weak = weakSelf<TaggedFeedScreen>();
    m_sift.build(
        view(),
        [weak] {
            if (auto screen = weak.lock()) {
                screen->siftAction();
            }
        },
        [weak](int64_t value) {
            if (auto screen = weak.lock()) {
                screen->sortingGoodsList(value);
            }
        });
}

std::shared_ptr<SiftFeedListViewController> TaggedFeedScreen::sortedFeedOfShownTab(int64_t sortValue) {
    auto page = shownPage();
    // Without a shown page the feed is made with a null tag. The feed is only returned; presenting
    // it is left to the caller.
    auto feed = FloatingSiftButton::sortedFeed(sortValue, m_fpModel, page ? page->tagModel() : nullptr);
    m_sift.fadeOut();
    return feed;
}

std::shared_ptr<kit::ui::ScrollView>
TaggedFeedScreen::makeTabPager(const kit::ui::Rect& frame, std::weak_ptr<kit::ui::ScrollViewDelegate> delegate) const {
    auto pager = std::make_shared<kit::ui::ScrollView>(frame);
    pager->setAutoresizingMask(kit::ui::Autoresizing::FlexibleHeight);
    pager->setDelegate(std::move(delegate));
    pager->setPagingEnabled(true);
    pager->setShowsHorizontalScrollIndicator(false);
    pager->setShowsVerticalScrollIndicator(false);
    pager->setAlwaysBounceHorizontal(false);
    // Without bouncing, the first and last tabs cannot be pulled past their outer edges.
    pager->setBounces(false);
    pager->setBackgroundColor(kit::ui::Color::fromRGB(242, 242, 242));
    return pager;
}
