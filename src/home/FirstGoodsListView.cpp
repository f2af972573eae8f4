/*
 * Runs one paged grid of goods: it builds the view, fills cells from m_goodsArray, asks for pages
 * and reacts to taps, scrolling and notifications. Scrolling near the end or pulling the footer
 * moves m_paging to the next page and calls requestGoods, which a derived list supplies; replies
 * are sorted out by takePage and merged with appendNewGoods, or end in pageFailed. A full reload
 * goes through resortList, which empties the array and restarts the paging. buildList has to run
 * first, because the reload, failure and colour methods use the collection view and the loading
 * view without checking them.
 */
#include "FirstGoodsListView.h"

#include "goods/ChannelListCells.h"

#include "widgets/UserGender.h"

#include "goods/GoodsCell.h"
#include "goods/GoodsListChanges.h"
#include "goods/ListStyleSet.h"
#include "goods/NavUniPush.h"
#include "net/AppConfig.h"
#include "net/MMHTTPRequest.h"
#include "net/state/MMNetworkNotifcator.h"
#include "net/state/StatUtils.h"
#include "store/GoodsModel.h"
#include "store/MMJsonPaserManager.h"
#include "store/TagModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/DreloFooterView.h"
#include "widgets/DreloHeaderView.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/UILabel_Utils.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Screen.h"

#include <algorithm>
#include <cmath>

using namespace kit::ui;

FirstGoodsListView::FirstGoodsListView(const Rect& frame) : FirstListView(frame) {}

FirstGoodsListView::~FirstGoodsListView() {
    // Footer and header exist only in some lists, so each is checked before it is freed and loses
    // its delegate.
    if (m_footer) {
        m_footer->free();
        m_footer->setDelegate({});
    }
    if (m_header) {
        m_header->free();
        m_header->setDelegate({});
    }
    if (m_paging.request()) {
        m_paging.request()->cancelRequest();
    }
    // A list destroyed after the app context has gone skips the shared tip.
    if (kit::AppContext::currentOrNull()) {
        Utils::shareUtils()->hideTipeAnimated(false);
    }
}

// Needs a list already owned by a shared_ptr, because sharedSelf supplies the weak data source and
// delegates, so it cannot run from the constructor. The tag model must be set too, since the
// default registerCells dereferences it.
void FirstGoodsListView::buildList(bool withFooter) {
    m_goodsArray.clear();
    m_curCellModel = initialStyle();
    auto self = sharedSelf<FirstGoodsListView>();
    // Half a point wider on each side than the list: with bounds 320 wide the grid runs from -0.5
    // to 320.5.
    Rect listFrame{-0.5, 0, bounds().width() + 1, bounds().height()};
    m_collectionView = std::make_shared<CollectionView>(listFrame, ListStyleSet::layoutWithCellStyle(m_curCellModel));
    m_collectionView->setAutoresizingMask(Autoresizing::FlexibleHeight);
    m_collectionView->setDataSource(std::weak_ptr<CollectionViewDataSource>(self));
    m_collectionView->setDelegate(std::weak_ptr<CollectionViewDelegate>(self));
    registerCells(*m_collectionView);
    m_collectionView->registerSupplementaryClass<CollectionReusableView>(CollectionElementKind::SectionHeader,
                                                                         HeaderIdentifier);
    addSubview(m_collectionView);
    if (withFooter) {
        m_footer = DreloFooterView::initWithScrollView(m_collectionView);
        m_footer->setDelegate(std::weak_ptr<DreloBaseViewDelegate>(self));
    }
    m_indicatior = MMIndicatorView::initWithFrame(bounds());
    m_indicatior->setHidden(true);
    addSubview(m_indicatior);
    // Comes after the grid and the loading view are made, because it colours both.
    initColorWithStatus(Utils::getNightModeStatus());
    observeNotifications();
}

int64_t FirstGoodsListView::initialStyle() const {
    return ListStyleSet::currentStyle();
}

void FirstGoodsListView::registerCells(CollectionView& view) {
    ChannelListCells::registerCells(view, *m_tagModel);
}

