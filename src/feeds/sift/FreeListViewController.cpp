/*
 * Shows a paged list of goods for one tag, FreeTagId, with a sort pop-up opened from a button
 * supplied from outside. GoodsFeedPager holds the query and reports pages to goodsFeedDidLoadPage,
 * and the collection view then asks this class for cells and sizes. Choosing a sort order rewrites
 * the pager's query and restarts it. The cell style and sort type are set before the list and the
 * pager are built, as both are read during that construction.
 */
#include "FreeListViewController.h"

#include "GoodsCell.h"
#include "GoodsListChanges.h"
#include "GoodsRowClass.h"
#include "ListStyleSet.h"
#include "NavUniPush.h"
#include "feeds/query/GoodsFeedListing.h"
#include "feeds/search/SearchListCells.h"
#include "feeds/sift/SiftView.h"
#include "store/FootprintsModel.h"
#include "store/GoodsModel.h"
#include "store/TagModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/DreloFooterView.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/MMTimer.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/net/ImageLoader.h"
#include "kit/net/UrlCache.h"

using namespace kit::ui;

FreeListViewController::~FreeListViewController() {
    // The tip belongs to the shared Utils object and would otherwise stay up after this screen is
    // destroyed.
    Utils::shareUtils()->hideTipeAnimated(false);
}

void FreeListViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle(nameOfEntry());
    auto& settings = kit::AppContext::current().settings();
    // The sort pop-up's remembered choice of the other lists starts afresh with this list.
    settings.setInteger(SiftView::ListSetting, 0);
    settings.synchronize();
    // Read once and kept, so the collection view, the cells and the row heights all work from the
    // same style.
    m_curCellModel = ListStyleSet::currentStyle();
    m_sorType = GoodsFeedQuery::SortDefault;
    observeNotifications();
    buildList();
    makePager();
    // The request needs the pager, and the pages it brings need the collection view, so both are
    // built first.
    requestGoods();
    m_indicatior = MMIndicatorView::initWithFrame(view()->bounds());
    view()->addSubview(m_indicatior);
    m_indicatior->show();
    if (Utils::getNightModeStatus()) {
        m_collectionView->setBackgroundColor(Color::fromRGB(32, 32, 32));
    }
    // Handles a button set before the view was loaded; setSiftBtn attaches one that comes later. A
    // button that already has a superview stays where it is.
    if (m_siftBtn && !m_siftBtn->superview()) {
        view()->addSubview(m_siftBtn);
    }
}

void FreeListViewController::observeNotifications() {
    std::weak_ptr<FreeListViewController> weak = weakSelf<FreeListViewController>();
    m_collectObserver = kit::AppContext::current().notifications().addObserver(
        GoodsCell::CollectChangeNotification, [weak](const kit::Notification& note) {
            if (auto screen = weak.lock()) {
                screen->reGetDataWithCollectChange(note);
            }
        });
}

void FreeListViewController::buildList() {
    m_collectionView = ListStyleSet::collectionViewWithCellStyle(m_curCellModel, sharedSelf<FreeListViewController>(),
                                                                 view()->bounds());
    SearchListCells::registerCells(*m_collectionView);
    view()->addSubview(m_collectionView);
    m_footer = DreloFooterView::initWithScrollView(m_collectionView);
    // The footer is owned by this screen, so it is given a weak delegate; a strong one would keep
    // both alive. The pager's delegate is weak for the same reason.
    m_footer->setDelegate(std::weak_ptr<DreloBaseViewDelegate>(sharedSelf<FreeListViewController>()));
}

void FreeListViewController::makePager() {
    m_pager = GoodsFeedPager::make(std::weak_ptr<GoodsFeedPagerDelegate>(sharedSelf<FreeListViewController>()));
    m_pager->setForm(&GoodsFeedQuery::defListPairs);
    m_pager->setHidesTipBeforeRequest(false);
    // This refers to the pager's own query, so what is set here lasts for later requests. A change
    // of order rewrites only the sort type and leaves tag, model and shop as they are.
    GoodsFeedQuery& query = m_pager->query();
    query.tagId = FreeTagId;
    query.fpModel = m_fpModel;
    query.shop = Utils::configParameter();
    query.sortType = m_sorType;
}

