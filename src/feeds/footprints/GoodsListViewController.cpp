/*
 * Turns an entry's tags into a tab strip over a sideways pager with one goods page per tag.
 * viewDidLoad builds the views and sends the tag request; the reply passes through handleTagList
 * to reloadLists, which makes the pages in the order of m_tagsArray, so that one index addresses
 * the tag, the page and the pager's offset. m_curIndex holds that index. A tap on the strip and a
 * swipe of the pager both set it before they call the inherited reloadListViews, and shownPage
 * reads it.
 */
#include "GoodsListViewController.h"

#include "SiftDefListView.h"

#include "feeds/SiftFeedListViewController.h"
#include "feeds/query/FeedTagListRequest.h"
#include "feeds/sift/SiftView.h"
#include "goods/NavUniPush.h"
#include "net/MMHTTPRequest.h"
#include "net/state/StatUtils.h"
#include "store/FootprintsModel.h"
#include "store/TagModel.h"
#include "store/UserBrowseCache.h"
#include "widgets/BundlePicture.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/UIButton_Utils.h"
#include "widgets/UILabel_Utils.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/net/ImageLoader.h"
#include "kit/net/UrlCache.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"

#include <nlohmann/json.hpp>

using namespace kit::ui;

void GoodsListViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    buildBackButton();
    if (m_fpModel) {
        setTitle(m_fpModel->fpName);
    }
    m_subViewArray.clear();
    m_tagsArray.clear();
    m_topScrollView = TopScrollView::initWithFrame({0, 0, view()->bounds().width(), TopScrollView::StripHeight});
    m_topScrollView->setMyDelegate(std::weak_ptr<TopScrollDelegate>(sharedSelf<GoodsListViewController>()));
    view()->addSubview(m_topScrollView);
    // Needs the strip already in the view: the pager takes its top from the strip's frame and is
    // inserted below it.
    buildPager();
    getTagListByType();
    buildSift();
    // Added last so that it lies over the views built before it; the pages that arrive later go
    // into the pager, which stays underneath.
    buildIndicator();
    if (m_fpModel) {
        UserBrowseCache::shareUserBrowseCache()->addFootprints(m_fpModel);
    }
}

void GoodsListViewController::buildBackButton() {
    auto back = UIButton_Utils::navLeftBackBtnWithFrame({0, 0, 40, 30});
    back->setBackgroundColor(Color::clear());
    back->setImageEdgeInsets({0, 1, 0, 26});
    // The screen holds the button through its navigation item, so a strong capture here would be a
    // cycle and neither would ever be freed.
    std::weak_ptr<GoodsListViewController> weak = weakSelf<GoodsListViewController>();
    UIButton_Utils::addTarget(*back, [weak](Control&) {
        if (auto screen = weak.lock()) {
            screen->navLeftButtonAction();
        }
    });
    navigationItem().setLeftBarButtonItem(BarButtonItem::withCustomView(back));
}

void GoodsListViewController::buildPager() {
    // The pager gets what the strip leaves: under a strip that ends at 40 in a view 600 high it
    // starts at 40 and is 560 high.
    double top = m_topScrollView->frame().maxY();
    Rect bounds = view()->bounds();
    m_scrollView = makeTabPager({0, top, bounds.width(), bounds.height() - top}, sharedSelf<GoodsListViewController>());
    view()->insertSubviewBelow(m_scrollView, m_topScrollView);
}

void GoodsListViewController::buildIndicator() {
    m_indicator = MMIndicatorView::initWithFrame(view()->bounds());
    view()->addSubview(m_indicator);
    m_indicator->show();
    if (Utils::getNightModeStatus()) {
        // Hung on the indicator and not on the screen's view, so the dimming picture goes when the
        // indicator is taken away.
        m_indicator->addSubview(Utils::nightModeImageViewWithFrame(view()->bounds()));
    }
}

