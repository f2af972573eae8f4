#include "FirstGoodsListView.h"

#include "FirstListCells.h"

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
#include "widgets/DreloFooterView.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"

#include <algorithm>
#include <cmath>

using namespace kit::ui;

namespace {

Color grey(int value) {
    return Color::fromRGB(value, value, value);
}

} // namespace

FirstGoodsListView::FirstGoodsListView(const Rect& frame) : FirstListView(frame) {}

FirstGoodsListView::~FirstGoodsListView() {
    if (m_footer) {
        m_footer->free();
        m_footer->setDelegate({});
    }
    if (m_request) {
        m_request->cancelRequest();
    }
    if (kit::AppContext::currentOrNull()) {
        Utils::shareUtils()->hideTipeAnimated(false);
    }
}

void FirstGoodsListView::buildList(bool withFooter) {
    m_goodsArray.clear();
    m_curCellModel = ListStyleSet::currentStyle();
    auto self = sharedSelf<FirstGoodsListView>();
    Rect listFrame{-0.5, 0, bounds().width() + 1, bounds().height()};
    m_collectionView = std::make_shared<CollectionView>(listFrame, ListStyleSet::layoutWithCellStyle(m_curCellModel));
    m_collectionView->setAutoresizingMask(Autoresizing::FlexibleHeight);
    m_collectionView->setDataSource(std::weak_ptr<CollectionViewDataSource>(self));
    m_collectionView->setDelegate(std::weak_ptr<CollectionViewDelegate>(self));
    FirstListCells::registerCells(*m_collectionView, *m_tagModel);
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
    initColorWithStatus(Utils::getNightModeStatus());
    observeNotifications();
}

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
    m_observers[3] = center.addObserver("resortCollectionList", [weak](const kit::Notification&) {
        if (auto self = weak.lock()) {
            self->resortList();
        }
    });
}

std::string FirstGoodsListView::tapPvID() const {
    return m_curPvID + "1";
}

std::string FirstGoodsListView::entranceForRow(int64_t row) const {
    return m_entrance + "_" + (m_tagModel ? m_tagModel->tagName : std::string()) + "_" + std::to_string(row);
}

int FirstGoodsListView::numberOfItems(CollectionView&, int) {
    return static_cast<int>(m_goodsArray.size());
}

std::shared_ptr<CollectionViewCell> FirstGoodsListView::cellForItem(CollectionView& view, const IndexPath& indexPath) {
    const auto& goods = m_goodsArray[static_cast<size_t>(indexPath.item())];
    std::string name = FirstListCells::classForRow(*goods, *m_tagModel, kit::AppContext::current().now());
    auto cell = std::static_pointer_cast<GoodsCell>(view.dequeueReusableCell(name, indexPath));
    cell->setDelegate(std::weak_ptr<GoodsCellDelegate>(sharedSelf<FirstGoodsListView>()));
    cell->setEntrance(entranceForRow(indexPath.item()));
    goods->index = indexPath.item();
    cell->setGoods(goods, m_curCellModel);
    return cell;
}

Size FirstGoodsListView::sizeForItem(CollectionView& view, const IndexPath& indexPath) {
    double width = ListStyleSet::itemWidthWithCellStyle(m_curCellModel, view.bounds().width());
    auto row = static_cast<size_t>(indexPath.item());
    if (row >= m_goodsArray.size()) {
        return {width, 0};
    }
    const GoodsModel& goods = *m_goodsArray[row];
    std::string name = FirstListCells::classForRow(goods, *m_tagModel, kit::AppContext::current().now());
    return {width, FirstListCells::heightForRow(name, goods, m_curCellModel)};
}

void FirstGoodsListView::didSelectItem(CollectionView& view, const IndexPath& indexPath) {
    Utils::shareUtils()->hideTipeAnimated(true);
    if (!cellCheckSiftViewHide() || closeOpenOverlay()) {
        return;
    }
    m_curIndexPath = indexPath;
    auto cell = std::dynamic_pointer_cast<GoodsCell>(view.cellForItem(indexPath));
    if (cell && cell->goodsModel()) {
        NavUniPush::sharedUniPush()->goodsListSelectGoods(cell->goodsModel(), sharedSelf<FirstGoodsListView>(),
                                                          tapPvID(), entranceForRow(indexPath.item()));
    }
}

