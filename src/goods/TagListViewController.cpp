/*
 * Shows one list of goods, either those related to a goods item or the best sellers page by page,
 * as m_type decides. viewDidLoad() builds the list and footer and sends the first request; later
 * ones start from a pull on the footer. Replies come back through m_paging to dealGoodsData() or
 * handleFailure(). Rows are read from m_goodsArray, which replies, returned goods items, watch
 * changes and dislikes alter, so each change must be followed by a reload of the view.
 */
#include "TagListViewController.h"

#include "GoodsCell.h"
#include "GoodsCell03.h"
#include "GoodsListChanges.h"
#include "ListStyleSet.h"
#include "NavUniPush.h"

#include "feeds/sift/SiftView.h"
#include "net/AppConfig.h"
#include "net/MMHTTPRequest.h"
#include "net/state/MMNetworkNotifcator.h"
#include "store/GoodsModel.h"
#include "store/MMJsonPaserManager.h"
#include "store/TagModel.h"
#include "widgets/DreloFooterView.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/MMTimer.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/base/Settings.h"
#include "kit/net/ImageLoader.h"
#include "kit/net/UrlCache.h"
#include "kit/ui/NavigationController.h"

#include <nlohmann/json.hpp>

using namespace kit::ui;

TagListViewController::~TagListViewController() {
    // The footer exists only once viewDidLoad() has run, so a screen that was never shown skips
    // this.
    if (m_footer) {
        m_footer->free();
        m_footer->setDelegate({});
    }
    // The screen may be destroyed when no app context is current any more; the shared tip is then
    // left alone.
    if (kit::AppContext::currentOrNull()) {
        Utils::shareUtils()->hideTipeAnimated(false);
    }
}

void TagListViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    auto& settings = kit::AppContext::current().settings();
    // The sort pop-up's remembered second-page choice starts afresh with this list.
    settings.setInteger(SiftView::ListSetting, 0);
    settings.synchronize();
    m_curCellModel = ListStyleSet::currentStyle();
    // Paging is set to its first stage before any request, because requestHotGoodsList() reads the
    // page number from it.
    m_paging.restart(FirstStage);
    // Must precede the requests: the reply handlers use the collection view and the footer without
    // null checks.
    buildList();
    if (m_type == RelatedGoods) {
        setTitle(RelatedTitle);
        requestGoods();
    } else {
        setTitle(BestSellersTitle);
        requestHotGoodsList();
    }
    // Made after the request has been sent, yet both reply handlers use it unchecked. They
    // therefore rely on a reply arriving only after this point.
    m_indicatior = MMIndicatorView::initWithFrame(view()->bounds());
    view()->addSubview(m_indicatior);
    m_indicatior->show();
    if (Utils::getNightModeStatus()) {
        m_collectionView->setBackgroundColor(Color::fromRGB(32, 32, 32));
    }
    observeNotifications();
}

void TagListViewController::buildList() {
    auto self = sharedSelf<TagListViewController>();
    m_collectionView = ListStyleSet::collectionViewWithCellStyle(m_curCellModel, self, view()->bounds());
    m_collectionView->registerCellClass<GoodsCell03>(CellIdentifier);
    view()->addSubview(m_collectionView);
    m_footer = DreloFooterView::initWithScrollView(m_collectionView);
    // Weak because the screen owns the footer; a strong pointer back would keep both alive for
    // good.
    m_footer->setDelegate(std::weak_ptr<DreloBaseViewDelegate>(self));
}

void TagListViewController::observeNotifications() {
    auto& center = kit::AppContext::current().notifications();
    // The closures are stored in the notification center, so they hold the screen weakly and do
    // nothing once it is gone.
    std::weak_ptr<TagListViewController> weak = weakSelf<TagListViewController>();
    m_observers[0] = center.addObserver(GoodsCell::CollectChangeNotification, [weak](const kit::Notification& note) {
        if (auto screen = weak.lock()) {
            screen->reGetDataWithCollectChange(note);
        }
    });
    m_observers[1] = center.addObserver("removeDislikeGoods", [weak](const kit::Notification& note) {
        if (auto screen = weak.lock()) {
            screen->removeDislikeGoods(note);
        }
    });
}

// Sends the goods id alone, without page or stage, so each related request asks the same question.
void TagListViewController::requestGoods() {
    sendRequest(RelatedPath, MMHTTPRequest::pathForm({{"goods_id", std::to_string(m_goodsID)}}));
}

void TagListViewController::requestHotGoodsList() {
    sendRequest(BestSellersPath, MMHTTPRequest::pathForm({{"page", std::to_string(m_paging.page())}}));
}

