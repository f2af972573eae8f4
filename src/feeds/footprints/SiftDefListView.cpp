/*
 * Runs one tab's goods list. The pager asks for pages with the parameters pagePairs builds, its
 * callbacks end the refresh controls and show the goods, and the collection view then asks for
 * cells and sizes by row. The tag has to be set before build, since the pager and the cell
 * registration read it. Showing, sorting and restarting work on the same pager and on
 * m_proEntranceTime, the stamp that decides whether a tab shown again reloads. The list style is
 * held in m_curCellModel so that layout, cells and heights use the same one.
 */
#include "SiftDefListView.h"

#include "feeds/query/GoodsFeedListing.h"
#include "goods/ChannelListCells.h"
#include "goods/GoodsCell.h"
#include "goods/GoodsListChanges.h"
#include "goods/ListStyleSet.h"
#include "goods/NavUniPush.h"
#include "net/state/StatUtils.h"
#include "store/FootprintsModel.h"
#include "store/GoodsModel.h"
#include "store/MMJsonPaserManager.h"
#include "store/TagModel.h"
#include "widgets/DreloFooterView.h"
#include "widgets/DreloHeaderView.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/MMTimer.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"

#include <algorithm>

using namespace kit::ui;

namespace {

// The footprint kind whose goods carry a second `is_recommend`.
constexpr int64_t KindRecommend = 7;
// Tags whose lists keep the server's order.
constexpr int64_t FixedOrderTags[] = {54, 55};

} // namespace

// The tag goes in first because build reads it. build is not part of the constructor because it
// hands out shared and weak references to the page, which exist only once a shared pointer owns
// it.
std::shared_ptr<SiftDefListView> SiftDefListView::initWithFrame(const Rect& frame, std::shared_ptr<TagModel> tag) {
    auto page = std::make_shared<SiftDefListView>(frame);
    page->setTagModel(std::move(tag));
    page->build();
    return page;
}

SiftDefListView::SiftDefListView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::clear());
}

SiftDefListView::~SiftDefListView() {
    // The footer and the pager are let go by the views base.
    if (m_header) {
        m_header->free();
        m_header->setDelegate({});
    }
}

// A null tag is replaced by a default one, because the tag id is read right below and other
// methods use m_tagModel unchecked. On the first call, from initWithFrame, there is no pager yet;
// makePager passes the tag on itself.
void SiftDefListView::setTagModel(std::shared_ptr<TagModel> tag) {
    m_tagModel = tag ? std::move(tag) : TagModel::initTag();
    m_curPvID = StatUtils::pvIDForChannel(m_tagModel->tag_id);
    if (m_pager) {
        m_pager->setMappingTag(m_tagModel);
    }
}

// The order matters: buildList makes its layout from m_curCellModel, so the style is read first.
// The indicator is added after the list so that it lies above it, and the night colours come last
// because they touch both views.
void SiftDefListView::build() {
    m_curCellModel = ListStyleSet::currentStyle();
    observeNotifications();
    makePager();
    buildList();
    m_indicatior = MMIndicatorView::initWithFrame(bounds());
    m_indicatior->setHidden(true);
    addSubview(m_indicatior);
    if (Utils::getNightModeStatus()) {
        applyNightColours();
    }
}

void SiftDefListView::makePager() {
    m_pager = GoodsFeedPager::make(std::weak_ptr<GoodsFeedPagerDelegate>(sharedSelf<SiftDefListView>()));
    m_pager->setHidesTipBeforeRequest(false);
    m_pager->setShowsFailureTip(false);
    // The pager belongs to the page and keeps this closure, so the page is captured weakly; a
    // strong capture would make the two keep each other alive. If the page is gone, the query's
    // own pairs are used.
    std::weak_ptr<SiftDefListView> weak = weakSelf<SiftDefListView>();
    m_pager->setForm([weak](const GoodsFeedQuery& query) {
        auto page = weak.lock();
        return page ? page->pagePairs(query) : query.pairs();
    });
    m_pager->query().tagId = m_tagModel->tag_id;
    // The goods of a tab are its tag's: their template cells show its name.
    m_pager->setMappingTag(m_tagModel);
}

