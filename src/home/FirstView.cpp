/*
 * Runs the home page: a top bar, the channel strip, and a pager with one slot per tab, slot 0
 * being the search block and the others goods lists. m_curIndex ties strip and pager together.
 * Taps arrive in didSelectNameButtonIndex and swipes in scrollViewDidScroll, and a change of list
 * goes through slotChanged, which reloads the new list and gives it the countdown timer.
 * placeSlots builds the pager from a tab list and reuses the lists it already has, both for newly
 * given tabs and for the channel editor's result. The editor and the filter panel lie over the
 * pager, and opening one first closes the other.
 */
#include "FirstView.h"

#include "BrowseCacheView.h"
#include "FeaturelistView.h"
#include "FirstTopScrollView.h"
#include "HotListView.h"
#include "MMTopNavBar.h"
#include "RecommendListView.h"
#include "RemindListView.h"
#include "TagEditView.h"

#include "account/MineViewController.h"
#include "app/AppDelegate.h"
#include "feeds/HotSearchView.h"
#include "feeds/SiftFeedListViewController.h"
#include "feeds/SortViewController.h"
#include "feeds/sift/SiftView.h"
#include "goods/ListStyleSet.h"
#include "goods/NavUniPush.h"
#include "net/MMHTTPRequest.h"
#include "net/state/MMUserInfoManager.h"
#include "store/ChannelManager.h"
#include "store/FootprintsModel.h"
#include "store/TagModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/MMTimer.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/net/ImageLoader.h"
#include "kit/services/AnalyticsClient.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <cmath>

using namespace kit::ui;

namespace {

constexpr double TopBarHeight = 44;

std::shared_ptr<TagModel> fixedTag(int64_t id, const char* name) {
    auto tag = TagModel::initTag();
    tag->tag_id = id;
    tag->tagName = name;
    return tag;
}

// The filter button stays away from the lists whose goods it cannot sort.
bool hidesSiftButton(int64_t tagId) {
    // Negative ids take in the strip's search (-99) and footprints (-10) tabs.
    return tagId < 0 || tagId == 49 || tagId == 55 || tagId == 66 || tagId == 76;
}

// "scroll_right" and "scroll_left" go once per run each.
bool s_scrolledRight = false;
bool s_scrolledLeft = false;

} // namespace

// The bars come first because placing the lists needs the pager's size and the strip. The filter
// button and the indicator are added afterwards and so lie above the pager; code that runs during
// the first load therefore has to cope with both being null.
std::shared_ptr<FirstView> FirstView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<FirstView>(frame);
    view->requestHotWords();
    view->buildBars();
    if (auto chosen = ChannelManager::sharedManager()->getMarkedTagsArray(); chosen && !chosen->empty()) {
        view->reloadListsWithTagArray(*chosen);
    }
    view->buildSiftButton();
    view->observe();
    view->m_indicatior = MMIndicatorView::initWithFrame(view->bounds());
    view->addSubview(view->m_indicatior);
    view->m_indicatior->show();
    auto& settings = kit::AppContext::current().settings();
    // The stored home filter choice starts from 0 with each new home page.
    settings.setInteger(SiftView::HomeSetting, 0);
    settings.synchronize();
    return view;
}

FirstView::FirstView(const Rect& frame)
    : View(frame), m_searchTag(fixedTag(SearchTagId, "搜索")), m_fooTag(fixedTag(FootprintsTagId, "足迹")) {
    setBackgroundColor(Color::white());
    setClipsToBounds(true);
}

FirstView::~FirstView() {
    for (auto& [tag, request] : m_requests) {
        request->cancelRequest();
    }
}

int64_t FirstView::listStyle() const {
    return ListStyleSet::currentStyle();
}