void GoodsListViewController::getTagListByType() {
    // The request takes the entry by reference, so a screen without one sends a fresh model
    // instead of dereferencing null.
    auto entry = m_fpModel ? m_fpModel : FootprintsModel::initFootprintsModel();
    auto request = FeedTagListRequest::request(*entry, sharedSelf<GoodsListViewController>());
    request->startRequest();
}

void GoodsListViewController::requestDidFinishLoading(MMHTTPRequest& request) {
    // The server's "errno" is not looked at: a list of tags is the answer.
    if (auto reply = Utils::jsonFromData(request.responseData())) {
        handleTagList(*reply);
    }
    // Runs for an unreadable body too, so the indicator does not stay up when there is no list to
    // show.
    removeIndicator();
}

void GoodsListViewController::requestDidFailWithError(MMHTTPRequest&, const kit::HttpError&) {
    Utils::shareUtils()->showTipBarViewWithTip(WeakNetworkTip, TipOriginY);
    removeIndicator();
}

void GoodsListViewController::handleTagList(const kit::Value& reply) {
    // A reply without a tag list gives no value, and the tabs are then left as they are.
    if (auto tags = FeedTagListRequest::tagsFromReply(reply)) {
        m_tagsArray = std::move(*tags);
        reloadLists();
    }
}

void GoodsListViewController::reloadLists() {
    if (m_tagsArray.empty()) {
        return;
    }
    // The pager holds the pages as subviews as well, so clearing the array alone would leave the
    // old ones on screen under the new.
    for (const auto& page : m_subViewArray) {
        page->removeFromSuperview();
    }
    m_subViewArray.clear();
    Rect pager = m_scrollView->bounds();
    m_curIndex = 0;
    auto self = sharedSelf<GoodsListViewController>();
    for (size_t i = 0; i < m_tagsArray.size(); ++i) {
        // Pages lie side by side, each as wide as the pager: with a pager 320 wide, page 0 starts
        // at x = 0 and page 2 at x = 640.
        auto page = SiftDefListView::initWithFrame(
            {double(i) * pager.width(), pager.y(), pager.width(), pager.height()}, m_tagsArray[i]);
        page->setAutoresizingMask(Autoresizing::FlexibleHeight);
        page->setAutoresizesSubviews(true);
        page->setFpModel(m_fpModel);
        page->setEntrance(m_entrance);
        page->setDelegate(std::weak_ptr<SiftDefListViewDelegate>(self));
        m_scrollView->addSubview(page);
        m_subViewArray.push_back(page);
        page->setIndex(int64_t(i));
        // The other tabs load when they are first shown.
        if (i == 0) {
            // Comes after the entry, entrance, delegate and index have been set, so the first load
            // finds the page complete.
            page->tableViewReloadDataForce(false);
        }
    }
    // Five tags at a width of 320 give 1600, which lets the pager scroll as far as the last page's
    // offset of 1280.
    m_scrollView->setContentSize({pager.width() * double(m_tagsArray.size()), pager.height()});
    m_topScrollView->setTagsArray(m_tagsArray);
    m_topScrollView->initWithNameButtons();
    // Selects the same tab that m_curIndex was reset to above, so the strip and shownPage agree
    // from the start.
    m_topScrollView->resetWithNewSelID(0, false);
    reloadTimer();
}

std::shared_ptr<SiftDefListView> GoodsListViewController::shownPage() const {
    // Null until the tags have arrived, so callers test the result. The check against 0 comes
    // first, which keeps a negative index from being cast to a huge size_t.
    return m_curIndex >= 0 && m_curIndex < int64_t(m_subViewArray.size()) ? m_subViewArray[size_t(m_curIndex)]
                                                                          : nullptr;
}