void SiftDefListView::buildList() {
    auto self = sharedSelf<SiftDefListView>();
    // The list sticks out half a point on either side: in a page 320 wide it runs from -0.5 to
    // 320.5.
    Rect listFrame{-0.5, 0, bounds().width() + 1, bounds().height()};
    m_collectionView = std::make_shared<CollectionView>(listFrame, ListStyleSet::layoutWithCellModel(m_curCellModel));
    m_collectionView->setAutoresizingMask(Autoresizing::FlexibleHeight);
    m_collectionView->setDataSource(std::weak_ptr<CollectionViewDataSource>(self));
    m_collectionView->setDelegate(std::weak_ptr<CollectionViewDelegate>(self));
    m_collectionView->setBackgroundColor(Color::grey(242));
    m_collectionView->setAlwaysBounceVertical(true);
    // cellForItem dequeues by the class name that rowClass returns, so the cells are registered
    // before the list is put on the page.
    ChannelListCells::registerCells(*m_collectionView, *m_tagModel);
    addSubview(m_collectionView);
    m_footer = DreloFooterView::initWithScrollView(m_collectionView);
    m_footer->setDelegate(std::weak_ptr<DreloBaseViewDelegate>(self));
}

void SiftDefListView::applyNightColours() {
    m_collectionView->setBackgroundColor(Color::grey(32));
    m_indicatior->setBackgroundColor(Color::grey(43));
    m_indicatior->indicator()->setStyle(ActivityIndicatorStyle::White);
}

// The tokens stay in m_observers as long as the page lives. The handlers hold the page weakly, so
// an observer does not keep a closed tab alive.
void SiftDefListView::observeNotifications() {
    auto& center = kit::AppContext::current().notifications();
    std::weak_ptr<SiftDefListView> weak = weakSelf<SiftDefListView>();
    m_observers[0] = center.addObserver(GoodsCell::CollectChangeNotification, [weak](const kit::Notification& note) {
        if (auto page = weak.lock()) {
            page->reGetDataWithCollectChange(note);
        }
    });
    m_observers[1] = observeDislikedGoods(weak);
}

GoodsFeedSort SiftDefListView::pageSort(int64_t sortType) {
    // These pages know two sorted orders; any other sort type lists in the default order's terms.
    switch (sortType) {
    case GoodsFeedQuery::SortPriceUp:
        return {2, 2};
    case GoodsFeedQuery::SortAttentionDown:
        return {5, 1};
    default:
        return {1, 1};
    }
}

// Turns the query into request parameters. Outside the staged range, status and is_recommend are
// both 1. Inside it, stages from 5 on send status 2 and earlier ones status 1, while is_recommend
// depends on the sort: in the default order it is 1 for stages 3 and 5 and 2 for the others, in
// any other order 0. So stage 4 in the default order sends status 1 and is_recommend 2, and stage
// 5 sends status 2 and is_recommend 1.
GoodsFeedQuery::Pairs SiftDefListView::pagePairs(const GoodsFeedQuery& query) const {
    GoodsFeedSort sort = pageSort(query.sortType);
    int64_t stage = query.feedListState;
    bool staged = stage >= GoodsFeedQuery::FirstStage && stage <= GoodsFeedQuery::LastStage;
    int64_t status = staged && stage >= 5 ? 2 : 1;
    int64_t recommend = 1;
    if (staged) {
        recommend = query.sortType == GoodsFeedQuery::SortDefault ? (stage == 3 || stage == 5 ? 1 : 2) : 0;
    }
    // The page sent is at least 1: a current page of 0 still asks for page 1.
    GoodsFeedQuery::Pairs pairs{
        {"tag_id", std::to_string(query.tagId)},
        {"status", std::to_string(status)},
        {"sort_type", std::to_string(sort.sortType)},
        {"sort_rule", std::to_string(sort.sortRule)},
        {"page", std::to_string(std::max<int64_t>(1, query.currentPage))},
        {"limit", std::to_string(GoodsFeedQuery::PageLimit)},
        {"shops", Utils::configParameter()},
        {"is_total", "1"},
        {"is_recommend", std::to_string(recommend)},
        {"last_create_time_gid", std::to_string(query.lastCreateTimeGid)},
    };
    // The entry's pairs are appended, not merged, so a key that is already there stays and is sent
    // twice. That is why the parameters are a list of pairs whose order is kept.
    if (m_fpModel) {
        GoodsFeedQuery::Pairs extra = m_fpModel->fpCat == KindRecommend ? GoodsFeedQuery::Pairs{{"is_recommend", "1"}}
                                                                        : GoodsFeedQuery::footprintPairs(*m_fpModel);
        pairs.insert(pairs.end(), extra.begin(), extra.end());
    }
    return pairs;
}