void FirstView::buildBars() {
    double w = bounds().width();
    double h = bounds().height();
    m_titleView = MMTopNavBar::initWithFrame({0, 0, w, TopBarHeight});
    m_titleView->setDelegate(std::weak_ptr<MMTopNavBarDelegate>(sharedSelf<FirstView>()));
    addSubview(m_titleView);
    m_contentView = std::make_shared<View>(Rect{0, TopBarHeight, w, h - TopBarHeight});
    m_contentView->setBackgroundColor(Color::clear());
    m_contentView->setClipsToBounds(true);
    m_contentView->setAutoresizingMask(Autoresizing::FlexibleHeight);
    addSubview(m_contentView);
    m_topScrollView = FirstTopScrollView::initWithFrame({0, 0, w, FirstTopScrollView::StripHeight});
    m_topScrollView->setMyDelegate(std::weak_ptr<FirstTopScrollDelegate>(sharedSelf<FirstView>()));
    m_contentView->addSubview(m_topScrollView);
    // On a page of 320 by 568 points the content view is 524 high, and the pager gets the 488 left
    // below the 36-point strip.
    double pagerTop = FirstTopScrollView::StripHeight;
    m_scrollView = TabStripScrolling::pagesWithFrame({0, pagerTop, w, m_contentView->bounds().height() - pagerTop});
    m_scrollView->setDelegate(std::weak_ptr<ScrollViewDelegate>(sharedSelf<FirstView>()));
    // The pager goes beneath the strip, and openEditor puts the editor directly above the pager,
    // so the editor slides in under the strip and the "more" button stays in reach.
    m_contentView->insertSubviewBelow(m_scrollView, m_topScrollView);
}

void FirstView::buildSiftButton() {
    ImagePtr image = bundlePicture("sift_default.png");
    // Without the picture the button still gets a size, 44 by 44, to be placed and tapped.
    Size size = image ? image->size() : Size{44, 44};
    m_siftBtn = Button::make(ButtonType::Custom, {bounds().width() - size.width - 10,
                                                  bounds().height() - size.height - 20, size.width, size.height});
    m_siftBtn->setImage(image, ControlState::Normal);
    std::weak_ptr<FirstView> weak = weakSelf<FirstView>();
    m_siftBtn->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock()) {
            self->siftAction();
        }
    });
    addSubview(m_siftBtn);
}

void FirstView::observe() {
    auto& center = kit::AppContext::current().notifications();
    std::weak_ptr<FirstView> weak = weakSelf<FirstView>();
    // Handlers are plain functions that capture nothing. The weak reference is locked in this one
    // place, so a notification that arrives after the page is gone does nothing.
    auto on = [&](const char* name, void (*handle)(FirstView&, const kit::Notification&)) {
        return center.addObserver(name, [weak, handle](const kit::Notification& notification) {
            if (auto self = weak.lock()) {
                handle(*self, notification);
            }
        });
    };
    m_observers[0] = on("GetData", [](FirstView& self, const kit::Notification&) { self.toGetData(); });
    m_observers[1] =
        on("removeIndicatorView", [](FirstView& self, const kit::Notification&) { self.removeIndicator(); });
    m_observers[2] = on(MMTopNavBar::SetUserConfigNotification, [](FirstView& self, const kit::Notification&) {
        // The timer is stopped before reloadListTimer points it at the current list again.
        MMTimer::sharedTimer()->timerInvalidate();
        self.reloadListTimer();
    });
    m_observers[3] = on("StareImageView", [](FirstView& self, const kit::Notification& notification) {
        if (const auto* picture = notification.objectAs<std::shared_ptr<ImageView>>()) {
            self.flyIn(*picture);
        }
    });
    m_observers[4] = on("abcdefg", [](FirstView& self, const kit::Notification&) {
        // Goes one tab to the left, from slot 3 to slot 2; at slot 0 there is nowhere to go.
        if (self.m_curIndex > 0) {
            self.didSelectNameButtonIndex(self.m_curIndex - 1);
        }
    });
    m_observers[5] = on("reloadCollectionView", [](FirstView& self, const kit::Notification& notification) {
        const auto* object = notification.objectAs<std::string>();
        if (object && *object == "mineView_records" && self.m_searchView) {
            self.m_searchView->updateSearchRecords();
        }
    });
}

// Several paths end the loading display, so a second call has to do nothing.
void FirstView::removeIndicator() {
    if (m_indicatior) {
        m_indicatior->stopAnimating();
        m_indicatior.reset();
    }
}