// Takes a button or null. The pop-up reads the button's position when it is first built, so a
// button set after that no longer moves it.
void FreeListViewController::setSiftBtn(std::shared_ptr<Button> button) {
    m_siftBtn = std::move(button);
    if (!m_siftBtn) {
        return;
    }
    std::weak_ptr<FreeListViewController> weak = weakSelf<FreeListViewController>();
    m_siftBtn->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto screen = weak.lock()) {
            screen->siftAction();
        }
    });
    if (isViewLoaded() && !m_siftBtn->superview()) {
        view()->addSubview(m_siftBtn);
    }
}

void FreeListViewController::requestGoods() {
    m_pager->requestGoods();
}

void FreeListViewController::stopRequest() {
    stopFeedRequest();
}

// The page is shown first. The end of the feed then stops further requests, and the indicator is
// hidden only once the list holds goods.
void FreeListViewController::goodsFeedDidLoadPage(const GoodsFeedPage& page) {
    showLoadedPage(page);
    if (page.outcome == GoodsFeedPage::Outcome::End) {
        stopRequest();
    }
    if (!goodsArray().empty()) {
        m_indicatior->hidden();
    }
}

void FreeListViewController::buildSiftView() {
    m_siftView = SiftView::init();
    m_siftView->setIndexPage(2);
    // Its right edge 11 points from the view's, its bottom 10 points below the button's centre;
    // without a button, at the view's lower right corner.
    Rect area = view()->bounds();
    Point anchor = m_siftBtn ? m_siftBtn->center() : Point{area.maxX(), area.maxY() - 10};
    Size size = m_siftView->bounds().size;
    // Only the anchor's y is used. In an area of 320 by 500 without a button, a pop-up of 100 by
    // 200 gets x = 320 - 11 - 100 = 209 and y = 490 + 10 - 200 = 300, so it ends at 500. With a
    // button centred at y 450 it ends at 460.
    m_siftView->setFrame({area.maxX() - 11 - size.width, anchor.y + 10 - size.height, size.width, size.height});
    std::weak_ptr<FreeListViewController> weak = weakSelf<FreeListViewController>();
    m_siftView->setSortingBlock([weak](int64_t sortType) {
        if (auto screen = weak.lock()) {
            screen->sortingGoodsList(sortType);
        }
    });
    // insertSubviewBelow needs a sibling, so it is used only when the button sits directly in this
    // view; the button then stays on top of the pop-up. Otherwise the pop-up is simply added on
    // top.
    if (m_siftBtn && m_siftBtn->superview() == view()) {
        view()->insertSubviewBelow(m_siftView, m_siftBtn);
    } else {
        view()->addSubview(m_siftView);
    }
    // Starts hidden and transparent, so the first siftAction takes the fade-in branch and has an
    // alpha of 0 to rise from.
    m_siftView->setHidden(true);
    m_siftView->setAlpha(0);
}

// Builds the pop-up on first use and from then on toggles it, with the hidden flag telling which
// way to go.
void FreeListViewController::siftAction() {
    if (!m_siftView) {
        buildSiftView();
    }
    std::weak_ptr<SiftView> popUp = m_siftView;
    if (m_siftView->isHidden()) {
        // Shown before the fade starts, because a hidden view would not display the change of
        // alpha.
        m_siftView->setHidden(false);
        View::animate(PopUpFade, [popUp] {
            if (auto shown = popUp.lock()) {
                shown->setAlpha(1);
            }
        });
    } else {
        fadeOutSiftView();
    }
    if (m_siftBtn) {
        m_siftBtn->setAlpha(1);
    }
}

void FreeListViewController::fadeOutSiftView() {
    // A sort can be applied before the pop-up was ever built; there is nothing to fade then.
    if (!m_siftView) {
        return;
    }
    std::weak_ptr<SiftView> popUp = m_siftView;
    View::animate(
        PopUpFade,
        [popUp] {
            if (auto shown = popUp.lock()) {
                shown->setAlpha(0);
            }
        },
        [popUp](bool) {
            // Hidden only when the fade is over, or the pop-up would vanish at once. Until then
            // siftAction still sees it as shown.
            if (auto shown = popUp.lock()) {
                shown->setHidden(true);
            }
        });
}