// The page view is counted before the freshness test, so a tab that keeps its goods counts as
// well. With a start at 1000, a tab shown at 1599 keeps its goods and one shown at 1600 loads
// again; an empty tab loads whatever its age.
void SiftDefListView::tableViewReloadDataForce(bool force) {
    addPvStat();
    double now = kit::AppContext::current().now();
    if (now < m_proEntranceTime + KeepSeconds && !goodsArray().empty() && !force) {
        return;
    }
    resortList();
}

// The stamp is taken when loading starts, not when goods arrive. The old request is stopped before
// the restart; in the other order stopRequest would cancel the request just begun.
void SiftDefListView::resortList() {
    m_proEntranceTime = kit::AppContext::current().now();
    stopRequest();
    m_pager->restart();
    m_collectionView->reloadData();
}

// The header is optional and tested, but the footer, pager and indicator are used unchecked, so
// this may run only after build.
void SiftDefListView::stopRequest() {
    if (m_header) {
        m_header->endRefreshing();
    }
    m_footer->endRefreshing();
    // The page that was asked never came: the pager asks it again at the next pull-up.
    m_pager->stopRequest();
    m_indicatior->hidden();
}

void SiftDefListView::scrollToTop() {
    stopRequest();
    // Asking for a strip 10 points high at the origin brings the list back to its top from any
    // position.
    m_collectionView->scrollRectToVisible({0, 0, m_collectionView->bounds().width(), 10}, true);
    addPvStat();
}

// The timer is shared and can outlive the tab, so it gets only weak references; a tick after the
// tab is gone does nothing.
void SiftDefListView::setTimer() {
    std::weak_ptr<SiftDefListView> weak = weakSelf<SiftDefListView>();
    MMTimer::sharedTimer()->setTargetAction(weak, [weak] {
        if (auto page = weak.lock()) {
            page->refreshCountDownAction();
        }
    });
}

void SiftDefListView::refreshCountDownAction() {
    GoodsFeedListing::refreshCountDown(*m_collectionView);
}

// Sends no request itself. The feed goes back to page 1 without goods, and the zeroed stamp marks
// the tab as stale, so the next tableViewReloadDataForce loads in the new order. For a fixed-order
// tag it returns before anything changes, and sorType() keeps its value.
void SiftDefListView::setSorType(int64_t sortType) {
    if (std::ranges::find(FixedOrderTags, m_tagModel->tag_id) != std::end(FixedOrderTags)) {
        return;
    }
    GoodsFeedQuery& query = m_pager->query();
    query.sortType = sortType;
    query.currentPage = 1;
    query.lastCreateTimeGid = 0;
    // Clearing and reloading belong together: cellForItem indexes the goods by row without a
    // check, so a list that still counted the old rows would read past the end.
    m_pager->goodsArray().clear();
    m_collectionView->reloadData();
    m_proEntranceTime = 0;
}

int64_t SiftDefListView::sorType() const {
    return m_pager->query().sortType;
}

// The page in flight is stopped even if the style turns out to be the same. The new style is
// stored before the relayout because sizeForItem and fillCell read it from m_curCellModel.
void SiftDefListView::toRefreshShowStyleAnimation(bool) {
    stopRequest();
    int64_t style = ListStyleSet::currentStyle();
    if (style == m_curCellModel) {
        return;
    }
    m_curCellModel = style;
    ListStyleSet::relayoutList(*m_collectionView, style);
}

void SiftDefListView::addPvStat() {
    StatUtils::defStatUtils()->cachePVStatWithPVID(m_curPvID);
}

void SiftDefListView::goodsChanged(const std::shared_ptr<GoodsModel>& goods) {
    replaceChangedGoods(goods);
}

// Without a living owner there is no pop-up to close, so the answer is true and taps go through.
bool SiftDefListView::cellCheckSiftViewHide() {
    auto owner = m_delegate.lock();
    return !owner || owner->siftViewHide();
}

std::optional<kit::ui::Rect> SiftDefListView::loadingFrame() {
    return bounds();
}