std::shared_ptr<FirstListView> FirstView::makeList(const std::shared_ptr<TagModel>& tag, const Rect& frame) {
    if (tag->tag_id == FootprintsTagId) {
        return BrowseCacheView::initWithFrame(frame, tag);
    }
    if (tag->tag_id == RecommendTagId) {
        return RecommendListView::initWithFrame(frame, tag);
    }
    if (tag->tag_id == HotTagId) {
        return HotListView::initWithFrame(frame, tag);
    }
    if (tag->tag_id == RemindTagId) {
        return RemindListView::initWithFrame(frame, tag);
    }
    return FeaturelistView::initWithFrame(frame, tag);
}

// Made once and held in m_searchView, so it outlives rebuilds of the slot array. Missing records
// or search words become empty lists.
std::shared_ptr<HotSearchView> FirstView::searchBlock() {
    if (!m_searchView) {
        m_searchView = HotSearchView::initWithFrame(m_scrollView->bounds());
        m_searchView->setControllerType(2);
        m_searchView->setShowBgImage(true);
        m_searchView->setRecordsArray(FootprintsModel::getFpModelsArray().value_or(FootprintsModel::List{}));
        m_searchView->setSearchArray(getSearchArray().value_or(kit::Value::array()));
    }
    return m_searchView;
}

void FirstView::reloadListsWithTagArray(const Tags& given) {
    // An empty list changes nothing: the present tabs stay, and the time stamp below is not
    // renewed.
    if (given.empty()) {
        return;
    }
    const Tags tabs = cappedTabs(given);
    auto& settings = kit::AppContext::current().settings();
    double now = kit::AppContext::current().now();
    double last = settings.doubleForKey("lastCloseTime");
    settings.setDouble("lastCloseTime", now);
    settings.synchronize();
    // After a long enough gap since the last stamp the old lists are thrown away and start afresh.
    // Within the gap they stay in m_subViewArray, where placeSlots finds them and keeps their
    // goods.
    if (now - last > RebuildSeconds) {
        for (const auto& slot : m_subViewArray) {
            slot->removeFromSuperview();
        }
        m_subViewArray.clear();
        m_curIndex = 0;
    }
    placeSlots(tabs, true);
    m_topScrollView->setTagsArray(tabs);
    m_topScrollView->initWithNameButtons();
    m_topScrollView->resetWithNewSelID(m_curIndex, false);
    // Puts the pager on slot 1, the first list, whichever slot was current before. The call below
    // turns this offset into index 1, loads that list and moves the strip's mark from m_curIndex
    // to it.
    m_scrollView->setContentOffset({m_scrollView->bounds().width(), 0});
    // An offset that did not change tells nobody: the slot follows the offset all the same.
    scrollViewDidScroll(*m_scrollView);
}

FirstView::Tags FirstView::cappedTabs(const Tags& tabs) {
    if (tabs.size() <= MaxTabs) {
        return tabs;
    }
    // The footprints tab keeps its place at the end.
    Tags capped(tabs.begin(), tabs.begin() + (MaxTabs - 1));
    capped.push_back(tabs.back());
    return capped;
}