void TagListViewController::sendRequest(const std::string& path, const std::string& form) {
    // m_paging gets a weak screen with one method for success and one for failure, so both kinds
    // of list share the same path for replies.
    m_paging.load(MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + path, form, {}),
                  weakSelf<TagListViewController>(), &TagListViewController::dealGoodsData,
                  &TagListViewController::handleFailure);
}

// A pull while a page is on its way waits for that page; at the list's end it sends nothing.
void TagListViewController::refreshViewBeginRefreshing(DreloBaseView& refreshView) {
    // Has to come before the request, which for best sellers is built from m_paging.page().
    if (!m_paging.nextPage()) {
        // A refused pull ends the footer only when the list is over. While a page is on its way
        // the footer keeps running, since that page's reply or failure ends it.
        if (m_paging.isOver()) {
            refreshView.endRefreshing();
        }
        return;
    }
    if (m_type == RelatedGoods) {
        requestGoods();
    } else {
        requestHotGoodsList();
    }
}

void TagListViewController::dealGoodsData(const MMReplyEnvelope& reply) {
    // The parser takes text, so the reply is written out again first. A reply that yields no list
    // is handled as an empty page.
    auto goods = MMJsonPaserManager::sharedPaser()
                     ->jsonPaserGoodsWithData(reply.reply().dump())
                     .value_or(MMJsonPaserManager::GoodsList{});
    // Tested before the new rows go in, since afterwards the array would no longer show that this
    // was the first content. It is posted again for each reply that finds the list still empty.
    if (m_goodsArray.empty()) {
        kit::AppContext::current().notifications().post("removeIndicatorView");
    }
    // A page of goods all shown already is taken as an empty one.
    if (ListPaging::appendNewRows(m_goodsArray, goods, [](const auto& item) { return item->feed_id; })) {
        m_collectionView->reloadData();
        // The offset is noted after the reload and put back once the footer has changed state, so
        // that the footer's change does not move the rows under the user's finger.
        Point offset = m_collectionView->contentOffset();
        m_footer->setState(DreloBaseView::StateLoaded);
        m_collectionView->setContentOffset(offset);
        m_indicatior->hidden();
        return;
    }
    // For best sellers a page without new goods is the end, and the page number is not stepped
    // back. Related goods go on to the cases below.
    if (m_type != RelatedGoods) {
        endList(false);
        return;
    }
    if (!goods.empty()) {
        // The related goods have no pages and come whole at every pull: goods all shown already
        // are not "nothing related". The list has them all, and the pull ends without a tip.
        endList(true);
        return;
    }
    // Reached only by an empty related reply. Each one moves a stage further, tells the user and
    // asks again; the comparison with LastStage is what stops the repetition. At the last stage
    // the list is closed without another tip.
    if (m_paging.stage() < LastStage) {
        m_paging.toStage(m_paging.stage() + 1);
        Utils::shareUtils()->showTipBarViewWithTip(NothingRelatedTip, TipOriginY);
        requestGoods();
        return;
    }
    endList(true);
    m_collectionView->reloadData();
}

// Nothing new came: the footer ends and later pulls send nothing until the list is made again.
void TagListViewController::endList(bool pageStepsBack) {
    m_footer->endRefreshing();
    m_paging.end(pageStepsBack);
    m_indicatior->hidden();
}

// The page has stepped back already: the next pull asks for it again, at the same stage.
void TagListViewController::handleFailure(const MMReplyEnvelope&) {
    // The footer ends first: the list springs back into range, and a scroll hides the tip.
    stopRequest();
    m_indicatior->hidden();
    // The weak-network tip is only for the case where showNotNetLabel() returns false, so the user
    // does not get two messages for one failure.
    if (!MMNetworkNotifcator::sharedNotifcator()->showNotNetLabel()) {
        Utils::shareUtils()->showTipBarViewWithTip(WeakNetworkTip, TipOriginY);
    }
}

// Ends the footer and cancels the request together. Cancelling alone would leave the footer
// waiting for a reply that is no longer expected.
void TagListViewController::stopRequest() {
    m_footer->endRefreshing();
    m_paging.cancel();
}

// A tag model's name goes before the fixed titles, even if it is empty. The result is used in the
// tracking strings, not as the screen title.
std::string TagListViewController::tagName() const {
    if (m_tagModel) {
        return m_tagModel->tagName;
    }
    return m_type == RelatedGoods ? RelatedTitle : BestSellersTitle;
}

std::string TagListViewController::entrance() const {
    return m_entrance.empty() ? tagName() : m_entrance;
}

int TagListViewController::numberOfItems(CollectionView&, int) {
    return int(m_goodsArray.size());
}