// The class depends on the current time as well as on the goods, so the same row can change class
// between two calls.
std::string FirstGoodsListView::rowClass(const GoodsModel& goods) const {
    return ChannelListCells::classForRow(goods, *m_tagModel, kit::AppContext::current().now());
}

double FirstGoodsListView::rowHeight(const std::string& className, const GoodsModel& goods) const {
    return ChannelListCells::heightForRow(className, goods, m_curCellModel);
}

void FirstGoodsListView::fillCell(GoodsCell& cell, int64_t row) {
    const auto& goods = m_goodsArray[static_cast<size_t>(row)];
    cell.setDelegate(std::weak_ptr<GoodsCellDelegate>(sharedSelf<FirstGoodsListView>()));
    cell.setEntrance(entranceForRow(row));
    // The row is written into the shared goods model before the cell receives it, so the index is
    // right only until rows are added or removed in front of it.
    goods->index = row;
    cell.setGoods(goods, m_curCellModel);
}

// The handlers hold the list weakly, so an observer does not keep it alive, and a notification
// that arrives after its end does nothing. The member-pointer wrapper lets three handlers share
// that check.
void FirstGoodsListView::observeNotifications() {
    auto& center = kit::AppContext::current().notifications();
    std::weak_ptr<FirstGoodsListView> weak = weakSelf<FirstGoodsListView>();
    auto handler = [weak](void (FirstGoodsListView::*member)(const kit::Notification&)) {
        return [weak, member](const kit::Notification& notification) {
            if (auto self = weak.lock()) {
                ((*self).*member)(notification);
            }
        };
    };
    m_observers[0] = center.addObserver("GoodsCollectChange", handler(&FirstGoodsListView::reGetDataWithCollectChange));
    m_observers[1] = center.addObserver("removeDislikeGoods", handler(&FirstGoodsListView::removeDislikeGoods));
    m_observers[2] =
        center.addObserver(GoodsCell::NightModeNotification, handler(&FirstGoodsListView::changeNightMode));
    m_observers[3] = center.addObserver(UserGender::ResortNotification, [weak](const kit::Notification&) {
        if (auto self = weak.lock()) {
            self->resortList();
        }
    });
}

// The "1" is appended as text, not added: a page-view id of "210" becomes "2101".
std::string FirstGoodsListView::tapPvID() const {
    return m_curPvID + "1";
}

// With entrance "首页", tag name "A" and row 3 the text is "首页_A_3"; without a tag model the name is
// empty and it becomes "首页__3".
std::string FirstGoodsListView::entranceForRow(int64_t row) const {
    return m_entrance + "_" + (m_tagModel ? m_tagModel->tagName : std::string()) + "_" + std::to_string(row);
}

int FirstGoodsListView::numberOfItems(CollectionView&, int) {
    return static_cast<int>(m_goodsArray.size());
}

std::shared_ptr<CollectionViewCell> FirstGoodsListView::cellForItem(CollectionView& view, const IndexPath& indexPath) {
    const auto& goods = m_goodsArray[static_cast<size_t>(indexPath.item())];
    auto cell = std::static_pointer_cast<GoodsCell>(view.dequeueReusableCell(rowClass(*goods), indexPath));
    fillCell(*cell, indexPath.item());
    return cell;
}

Size FirstGoodsListView::sizeForItem(CollectionView& view, const IndexPath& indexPath) {
    double width = ListStyleSet::itemWidthWithCellStyle(m_curCellModel, view.bounds().width());
    auto row = static_cast<size_t>(indexPath.item());
    // A row beyond the array gets height 0 instead of reading past the end, for a layout that
    // still asks about rows already cleared.
    if (row >= m_goodsArray.size()) {
        return {width, 0};
    }
    const GoodsModel& goods = *m_goodsArray[row];
    return {width, rowHeight(rowClass(goods), goods)};
}