// Replaces the pager's slots by one per tab. The first tab gets no list, as slot 0 is the search
// block. A list whose channel is among the new tabs is moved to its new place instead of being
// made again.
void FirstView::placeSlots(const Tags& tabs, bool footprintsLast) {
    double w = m_scrollView->bounds().width();
    double h = m_scrollView->bounds().height();
    std::weak_ptr<FirstListDelegate> self = std::weak_ptr<FirstListDelegate>(sharedSelf<FirstView>());
    std::vector<std::shared_ptr<View>> slots;
    for (size_t l = 1; l < tabs.size(); ++l) {
        Rect frame{double(l) * w, m_scrollView->bounds().minY(), w, h};
        // The search starts behind the search block. The min keeps the start inside an array that
        // is still empty, where begin() + 1 would lie past the end.
        auto found = std::find_if(m_subViewArray.begin() + std::min<size_t>(1, m_subViewArray.size()),
                                  m_subViewArray.end(), [&](const auto& slot) {
                                      auto list = std::dynamic_pointer_cast<FirstListView>(slot);
                                      return list && list->tagModel()->tag_id == tabs[l]->tag_id;
                                  });
        std::shared_ptr<FirstListView> list;
        if (found != m_subViewArray.end()) {
            list = std::static_pointer_cast<FirstListView>(*found);
            // A list that is reused leaves the old array, so what remains after the loop is what
            // no tab claimed. It also means that two tabs with one id cannot share a list.
            m_subViewArray.erase(found);
            list->setFrame(frame);
        } else {
            // The last slot of the server's tabs is always the footprints list.
            list = makeList(footprintsLast && l == tabs.size() - 1 ? m_fooTag : tabs[l], frame);
            list->setEntrance("首页");
            list->setAutoresizingMask(Autoresizing::FlexibleHeight);
            list->setDelegate(self);
        }
        // Set on reused lists too, since their position may have changed; entrance, delegate and
        // resizing were set when the list was made.
        list->setIndex(int64_t(l));
        slots.push_back(list);
    }
    slots.insert(slots.begin(), searchBlock());
    // The old array still holds the search block at this point, so it is taken off here as well
    // and comes back with the loop below. Adding before removing would lose it.
    for (const auto& gone : m_subViewArray) {
        gone->removeFromSuperview();
    }
    m_subViewArray = slots;
    for (const auto& slot : m_subViewArray) {
        m_scrollView->addSubview(slot);
    }
    // One point lower than the pager, so the content gives no room to scroll up or down.
    m_scrollView->setContentSize({w * double(m_subViewArray.size()), h - 1});
}

// Takes over the editor's result: tabs are the chosen channels in their new order, left the ones
// not chosen. It rebuilds the slots, stores both lists, refills the strip and selects a tab. It
// does not close the editor; its callers do that.
void FirstView::endEdiTags(const Tags& tabs, const Tags& left) {
    // A single tab would be the search block alone, so with fewer than two the slots stay as they
    // are.
    if (tabs.size() >= 2) {
        placeSlots(tabs, false);
    }
    auto channels = ChannelManager::sharedManager();
    channels->keyedArchiverMarkedTags(tabs);
    if (m_curIndex == 0) {
        didSelectNameButtonIndex(0);
        indexFirstLoad();
    }
    auto& settings = kit::AppContext::current().settings();
    kit::Value blacklist = kit::Value::object();
    for (const auto& tag : left) {
        // Channels left out with a non-zero isTop are noted by id: one with id 12 becomes the
        // entry "12": true. The object is built anew each time, so a channel chosen again drops
        // out.
        if (tag->isTop != 0) {
            blacklist[std::to_string(tag->tag_id)] = true;
        }
    }
    settings.setObject("Blacklist", blacklist);
    settings.synchronize();
    channels->keyedArchiverUnmarkedTags(left);
    m_topScrollView->setTagsArray(tabs);
    m_topScrollView->initWithNameButtons();
    // Finds the channel that was selected when the editor opened, by the id the strip stored then.
    // If it moved from position 3 to 5, index becomes 5; if it is no longer chosen, index stays at
    // m_curIndex.
    int64_t selectedTag = settings.integerForKey(FirstTopScrollView::SelectTagSetting);
    int64_t index = m_curIndex;
    for (size_t k = 0; k < tabs.size(); ++k) {
        if (tabs[k]->tag_id == selectedTag) {
            index = int64_t(k);
        }
    }
    m_topScrollView->resetWithNewSelID(index, false);
    didSelectNameButtonIndex(index);
    if (MMUserInfoManager::sharedPaser()->userIsLogin()) {
        requestChosenTags(tabs);
    }
    // topScrollEdit sent the filter button to the back when the editor opened; this undoes it.
    bringSubviewToFront(m_siftBtn);
}

// Slot 0 holds the search block, which is not a FirstListView, so valid slots start at 1. listAt
// and currentList return null for it, and their callers have to check.
bool FirstView::isValidSlot(int64_t index) const {
    return index >= 1 && index < int64_t(m_subViewArray.size());
}