std::shared_ptr<CollectionViewCell> TagListViewController::cellForItem(CollectionView& view,
                                                                       const IndexPath& indexPath) {
    // The unchecked cast relies on buildList() having registered GoodsCell03 under this
    // identifier. Registering a class that is not a GoodsCell would break it.
    auto cell = std::static_pointer_cast<GoodsCell>(view.dequeueReusableCell(CellIdentifier, indexPath));
    int row = indexPath.item();
    // The name appears twice: a tag named T at row 4 gives "T_T_4".
    cell->setEntrance(tagName() + "_" + tagName() + "_" + std::to_string(row));
    const auto& goods = m_goodsArray[size_t(row)];
    // Written at each display because rows shift when an item is removed. The goods item is
    // shared, so its other holders see the new index too.
    goods->index = row;
    if (m_type == BestSellers) {
        cell->setShowTodayImg(true);
    }
    cell->setGoods(goods, m_curCellModel);
    return cell;
}

Size TagListViewController::sizeForItem(CollectionView& view, const IndexPath& indexPath) {
    double width = ListStyleSet::itemWidthWithCellStyle(m_curCellModel, view.bounds().width());
    size_t row = size_t(indexPath.item());
    // A row beyond the array gets zero height, so a size asked for an outdated index does not read
    // past the end.
    if (row >= m_goodsArray.size()) {
        return {width, 0};
    }
    const GoodsModel& goods = *m_goodsArray[row];
    if (m_type == BestSellers) {
        // Sized as its cell shows it, without the price range and market price the look hides.
        return {width, GoodsCell03::heightForRowWithGoods(
                           *GoodsCell::bestSellerLook(goods, kit::AppContext::current().now()), m_curCellModel)};
    }
    return {width, GoodsCell03::heightForRowWithGoods(goods, m_curCellModel)};
}

void TagListViewController::didSelectItem(CollectionView& view, const IndexPath& indexPath) {
    Utils::shareUtils()->hideTipeAnimated(true);
    m_curIndexPath = indexPath;
    // The item is taken from the cell and not from the array, so what opens is what the user saw.
    // Without a cell at that path the tap does nothing.
    auto cell = std::dynamic_pointer_cast<GoodsCell>(view.cellForItem(indexPath));
    if (!cell || !cell->goodsModel()) {
        return;
    }
    std::string row = std::to_string(indexPath.item());
    // The screen passes itself as target, which is how goodsChanged() gets called when the opened
    // screen closes. With no entrance set and the name T, row 3 is reported as "T-T_T_3".
    NavUniPush::sharedUniPush()->goodsListSelectGoods(cell->goodsModel(), sharedSelf<TagListViewController>(), "",
                                                      entrance() + "-" + tagName() + "_" + tagName() + "_" + row);
}

// Replaces the stored row with the returned item, then reloads the whole list, because its height
// may have changed as well.
void TagListViewController::goodsChanged(const std::shared_ptr<GoodsModel>& goods) {
    GoodsListChanges::replaceItem(m_goodsArray, goods);
    m_collectionView->reloadData();
}

void TagListViewController::reGetDataWithCollectChange(const kit::Notification& notification) {
    std::shared_ptr<GoodsModel> changed = GoodsListChanges::collectChangedGoods(notification);
    if (!changed) {
        return;
    }
    // Only the matching row is reloaded. When the changed item is not in this list there is no
    // row, and nothing is redrawn.
    if (auto row = GoodsListChanges::copyWatchState(m_goodsArray, *changed)) {
        m_collectionView->reloadItems({IndexPath{0, *row}});
    }
}

void TagListViewController::removeDislikeGoods(const kit::Notification& notification) {
    const auto* disliked = notification.objectAs<std::shared_ptr<GoodsModel>>();
    // Two cases are turned away: a notification without a goods object, and one whose pointer is
    // null.
    if (!disliked || !*disliked) {
        return;
    }
    GoodsListChanges::removeItem(m_goodsArray, *disliked);
    m_collectionView->reloadData();
}

void TagListViewController::scrollViewWillBeginDragging(ScrollView& scrollView) {
    Utils::shareUtils()->hideTipeAnimated(true);
    m_offsetY = scrollView.contentOffset().y;
}

void TagListViewController::scrollViewDidScroll(ScrollView& scrollView) {
    Utils::shareUtils()->hideTipeAnimated(true);
    m_offsetY = scrollView.contentOffset().y;
    // Not posted while a request is running or before there are rows, so scrolling at those times
    // notifies no cell.
    if (!m_paging.isRequesting() && !m_goodsArray.empty()) {
        kit::AppContext::current().notifications().post(GoodsCell::RemoveCollectNotification);
    }
}

// Only cells on screen are updated; a row that scrolls in later is filled by cellForItem(). Cells
// of another class are passed over.
void TagListViewController::refreshCountDownAction() {
    for (const auto& cell : m_collectionView->visibleCells()) {
        if (auto goodsCell = std::dynamic_pointer_cast<GoodsCell>(cell)) {
            goodsCell->setCountDown();
        }
    }
}