void FirstGoodsListView::didSelectItem(CollectionView& view, const IndexPath& indexPath) {
    Utils::shareUtils()->hideTipeAnimated(true);
    // A tap that closes something is used up by it. The filter pop-up is tested first, and when it
    // was open the test ends there, so an open overlay on a cell stays for the next tap.
    if (!cellCheckSiftViewHide() || closeOpenOverlay()) {
        return;
    }
    // Remembered before the cell is looked up, so it changes even when no goods page opens.
    m_curIndexPath = indexPath;
    auto cell = std::dynamic_pointer_cast<GoodsCell>(view.cellForItem(indexPath));
    if (cell && cell->goodsModel()) {
        NavUniPush::sharedUniPush()->goodsListSelectGoods(cell->goodsModel(), sharedSelf<FirstGoodsListView>(),
                                                          tapPvID(), entranceForRow(indexPath.item()));
    }
}

bool FirstGoodsListView::cellCheckSiftViewHide() {
    auto listDelegate = delegate();
    // Without a delegate there is no pop-up to close, so the tap may go on.
    return !listDelegate || listDelegate->siftViewHide();
}

void FirstGoodsListView::scrollViewDidScroll(ScrollView& scrollView) {
    double offsetY = scrollView.contentOffset().y;
    // The distance is measured from the top edge of the visible part, so it includes the view's
    // own height: with content 5000 high, loading starts at offset 4200. The offset must also lie
    // beyond the one stored when the drag began, so scrolling back up does not load, and a list of
    // five goods or fewer never loads by itself.
    if (m_goodsArray.size() > 5 && scrollView.contentSize().height - offsetY <= AutoLoadDistance &&
        offsetY > m_proOffsetY) {
        autoRequestGoods();
    }
    scrollReport(scrollView);
}

void FirstGoodsListView::scrollViewWillBeginDragging(ScrollView& scrollView) {
    Utils::shareUtils()->hideTipeAnimated(true);
    m_proOffsetY = scrollView.contentOffset().y;
}

void FirstGoodsListView::report(bool towardsEnd, ScrollView* scrollView, bool scrolled) {
    if (auto listDelegate = delegate()) {
        listDelegate->hideBottomView(towardsEnd, scrollView, scrolled);
    }
}

void FirstGoodsListView::postRemoveCollect() {
    kit::AppContext::current().notifications().post(GoodsCell::RemoveCollectNotification);
}

void FirstGoodsListView::autoRequestGoods() {
    // Scroll reports come in quick succession; without this test each one near the end would
    // advance the page number while the earlier page is still on its way.
    if (m_paging.isRequesting()) {
        return;
    }
    m_paging.nextPage();
    requestGoods();
}

void FirstGoodsListView::refreshViewBeginRefreshing(DreloBaseView&) {
    autoRequestGoods();
}

void FirstGoodsListView::showIndicatorWhenEmpty() {
    if (m_goodsArray.empty()) {
        // The frame is set again because the bounds may have changed since buildList.
        m_indicatior->setFrame(bounds());
        m_indicatior->show();
    }
}

// Returns an ordered vector, so a derived list can append its own pairs behind these and keep the
// sequence. The tag model must be set.
FirstGoodsListView::Pairs FirstGoodsListView::pageHead(const std::string& status) const {
    return {
        {"tag_id", std::to_string(m_tagModel->tag_id)},
        {"status", status},
        {"sort_type", "1"},
        {"sort_rule", "1"},
        {"page", std::to_string(m_paging.page())},
        {"limit", std::to_string(PageLimit)},
        {"shops", Utils::configParameter()},
        {"is_total", "1"},
    };
}

void FirstGoodsListView::addSex(Pairs& pairs) {
    UserGender::addSexPair(pairs);
}

void FirstGoodsListView::postPage(const std::vector<std::pair<std::string, std::string>>& pairs) {
    auto self = sharedSelf<FirstGoodsListView>();
    auto request = MMHTTPRequest::postWithBaseURLString(AppConfig::shared()->apiRoot() + GoodsPath,
                                                        MMHTTPRequest::pathForm(pairs), self);
    // The body has to be set before send, which takes the request over.
    request->setHTTPBody(MMHTTPRequest::formBody(pairs));
    m_paging.send(std::move(request));
}