std::shared_ptr<FirstListView> FirstView::listAt(int64_t index) const {
    return isValidSlot(index) ? std::dynamic_pointer_cast<FirstListView>(m_subViewArray[size_t(index)]) : nullptr;
}

std::shared_ptr<FirstListView> FirstView::currentList() const {
    return listAt(m_curIndex);
}

// Brings the page in line with m_curIndex: the current list reloads without force and takes over
// the countdown, and the filter button shows or hides to suit its channel. On the search block
// there is no list, so the button is hidden and the timer is left alone.
void FirstView::reloadListTimer() {
    if (m_curIndex < 1 && m_siftBtn) {
        m_siftBtn->setHidden(true);
    }
    if (auto list = currentList()) {
        list->tableViewReloadDataForce(false);
        list->setTimer();
        if (m_siftBtn) {
            m_siftBtn->setHidden(hidesSiftButton(list->tagModel()->tag_id));
        }
    }
    removeIndicator();
}

void FirstView::firstGetData(bool toTop) {
    if (auto list = currentList(); list && toTop) {
        list->scrollToTop();
    }
}

// Passing m_curIndex itself leads to the same-tab branch of didSelectNameButtonIndex, so the
// current list goes to its top.
void FirstView::indexFirstLoad() {
    if (!m_subViewArray.empty() && isValidSlot(m_curIndex)) {
        didSelectNameButtonIndex(m_curIndex);
    }
}

void FirstView::slotChanged(int64_t index) {
    // Has to be set before reloadListTimer, which finds its list through m_curIndex.
    m_curIndex = index;
    reloadListTimer();
    kit::ImageLoader::shared()->clearMemory();
}

void FirstView::scrollViewDidScroll(ScrollView& scrollView) {
    double width = scrollView.bounds().width();
    if (width <= 0) {
        return;
    }
    // The page under the middle of the pager counts as current. With pages 320 wide, offset 159
    // gives floor(319 / 320) = 0 and offset 160 gives 1, so the tab changes halfway through a
    // swipe.
    auto index = int64_t(std::floor((width / 2 + scrollView.contentOffset().x) / width));
    if (index == m_curIndex) {
        return;
    }
    // Slots 0 and 2 are the neighbours of slot 1, where reloadListsWithTagArray puts the pager.
    if (index == 0 && !s_scrolledRight) {
        s_scrolledRight = true;
        kit::AnalyticsClient::shared()->event("scroll_right");
    } else if (index == 2 && !s_scrolledLeft) {
        s_scrolledLeft = true;
        kit::AnalyticsClient::shared()->event("scroll_left");
    }
    slotChanged(index);
    m_topScrollView->resetWithNewSelID(index, true);
}

void FirstView::scrollViewWillBeginDragging(ScrollView&) {
    Utils::shareUtils()->hideTipeAnimated(true);
    if (m_siftView && !m_siftView->isHidden()) {
        // A drag removes the filter panel at once, without the fade that siftViewHide uses.
        m_siftView->setHidden(true);
        m_siftView->setAlpha(0);
    }
}

void FirstView::didSelectNameButtonIndex(int64_t index) {
    Utils::shareUtils()->hideTipeAnimated(true);
    double width = m_scrollView->bounds().width();
    // For the search block only the scrolling starts here. m_curIndex follows in
    // scrollViewDidScroll once the pager has passed the middle of the page.
    if (index == 0) {
        m_scrollView->setContentOffset({0, 0}, true);
        return;
    }
    siftViewHide();
    if (index != m_curIndex) {
        // The index changes before the scrolling starts, so the arrival at that page is no change
        // for scrollViewDidScroll. A tap on the tab already current scrolls its list to the top
        // instead.
        slotChanged(index);
        m_scrollView->setContentOffset({double(index) * width, 0}, true);
    } else if (auto list = currentList()) {
        list->scrollToTop();
    }
}

void FirstView::gotoChaojijia() {
    m_curIndex = 0;
    m_topScrollView->resetWithNewSelID(0, false);
    didSelectNameButtonIndex(0);
}

