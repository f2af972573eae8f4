/*
 * Runs a paged goods list whose requests, answers and scrolling meet in m_paging and m_goodsArray.
 * A load starts in tableViewReloadDataForce for an empty list or in autoRequestGoods for a further
 * page; both set m_curReqType before requestGoods sends, and dealGoodsData reads it later to
 * choose between appending and replacing. Pulling the header sends a separate request that stays
 * outside the paging. The end of a drag sets m_state, which lets scrollReport make one report of
 * the direction.
 */
#include "HotListView.h"

#include "goods/GoodsCellHot.h"
#include "goods/ListStyleSet.h"
#include "goods/NavUniPush.h"
#include "net/MMHTTPRequest.h"
#include "store/GoodsModel.h"
#include "store/MMJsonPaserManager.h"
#include "store/TagModel.h"
#include "widgets/DreloHeaderView.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"

#include <cmath>

using namespace kit::ui;

std::shared_ptr<HotListView> HotListView::initWithFrame(const Rect& frame, std::shared_ptr<TagModel> tag) {
    auto list = std::make_shared<HotListView>(frame);
    list->setTagModel(std::move(tag));
    list->buildList(false);
    list->m_collectionView->setFrame(list->bounds());
    // Lets a list shorter than its view still be pulled, which the pull-down header depends on.
    list->m_collectionView->setAlwaysBounceVertical(true);
    list->m_header = DreloHeaderView::initWithScrollView(list->m_collectionView);
    list->m_header->setIsHome(true);
    list->m_header->setDelegate(std::weak_ptr<DreloBaseViewDelegate>(list));
    return list;
}

HotListView::HotListView(const Rect& frame) : FirstGoodsListView(frame) {}

int64_t HotListView::initialStyle() const {
    return ListStyleSet::Small;
}

void HotListView::registerCells(CollectionView& view) {
    view.registerCellClass<GoodsCellHot>(CellIdentifier);
}

std::string HotListView::rowClass(const GoodsModel&) const {
    return CellIdentifier;
}

double HotListView::rowHeight(const std::string&, const GoodsModel& goods) const {
    // Measured with the style that fillCell hands to the cell, Big, although initialStyle is
    // Small. The two must change together, or rows and cells disagree in height.
    return GoodsCellHot::heightForRowWithGoods(goods, ListStyleSet::Big);
}

void HotListView::fillCell(GoodsCell& cell, int64_t row) {
    // The cast is unchecked: it relies on registerCells and rowClass both naming GoodsCellHot as
    // the cell for this list.
    auto& hot = static_cast<GoodsCellHot&>(cell);
    const auto& goods = m_goodsArray[static_cast<size_t>(row)];
    hot.setIndex(row);
    // Written before setGoods, so the goods already carries its row when the cell receives it.
    goods->index = row;
    hot.setGoods(goods, ListStyleSet::Big);
    hot.setEntrance(entranceForRow(row));
}

void HotListView::tableViewReloadDataForce(bool) {
    // Stopping comes first because requestGoods sends nothing while a request is in flight.
    stopRequest();
    if (m_goodsArray.empty()) {
        m_curReqType = FirstPageRequest;
        m_paging.restart();
        requestGoods();
    }
    addPvStat();
}

void HotListView::scrollToTop() {
    m_collectionView->scrollRectToVisible({0, 0, m_collectionView->bounds().width(), 10}, true);
    addPvStat();
}

void HotListView::requestGoods() {
    if (m_paging.isRequesting() || m_paging.isOver()) {
        return;
    }
    showIndicatorWhenEmpty();
    Pairs pairs = pageHead("1");
    pairs.emplace_back("baokuan_time", std::to_string(kit::AppContext::current().settings().integerForKey("lastTime")));
    addSex(pairs);
    postPage(pairs);
}

void HotListView::autoRequestGoods() {
    // The kind changes only after the paging has agreed to go on. Changed earlier, a first page
    // still awaited could be handled as a next page.
    if (!m_paging.nextPage()) {
        return;
    }
    m_curReqType = NextPageRequest;
    requestGoods();
}

void HotListView::refreshViewBeginRefreshing(DreloBaseView&) {
    // The pull only asks for the channel editor. The request without an address fails at once,
    // and its failure lets the header spring back.
    m_isRefresh = true;
    m_refreshRequest = MMHTTPRequest::getWithBaseURLString("", std::nullopt, sharedSelf<HotListView>());
    m_refreshRequest->startRequest();
    kit::AppContext::current().notifications().post(MoreActionNotification);
}

void HotListView::requestDidFinishLoading(MMHTTPRequest& request) {
    // An answer that is no longer current returns at once, before it can touch the list or the
    // indicator; a failure and a page both go on to hide the indicator.
    switch (m_paging.take(request)) {
    case ListPaging::Delivery::NotCurrent:
        return;
    case ListPaging::Delivery::Failed:
        showNetView();
        break;
    case ListPaging::Delivery::Page:
        dealGoodsData(request.responseData());
        break;
    }
    m_indicatior->hidden();
}