// Each page passes through showLoadedPage, but the steps after it run only once the feed has
// ended. The owner hears of an empty feed only for tag 45 in the default order; an empty result
// under another sort or tag is not reported.
void SiftDefListView::goodsFeedDidLoadPage(const GoodsFeedPage& page) {
    if (m_header) {
        m_header->endRefreshing();
    }
    showLoadedPage(page);
    if (page.outcome != GoodsFeedPage::Outcome::End) {
        return;
    }
    m_footer->endRefreshing();
    m_collectionView->reloadData();
    m_indicatior->hidden();
    if (goodsArray().empty() && sorType() == GoodsFeedQuery::SortDefault && m_tagModel->tag_id == AllTagId) {
        if (auto owner = m_delegate.lock()) {
            owner->hasNotGoods();
        }
    }
}

void SiftDefListView::goodsFeedDidFail() {
    if (m_header) {
        m_header->endRefreshing();
    }
    GoodsFeedViews::goodsFeedDidFail();
}

// The current time is part of the choice, so the same goods can get another class later. Cells and
// heights both ask here, so that a row is measured by the class it is dequeued as.
std::string SiftDefListView::rowClass(const GoodsModel& goods) const {
    return ChannelListCells::classForRow(goods, *m_tagModel, kit::AppContext::current().now());
}

std::string SiftDefListView::cellEntrance(int64_t row) const {
    return m_entrance + "_" + m_tagModel->tagName + "_" + std::to_string(row);
}

// With entrance "home", entry "sale", tag "shoes" and row 3 this gives "home-sale_shoes_3";
// without an entry the name is empty and the result is "home-_shoes_3".
std::string SiftDefListView::tapEntrance(int64_t row) const {
    std::string name = m_fpModel ? m_fpModel->fpName : std::string();
    return m_entrance + "-" + name + "_" + m_tagModel->tagName + "_" + std::to_string(row);
}

void SiftDefListView::fillCell(GoodsCell& cell, int64_t row) {
    const auto& goods = goodsArray()[size_t(row)];
    cell.setEntrance(cellEntrance(row));
    // Set before setGoods, so the goods already carry their row when the cell receives them.
    goods->index = row;
    cell.setGoods(goods, m_curCellModel);
    cell.setDelegate(std::weak_ptr<GoodsCellDelegate>(sharedSelf<SiftDefListView>()));
}

std::shared_ptr<CollectionViewCell> SiftDefListView::cellForItem(CollectionView& view, const IndexPath& indexPath) {
    const auto& goods = goodsArray()[size_t(indexPath.item())];
    // The cast is unchecked: whatever class is registered under a name from rowClass must derive
    // from GoodsCell.
    auto cell = std::static_pointer_cast<GoodsCell>(view.dequeueReusableCell(rowClass(*goods), indexPath));
    fillCell(*cell, indexPath.item());
    return cell;
}

Size SiftDefListView::sizeForItem(CollectionView& view, const IndexPath& indexPath) {
    return rowSize(view, indexPath, m_curCellModel, [this](const GoodsModel& goods, size_t) {
        return ChannelListCells::heightForRow(rowClass(goods), goods, m_curCellModel);
    });
}

void SiftDefListView::didSelectItem(CollectionView& view, const IndexPath& indexPath) {
    Utils::shareUtils()->hideTipeAnimated(true);
    // While the pop-up is open, a tap only starts closing it; the goods open on a later tap.
    if (!cellCheckSiftViewHide()) {
        return;
    }
    if (auto goods = tappedGoods(view, indexPath)) {
        // The "1" is appended as text: a page-view id "12" becomes "121".
        NavUniPush::sharedUniPush()->goodsListSelectGoods(goods, sharedSelf<SiftDefListView>(), m_curPvID + "1",
                                                          tapEntrance(indexPath.item()));
    }
}

void SiftDefListView::scrollViewWillBeginDragging(ScrollView& scrollView) {
    Utils::shareUtils()->hideTipeAnimated(true);
    beginDrag(scrollView);
    // The answer is not needed: asking is what starts closing the pop-up, and the drag goes on
    // either way.
    cellCheckSiftViewHide();
}

void SiftDefListView::scrollViewDidScroll(ScrollView& scrollView) {
    loadNearEnd(scrollView);
}

void SiftDefListView::reGetDataWithCollectChange(const kit::Notification& notification) {
    showWatchChange(GoodsListChanges::collectChangedGoods(notification));
}