void FirstView::clickTitleScrollToTopAction() {
    if (auto list = currentList()) {
        list->scrollToTop();
    }
}

void FirstView::hideBottomView(bool, ScrollView*, bool) {
    siftViewHide();
}

void FirstView::fadeSiftView(bool show) {
    SiftView::fade(m_siftView, show);
}

// True when no panel was showing, false when this call had to close one. topScrollEdit depends on
// the difference: the first tap on "more" just closes the panel, the next one opens the editor.
bool FirstView::siftViewHide() {
    if (!m_siftView || m_siftView->isHidden()) {
        return true;
    }
    fadeSiftView(false);
    return false;
}

void FirstView::siftAction() {
    if (m_editorOpen) {
        endEdiTag();
    }
    // The panel is built at the first tap and kept. It ends 11 points from the right edge and its
    // bottom lies 10 points below the button's centre; being inserted beneath the button, it
    // leaves the button tappable.
    if (!m_siftView) {
        m_siftView = SiftView::init();
        m_siftView->setIndexPage(1);
        Size size = m_siftView->bounds().size;
        m_siftView->setFrame(
            {bounds().width() - 11 - size.width, m_siftBtn->center().y - size.height + 10, size.width, size.height});
        std::weak_ptr<FirstView> weak = weakSelf<FirstView>();
        m_siftView->setSortingBlock([weak](int64_t value) {
            if (auto self = weak.lock()) {
                self->sortingGoodsList(value);
            }
        });
        insertSubviewBelow(m_siftView, m_siftBtn);
        // A new panel starts hidden, so that the toggle below fades it in on this same tap.
        m_siftView->setHidden(true);
        m_siftView->setAlpha(0);
    }
    fadeSiftView(m_siftView->isHidden());
    m_siftBtn->setAlpha(1);
}

void FirstView::sortingGoodsList(int64_t sortValue) {
    auto feed = std::make_shared<SiftFeedListViewController>();
    // Values 6 and 7 travel as the feed's sex, 1 and 2, with sort type 0; any other value is
    // passed on as the sort type with sex 0. So 7 gives sex 2 and sort 0, while 3 gives sex 0 and
    // sort 3.
    feed->setSex(sortValue == 6 ? 1 : sortValue == 7 ? 2 : 0);
    feed->setSortType(sortValue == 6 || sortValue == 7 ? 0 : sortValue);
    bool more = true;
    if (auto list = currentList()) {
        feed->setTagModel(list->tagModel());
        more = !list->tagModel()->is_business;
    }
    feed->setMoreRadioCat(more);
    fadeSiftView(false);
    NavUniPush::push(feed);
}

// With the editor open the press does no more than close it, and the result is false. Otherwise
// the lists in all slots are restyled, not just the visible one, so that a later swipe does not
// meet the old style.
bool FirstView::navRfreshListStyleAction() {
    Utils::shareUtils()->hideTipeAnimated(true);
    if (m_editorOpen) {
        endEdiTag();
        return false;
    }
    if (m_subViewArray.size() < 2) {
        return true;
    }
    for (int64_t index = 1; index < int64_t(m_subViewArray.size()); ++index) {
        auto list = listAt(index);
        if (!list) {
            continue;
        }
        if (auto recommend = std::dynamic_pointer_cast<RecommendListView>(list)) {
            // The recommend list goes down to its goods first, so that the new style shows on them.
            std::weak_ptr<RecommendListView> weak = recommend;
            kit::AppContext::current().loop().schedule(ScrollToGoodsDelay, [weak] {
                if (auto later = weak.lock()) {
                    later->scrollToGoods();
                }
            });
        }
        list->toRefreshShowStyleAnimation(true);
    }
    return true;
}

// Restyles the lists for a change the top bar did not ask for, hence the flag false and the new
// picture on the bar's button. The timer is stopped while the lists change, and reloadListTimer
// starts it for the current one.
void FirstView::toRefreshFlvStyle() {
    Utils::shareUtils()->hideTipeAnimated(false);
    m_titleView->rightButton()->setImage(ListStyleSet::styleBtnImageWithCellStyle(ListStyleSet::currentStyle()),
                                         ControlState::Normal);
    MMTimer::sharedTimer()->timerInvalidate();
    for (int64_t index = 1; index < int64_t(m_subViewArray.size()); ++index) {
        if (auto list = listAt(index)) {
            list->toRefreshShowStyleAnimation(false);
        }
    }
    reloadListTimer();
}