void FirstGoodsListView::keepOffsetAfterPage() {
    // The offset is read before the footer changes state and written back afterwards, which undoes
    // any shift the change causes.
    Point offset = m_collectionView->contentOffset();
    if (m_footer) {
        m_footer->setState(DreloBaseView::StateLoaded);
    }
    m_collectionView->setContentOffset(offset);
}

void FirstGoodsListView::stopRequest() {
    if (m_header) {
        m_header->endRefreshing();
    }
    if (m_footer) {
        m_footer->endRefreshing();
    }
    m_paging.cancel();
}

void FirstGoodsListView::requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError&) {
    // A late failure of a request that has been replaced must not touch the paging of the newer
    // one.
    if (!m_paging.isCurrent(request)) {
        return;
    }
    // The paging records the failure while it still holds the request; pageFailed then cancels
    // through stopRequest.
    m_paging.fail();
    pageFailed();
}

bool FirstGoodsListView::takePage(MMHTTPRequest& request) {
    switch (m_paging.take(request)) {
    case ListPaging::Delivery::NotCurrent:
        return false;
    case ListPaging::Delivery::Failed:
        pageFailed();
        return false;
    case ListPaging::Delivery::Page:
        break;
    }
    return true;
}

bool FirstGoodsListView::appendNewGoods(const std::vector<std::shared_ptr<GoodsModel>>& page) {
    // Goods count as the same when their feed_id matches: with 7 and 8 held, a page of 8 and 9
    // adds only 9 and gives true, while a page of 7 and 8 gives false.
    return ListPaging::appendNewRows(m_goodsArray, page, [](const auto& goods) { return goods->feed_id; });
}

void FirstGoodsListView::pageFailed(double tipOriginY) {
    // The weak-network tip appears only when the no-network label was not shown, so the user sees
    // one message for a failure.
    if (!MMNetworkNotifcator::sharedNotifcator()->showNotNetLabel()) {
        Utils::shareUtils()->showTipBarViewWithTip(WeakNetworkTip, tipOriginY);
    }
    stopRequest();
    m_collectionView->reloadData();
    m_indicatior->hidden();
}

void FirstGoodsListView::addPvStat() {
    StatUtils::defStatUtils()->cachePVStatWithPVID(m_curPvID);
}

void FirstGoodsListView::goodsChanged(const std::shared_ptr<GoodsModel>& goods) {
    // The row is found from the goods item itself; m_curIndexPath is not passed on.
    GoodsListChanges::replaceItem(m_goodsArray, goods);
    m_collectionView->reloadData();
}

void FirstGoodsListView::tableViewReloadDataForce(bool force) {
    // The page view is counted before the age test, so coming back to a list that keeps its goods
    // still counts.
    addPvStat();
    double now = kit::AppContext::current().now();
    // With the last reload at 1000, a return at 1599 keeps the goods and one at 1600 reloads them.
    // An empty list or a forced call reloads at any age.
    if (now - m_proEntranceTime < StaleSeconds && !m_goodsArray.empty() && !force) {
        return;
    }
    resortList();
}

// The order matters: the old request is stopped before the paging restarts, and the array is
// emptied and the list's own state reset before requestGoods, which may look at both. The final
// reloadData clears the old rows from the screen without waiting for the reply.
void FirstGoodsListView::resortList() {
    m_proEntranceTime = kit::AppContext::current().now();
    stopRequest();
    m_goodsArray.clear();
    m_paging.restart(firstStage());
    resetForReload();
    requestGoods();
    m_collectionView->reloadData();
}

void FirstGoodsListView::scrollToTop() {
    stopRequest();
    m_collectionView->scrollRectToVisible({0, 0, m_collectionView->bounds().width(), 10}, true);
    if (m_goodsArray.empty()) {
        // The forced reload counts the page view itself, so only the other branch calls addPvStat
        // and the view is counted once either way.
        tableViewReloadDataForce(true);
    } else {
        addPvStat();
    }
}