const char* FreeListViewController::siftPictureOfSortType(int64_t sortType) {
    switch (sortType) {
    case GoodsFeedQuery::SortPriceUp:
        return "sift_price.png";
    case GoodsFeedQuery::SortAttentionDown:
        return "sift_salesvolume.png";
    // Every other order shares the plain sorting picture, including the pop-up's 6 and 7.
    default:
        return "sift_sorting.png";
    }
}

void FreeListViewController::sortingGoodsList(int64_t sortType) {
    fadeOutSiftView();
    m_sorType = sortType;
    if (m_siftBtn) {
        m_siftBtn->setImage(bundlePicture(siftPictureOfSortType(sortType)), ControlState::Normal);
    }
    // The pop-up's 6 and 7 list in the default order but walk the stages of a sorted feed.
    m_pager->query().sortType = sortType;
    // The new order must be in the query before the restart, so that the requests that follow ask
    // for it.
    m_pager->restart();
    m_collectionView->reloadData();
}

void FreeListViewController::reGetDataWithCollectChange(const kit::Notification& notification) {
    showWatchChange(GoodsListChanges::collectChangedGoods(notification));
}

void FreeListViewController::goodsChanged(const std::shared_ptr<GoodsModel>& goods) {
    replaceChangedGoods(goods);
}

void FreeListViewController::refreshCountDownAction() {
    GoodsFeedListing::refreshCountDown(*m_collectionView);
}

std::string FreeListViewController::nameOfEntry() const {
    // Without a model the name is empty, which also empties the name parts of the entrance strings
    // below.
    return m_fpModel ? m_fpModel->fpName : std::string();
}

std::string FreeListViewController::cellClassAt(size_t row) const {
    // The row class lookup needs a tag, and this list has none to give, so one blank tag is
    // created on the first call and shared by all later ones.
    static const auto noTag = TagModel::initTag();
    // The class depends on the current time as well as the goods, so the same row can get another
    // class later. It is therefore worked out on each call and not stored.
    return GoodsRowClass::className(GoodsRowClass::List::FreeFeed, *goodsArray()[row], *noTag,
                                    kit::AppContext::current().now());
}

std::shared_ptr<CollectionViewCell> FreeListViewController::cellForItem(CollectionView& view,
                                                                        const IndexPath& indexPath) {
    size_t row = size_t(indexPath.item());
    auto cell = goodsCellAt(view, indexPath, cellClassAt(row), m_curCellModel);
    std::string name = nameOfEntry();
    // Names the row for the cell: an entry called Free at row 3 gives Free_Free_3.
    cell->setEntrance(name + "_" + name + "_" + std::to_string(row));
    return cell;
}

Size FreeListViewController::sizeForItem(CollectionView& view, const IndexPath& indexPath) {
    return rowSize(view, indexPath, m_curCellModel, [this](const GoodsModel& goods, size_t row) {
        // Uses the same class lookup and style as cellForItem, so the height fits the cell that
        // will be shown.
        return SearchListCells::heightForRow(cellClassAt(row), goods, m_curCellModel);
    });
}

void FreeListViewController::didSelectItem(CollectionView& view, const IndexPath& indexPath) {
    auto goods = tappedGoods(view, indexPath);
    // No goods for this tap means nothing is opened.
    if (!goods) {
        return;
    }
    std::string name = nameOfEntry();
    // The row's name with the screen's own entrance in front: entrance home, entry Free and item 3
    // give home-Free_Free_3.
    NavUniPush::sharedUniPush()->goodsListSelectGoods(goods, sharedSelf<FreeListViewController>(), "",
                                                      m_entrance + "-" + name + "_" + name + "_" +
                                                          std::to_string(indexPath.item()));
}

void FreeListViewController::scrollViewWillBeginDragging(ScrollView& scrollView) {
    beginDrag(scrollView);
}

void FreeListViewController::scrollViewDidScroll(ScrollView& scrollView) {
    // Runs on every scroll step, so paging follows the scroll position and not only the end of a
    // drag.
    loadNearEnd(scrollView);
}