bool FirstView::topScrollEdit(bool open) {
    if (open) {
        if (!siftViewHide()) {
            return false;
        }
        sendSubviewToBack(m_siftBtn);
        openEditor();
        return true;
    }
    // The choices have to be read and stored before the slide, whose end drops m_tagEditView.
    if (m_tagEditView) {
        endEdiTags(m_tagEditView->chosenTags(), m_tagEditView->leftTags());
    }
    slideEditorOut();
    return true;
}

void FirstView::openEditor() {
    if (m_tagEditView) {
        // Still sliding out from the last opening: each opening has an editor of its own.
        m_tagEditView->removeFromSuperview();
    }
    // Kept apart from m_tagEditView because the view lives on until its slide out has ended; this
    // flag tells whether the editor counts as open.
    m_editorOpen = true;
    Rect frame = Screen::current().applicationFrame();
    // Starts a full height above the content view, which clips it out of sight until the animation
    // brings it down.
    auto editor = TagEditView::initWithFrame({0, -frame.height(), frame.width(), frame.height()});
    // The page holds the editor and the editor holds these callbacks, so a strong reference to the
    // page would keep both alive for good.
    std::weak_ptr<FirstView> weak = weakSelf<FirstView>();
    editor->setEndEdit([weak] {
        if (auto self = weak.lock()) {
            self->endEdiTag();
        }
    });
    editor->setSelectTagModelBlock([weak](const std::shared_ptr<TagModel>& tag, bool marked) {
        if (auto self = weak.lock()) {
            self->selectTagModel(tag, marked);
        }
    });
    editor->setStartEdit([weak] {
        if (auto self = weak.lock()) {
            self->m_topScrollView->startEditAction();
        }
    });
    // The window's back closes the editor as the strip's "more" button does, keeping its choices.
    editor->setBackAction([weak] {
        if (auto self = weak.lock(); self && self->m_editorOpen) {
            self->m_topScrollView->moreAction();
        }
    });
    m_contentView->insertSubviewAbove(editor, m_scrollView);
    m_tagEditView = editor;
    if (auto delegate = m_delegate.lock()) {
        delegate->coverBottomBar(true);
    }
    editor->show();
    View::animate(EditorSlideSeconds, [editor, frame] {
        editor->setFrame({0, EditorTop, frame.width(), frame.height()});
    });
}

// Closes the editor without storing anything. The flag falls at once, the view goes when the
// animation ends, and the bottom bar is uncovered even if there is no editor view.
void FirstView::slideEditorOut() {
    m_editorOpen = false;
    if (auto editor = m_tagEditView) {
        std::weak_ptr<FirstView> weak = weakSelf<FirstView>();
        double height = editor->bounds().height();
        View::animate(
            EditorSlideSeconds,
            [editor, height] {
                editor->setFrame({0, -height, editor->bounds().width(), height});
            },
            [weak, weakEditor = std::weak_ptr<TagEditView>(editor)](bool) {
                auto leaving = weakEditor.lock();
                if (!leaving) {
                    return;
                }
                leaving->removeFromSuperview();
                auto self = weak.lock();
                // A new editor may have been opened during the slide; then m_tagEditView is no
                // longer the one leaving and has to stay.
                if (self && self->m_tagEditView == leaving) {
                    self->m_tagEditView.reset();
                }
            });
    }
    if (auto delegate = m_delegate.lock()) {
        delegate->coverBottomBar(false);
    }
}

void FirstView::topScrollIsEdit(bool isEdit) {
    if (m_tagEditView) {
        m_tagEditView->tagIsEdit(isEdit);
    }
}