bool FirstGoodsListView::cellCheckSiftViewHide() {
    auto listDelegate = delegate();
    return !listDelegate || listDelegate->siftViewHide();
}

void FirstGoodsListView::scrollViewDidScroll(ScrollView& scrollView) {
    double offsetY = scrollView.contentOffset().y;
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
    if (m_request) {
        return;
    }
    ++m_currentPage;
    requestGoods();
}

void FirstGoodsListView::refreshViewBeginRefreshing(DreloBaseView&) {
    autoRequestGoods();
}

void FirstGoodsListView::showIndicatorWhenEmpty() {
    if (m_goodsArray.empty()) {
        m_indicatior->setFrame(bounds());
        m_indicatior->show();
    }
}

void FirstGoodsListView::postPage(const std::vector<std::pair<std::string, std::string>>& pairs) {
    auto self = sharedSelf<FirstGoodsListView>();
    m_request = MMHTTPRequest::postWithBaseURLString(AppConfig::shared()->apiRoot() + GoodsPath,
                                                     MMHTTPRequest::pathForm(pairs), self);
    m_request->setHTTPBody(MMHTTPRequest::formBody(pairs));
    m_request->startRequest();
}

void FirstGoodsListView::dropRequest() {
    if (m_request) {
        m_request->setDelegate({});
        m_request.reset();
    }
}

void FirstGoodsListView::keepOffsetAfterPage() {
    Point offset = m_collectionView->contentOffset();
    if (m_footer) {
        m_footer->setState(DreloBaseView::StateLoaded);
    }
    m_collectionView->setContentOffset(offset);
    dropRequest();
}

void FirstGoodsListView::stopRequest() {
    if (m_footer) {
        m_footer->endRefreshing();
    }
    if (m_request) {
        m_request->cancelRequest();
        m_request.reset();
    }
}

void FirstGoodsListView::requestDidFailWithError(MMHTTPRequest&, const kit::HttpError&) {
    if (m_currentPage > 0) {
        --m_currentPage;
    }
    if (!MMNetworkNotifcator::sharedNotifcator()->showNotNetLabel()) {
        Utils::shareUtils()->showTipBarViewWithTip(WeakNetworkTip, TipOriginY);
    }
    stopRequest();
    m_collectionView->reloadData();
    m_indicatior->hidden();
}

void FirstGoodsListView::addPvStat() {
    StatUtils::defStatUtils()->cachePVStatWithPVID(m_curPvID);
}

void FirstGoodsListView::goodsChanged(const std::shared_ptr<GoodsModel>& goods) {
    GoodsListChanges::replaceRow(m_goodsArray, m_curIndexPath, goods);
    m_collectionView->reloadData();
}

void FirstGoodsListView::tableViewReloadDataForce(bool force) {
    addPvStat();
    double now = kit::AppContext::current().now();
    if (now - m_proEntranceTime < StaleSeconds && !m_goodsArray.empty() && !force) {
        return;
    }
    resortList();
}

void FirstGoodsListView::resortList() {
    m_proEntranceTime = kit::AppContext::current().now();
    stopRequest();
    m_goodsArray.clear();
    m_currentPage = 1;
    m_isOver = false;
    resetForReload();
    requestGoods();
    m_collectionView->reloadData();
}

void FirstGoodsListView::scrollToTop() {
    stopRequest();
    m_collectionView->scrollRectToVisible({0, 0, m_collectionView->bounds().width(), 10}, true);
    if (m_goodsArray.empty()) {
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
    m_curCellModel = style;
    restyle(style);
}

void FirstGoodsListView::reGetDataWithCollectChange(const kit::Notification& notification) {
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
        m_footer->setBackgroundColor(*night ? grey(43) : Color::fromRGB(239, 239, 244));
    }
    initColorWithStatus(*night);
}

void FirstGoodsListView::initColorWithStatus(bool night) {
    m_collectionView->setBackgroundColor(night ? grey(32) : grey(242));
    if (night) {
        m_indicatior->setBackgroundColor(grey(43));
    }
    m_indicatior->indicator()->setStyle(night ? ActivityIndicatorStyle::White : ActivityIndicatorStyle::Gray);
    applyHeaderColours(night);
}

void FirstGoodsListView::applyHeaderColours(bool night) {
    if (m_tagDescView) {
        m_tagDescView->setBackgroundColor(night ? grey(92) : Color::white());
    }
}