void GoodsListViewController::didSelectNameButtonIndex(int64_t index) {
    Utils::shareUtils()->hideTipeAnimated(true);
    // A second tap on the open tab only scrolls its page to the top; nothing slides and nothing is
    // loaded.
    if (index == m_curIndex) {
        if (auto page = shownPage()) {
            page->scrollToTop();
        }
        return;
    }
    // Set before the slide, so shownPage already means the new tab while the pager moves, and a
    // later scroll end at this offset finds no change.
    m_curIndex = index;
    reloadTimer();
    std::weak_ptr<GoodsListViewController> weak = weakSelf<GoodsListViewController>();
    double width = m_scrollView->bounds().width();
    View::animate(
        PageSlideSeconds,
        [this, index, width] {
            m_scrollView->setContentOffset({double(index) * width, 0});
        },
        [weak](bool) {
            // The page loads only after the slide of PageSlideSeconds, and the screen may have
            // been closed by then, hence the weak pointer.
            if (auto screen = weak.lock()) {
                screen->reloadListViews();
            }
        });
}

void GoodsListViewController::scrollViewWillBeginDragging(ScrollView&) {
    Utils::shareUtils()->hideTipeAnimated(true);
    // Without a fade, so the pop-up is gone before the pager starts to move under the finger.
    m_sift.hideNow();
}

void GoodsListViewController::scrollViewDidEndDecelerating(ScrollView& scrollView) {
    double width = scrollView.bounds().width();
    // Guards the division below while the pager has no size.
    if (width <= 0) {
        return;
    }
    // The page at rest follows from the offset: 640 / 320 = 2.
    auto index = int64_t(scrollView.contentOffset().x / width);
    // A drag that falls back to the same page must not select or load it again.
    if (index != m_curIndex) {
        m_curIndex = index;
        m_topScrollView->resetWithNewSelID(index, true);
        reloadListViews();
    }
}

bool GoodsListViewController::siftViewHide() {
    return m_sift.hideIfShown();
}

void GoodsListViewController::sortingGoodsList(int64_t sortValue) {
    NavUniPush::push(sortedFeedOfShownTab(sortValue));
}

void GoodsListViewController::sorTypeBlock(int64_t sortType) {
    m_sorType = sortType;
    for (const auto& page : m_subViewArray) {
        page->setSorType(sortType);
    }
    // Does nothing while there are no pages, since shownPage is then null.
    if (auto page = shownPage()) {
        page->resortList();
    }
}

// Swaps the tabs for the empty state. The strip, pager and sort button only leave their
// superviews; the members still hold them, so later calls through those pointers stay valid.
void GoodsListViewController::hasNotGoods() {
    m_scrollView->removeFromSuperview();
    m_topScrollView->removeFromSuperview();
    m_sift.siftBtn()->removeFromSuperview();
    double width = view()->bounds().width();
    double height = view()->bounds().height();
    ImagePtr picture = bundlePicture("alert_small_knave_4.png");
    // If the picture is not found the size is zero, and the text below still gets a usable place.
    Size size = picture ? picture->size() : Size{0, 0};
    m_emptyImage = std::make_shared<ImageView>(Rect{0, 0, size.width, size.height});
    m_emptyImage->setImage(picture);
    m_emptyImage->setContentMode(ContentMode::ScaleAspectFit);
    // Places the picture above the middle. In a view 568 high with a picture 100 high the centre
    // is 284 - 100 - 20 = 164, so the picture ends at 214 and the text starts at 244.
    m_emptyImage->setCenter({width / 2, height / 2 - size.height - 20});
    view()->addSubview(m_emptyImage);
    auto label = UILabel_Utils::defLabelWithFrame({0, m_emptyImage->frame().maxY() + 30, width, 60}, Font::system(14));
    // EmptyText has two line breaks and so needs three lines; a text with more lines needs a
    // higher limit.
    label->setNumberOfLines(3);
    label->setTextColor(Color::fromRGB(162, 162, 162));
    label->setTextAlignment(TextAlignment::Center);
    label->setText(EmptyText);
    view()->addSubview(label);
    if (Utils::getNightModeStatus()) {
        // Added after the picture and the text so that it dims them too.
        view()->addSubview(Utils::nightModeImageViewWithFrame(view()->bounds()));
    }
}