void HotListView::dealGoodsData(const std::string& body) {
    auto page = MMJsonPaserManager::sharedPaser()->jsonPaserGoodsWithDataTagModel(body, m_tagModel);
    // A body the parser cannot turn into a page is handled as an empty page.
    MMJsonPaserManager::GoodsList goods = page ? std::move(*page) : MMJsonPaserManager::GoodsList{};
    if (m_goodsArray.empty()) {
        kit::AppContext::current().notifications().post("removeIndicatorView");
    }
    if (m_curReqType == NextPageRequest) {
        if (!appendNewGoods(goods)) {
            // The hot goods have run out, or a page brought only goods listed already: nothing more
            // is asked for until the list loads again.
            m_paging.end();
        } else {
            // Read before the reload and put back after it, so the user stays at the same place
            // when goods are added below.
            Point offset = m_collectionView->contentOffset();
            m_collectionView->reloadData();
            m_collectionView->setContentOffset(offset);
        }
    } else if (!m_goodsArray.empty() && !goods.empty() && goods.front()->feed_id == m_goodsArray.front()->feed_id) {
        // The first page has not changed: the list stays as it is, paged as far as it holds.
        auto held = static_cast<int64_t>(m_goodsArray.size());
        // Rounds up to whole pages: with a limit of 20, for example, 40 goods give page 2 and 41
        // give page 3.
        m_paging.setPage(held / PageLimit + (held % PageLimit != 0 ? 1 : 0));
    } else {
        // The old goods go first, since appendNewGoods passes over goods that are listed already.
        m_goodsArray.clear();
        appendNewGoods(goods);
        m_collectionView->reloadData();
    }
}

void HotListView::requestDidFailWithError(MMHTTPRequest& request, const kit::HttpError&) {
    // The pull's request is recognised by its object and leaves before the network tip, so a pull
    // brings up no warning.
    if (&request == m_refreshRequest.get()) {
        m_isRefresh = false;
        // This may drop the last reference to the request, so the parameter is not used after this
        // line.
        m_refreshRequest.reset();
        stopRequest();
        return;
    }
    // A late failure of a replaced or stopped request must not show the tip or end a newer load.
    if (!m_paging.isCurrent(request)) {
        return;
    }
    m_paging.fail();
    showNetView();
    m_indicatior->hidden();
}

void HotListView::showNetView() {
    Utils::shareUtils()->showTipBarViewWithTip(WeakNetworkTip, NetTipOriginY);
    stopRequest();
}

double HotListView::heightForHeader(CollectionView&, int section) {
    return section == 0 ? HeaderHeight : 0;
}

std::shared_ptr<CollectionReusableView> HotListView::viewForSupplementary(CollectionView& view, const std::string& kind,
                                                                          const IndexPath& indexPath) {
    if (kind != CollectionElementKind::SectionHeader || indexPath.section != 0) {
        return nullptr;
    }
    return descriptionHeader(view, indexPath, false);
}

void HotListView::didSelectItem(CollectionView& view, const IndexPath& indexPath) {
    Utils::shareUtils()->hideTipeAnimated(true);
    m_curIndexPath = indexPath;
    // A row without a cell at hand, or a cell without goods, opens nothing; m_curIndexPath has
    // moved to the tapped row all the same.
    auto cell = std::dynamic_pointer_cast<GoodsCell>(view.cellForItem(indexPath));
    if (cell && cell->goodsModel()) {
        NavUniPush::sharedUniPush()->goodsListSelectGoods(cell->goodsModel(), sharedSelf<HotListView>(), tapPvID(),
                                                          entranceForRow(indexPath.item()));
    }
}

void HotListView::scrollViewWillBeginDragging(ScrollView& scrollView) {
    FirstGoodsListView::scrollViewWillBeginDragging(scrollView);
    // Cleared while the finger is down, so scrollReport gives no direction until the drag has
    // ended.
    m_state = false;
}

void HotListView::scrollViewDidEndDragging(ScrollView&, bool) {
    m_state = true;
}

void HotListView::scrollReport(ScrollView& scrollView) {
    double offsetY = scrollView.contentOffset().y;
    if (m_paging.isRequesting() || offsetY < 0 || m_goodsArray.empty()) {
        return;
    }
    if (offsetY < 60) {
        report(false, &scrollView, false);
    }
    if (std::fabs(offsetY - m_proOffsetY) > 50) {
        postRemoveCollect();
        m_proOffsetY = offsetY;
    }
    // One report for each finished drag. With the mark at 100 and the list at 120, the distance of
    // 20 is over 3, so true is reported and 120 becomes the mark; further scrolling reports no
    // direction until another drag ends.
    if (m_state) {
        m_state = false;
        if (std::fabs(offsetY - m_proOffsetY) > 3) {
            bool towardsEnd = offsetY > m_proOffsetY;
            m_proOffsetY = offsetY;
            report(towardsEnd, &scrollView, true);
        }
    }
}