// Closes the editor and drops its choices, unlike endEdiTags, which stores them. It also resets
// the strip, which did not start this closing and would otherwise go on showing its title row.
void FirstView::endEdiTag() {
    slideEditorOut();
    if (m_topScrollView) {
        m_topScrollView->endEditAction();
    }
    if (m_siftBtn) {
        bringSubviewToFront(m_siftBtn);
    }
}

void FirstView::selectTagModel(const std::shared_ptr<TagModel>& tag, bool) {
    if (!m_tagEditView || !tag) {
        return;
    }
    // Storing comes first because it puts the new order on the strip, and the position of the
    // tapped channel is looked up there. It also selects the channel stored at the opening, which
    // the code below replaces by the tapped one.
    endEdiTags(m_tagEditView->chosenTags(), m_tagEditView->leftTags());
    const auto& tabs = m_topScrollView->tagsArray();
    auto found = std::find_if(tabs.begin(), tabs.end(), [&](const auto& tab) { return tab->tag_id == tag->tag_id; });
    if (found != tabs.end()) {
        auto index = int64_t(found - tabs.begin());
        // Index and offset are set together and without animation, so the page is already in place
        // when the editor slides away. didSelectNameButtonIndex then sees a list tab as current
        // and scrolls its list to the top.
        m_curIndex = index;
        Utils::shareUtils()->hideTipeAnimated(true);
        m_scrollView->setContentOffset({double(index) * m_scrollView->bounds().width(), 0});
        reloadListTimer();
        m_topScrollView->resetWithNewSelID(index, false);
        didSelectNameButtonIndex(index);
    }
    endEdiTag();
}

// While the editor is open the bar's left and right buttons both close it without storing its
// choices; only a further tap opens their own screens.
void FirstView::navLeftButtonAction() {
    Utils::shareUtils()->hideTipeAnimated(true);
    if (m_editorOpen) {
        endEdiTag();
    } else {
        NavUniPush::push(SortViewController::init());
    }
}

void FirstView::navRightButtonAction() {
    Utils::shareUtils()->hideTipeAnimated(true);
    if (m_editorOpen) {
        endEdiTag();
    } else {
        NavUniPush::push(MineViewController::init());
    }
}

void FirstView::flyIn(const std::shared_ptr<View>& picture) {
    auto app = AppDelegate::current();
    auto image = std::dynamic_pointer_cast<ImageView>(picture);
    // Flies only while the home page is alone on the navigation stack; with a second screen above
    // it, the button it flies to is covered.
    if (!app || !image || !app->nav() || app->nav()->viewControllers().size() >= 2 || !app->window()) {
        return;
    }
    auto window = app->window();
    // Both rectangles are converted to window coordinates, since the copy flies in the window and
    // the two views sit in different parents.
    Rect from = image->convertRectTo(image->bounds(), window.get());
    Rect to = m_titleView->rightButton()->convertRectTo(m_titleView->rightButton()->bounds(), window.get());
    auto flying = std::make_shared<ImageView>(from);
    flying->setImage(image->image());
    window->addSubview(flying);
    m_animaitionImgArray.push_back(flying);
    // The copy ends at half the button's width: from 200 points to a 44-point button the scale is
    // 0.11, which makes 22 points. A picture without width keeps scale 1, which avoids dividing by
    // zero.
    double scale = from.width() > 0 ? to.width() / from.width() * 0.5 : 1;
    std::weak_ptr<FirstView> weak = weakSelf<FirstView>();
    View::animate(
        0.5, 0, AnimationOptions{},
        [flying, to, scale] {
            flying->setCenter({to.midX(), to.midY()});
            flying->setTransform(AffineTransform::rotation(4 * M_PI).concat(AffineTransform::scale(scale, scale)));
        },
        [weak](bool) {
            auto self = weak.lock();
            if (!self || self->m_animaitionImgArray.empty()) {
                return;
            }
            // Each flight lasts the same 0.5 seconds, so the one that ends is the oldest and
            // stands at the front of the array.
            auto first = self->m_animaitionImgArray.front();
            first->setHidden(true);
            first->removeFromSuperview();
            self->m_animaitionImgArray.erase(self->m_animaitionImgArray.begin());
        });
}