void FirstGoodsListView::toRefreshShowStyleAnimation(bool) {
    stopRequest();
    int64_t style = ListStyleSet::currentStyle();
    if (style == m_curCellModel) {
        return;
    }
    // Stored before the relayout, because sizeForItem and fillCell read the style from here.
    m_curCellModel = style;
    restyle(style);
}

void FirstGoodsListView::reGetDataWithCollectChange(const kit::Notification& notification) {
    // Only a notification without an object is handled; the changed goods item is then fetched
    // from the parser, and just the row that copyWatchState reports is redrawn.
    if (notification.object().has_value()) {
        return;
    }
    auto changed = MMJsonPaserManager::sharedPaser()->getRightGoods();
    if (!changed || m_goodsArray.empty()) {
        return;
    }
    if (auto row = GoodsListChanges::copyWatchState(m_goodsArray, *changed)) {
        m_collectionView->reloadItems({IndexPath{0, *row}});
    }
}

void FirstGoodsListView::removeDislikeGoods(const kit::Notification& notification) {
    const auto* disliked = notification.objectAs<std::shared_ptr<GoodsModel>>();
    // The object may be of another type or hold a null pointer; both cases leave the list as it
    // is.
    if (!disliked || !*disliked) {
        return;
    }
    GoodsListChanges::removeItem(m_goodsArray, *disliked);
    m_collectionView->reloadData();
}

void FirstGoodsListView::changeNightMode(const kit::Notification& notification) {
    const bool* night = notification.objectAs<bool>();
    if (!night) {
        return;
    }
    if (m_footer) {
        m_footer->setBackgroundColor(*night ? Color::grey(43) : Color::fromRGB(239, 239, 244));
    }
    initColorWithStatus(*night);
}

void FirstGoodsListView::initColorWithStatus(bool night) {
    m_collectionView->setBackgroundColor(night ? Color::grey(32) : Color::grey(242));
    if (night) {
        m_indicatior->setBackgroundColor(Color::grey(43));
    }
    m_indicatior->indicator()->setStyle(night ? ActivityIndicatorStyle::White : ActivityIndicatorStyle::Gray);
    applyHeaderColours(night);
}

std::shared_ptr<CollectionReusableView>
FirstGoodsListView::descriptionHeader(CollectionView& view, const IndexPath& indexPath, bool withPullPicture) {
    m_tagDescView =
        view.dequeueReusableSupplementaryView(CollectionElementKind::SectionHeader, HeaderIdentifier, indexPath);
    // Loops over a copy, because removing a subview changes the list being walked. Clearing is
    // needed since a reused header still carries the label, line and picture of its last use.
    for (const auto& subview : std::vector(m_tagDescView->subviews())) {
        subview->removeFromSuperview();
    }
    double screenWidth = Screen::current().applicationFrame().width();
    if (withPullPicture) {
        m_tagDescView->addSubview(pullPicture());
    }
    m_descLabel = UILabel_Utils::defLabelWithFrame({12, 0, view.bounds().width() - 24, HeaderHeight}, Font::system(11));
    m_descLabel->setTextAlignment(TextAlignment::Left);
    m_descLabel->setNumberOfLines(2);
    m_descLabel->setText(m_tagModel->tagDesc);
    m_tagDescView->addSubview(m_descLabel);

    // Half a point high and starting at 27.5, so it ends exactly at the header's lower edge of 28.
    m_line = std::make_shared<ImageView>(Rect{0, HeaderHeight - 0.5, screenWidth, 0.5});
    m_tagDescView->addSubview(m_line);
    applyHeaderColours(Utils::getNightModeStatus());
    return m_tagDescView;
}

// Runs from buildList before a header has been dequeued, so each part is checked;
// descriptionHeader calls it again once the parts exist.
void FirstGoodsListView::applyHeaderColours(bool night) {
    if (m_tagDescView) {
        m_tagDescView->setBackgroundColor(night ? Color::grey(92) : Color::white());
    }
    if (m_descLabel) {
        m_descLabel->setTextColor(night ? Color::black() : Color::grey(149));
    }
    if (m_line) {
        m_line->setBackgroundColor(night ? Color::clear() : Color::grey(224));
    }
}
