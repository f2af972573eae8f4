/*
 * Lists the goods of one slot page by page, first those of the current status, then the expired
 * ones. Pulls and the first load set m_curReqType and the place in m_paging, requestGoods sends
 * that page, and handleReply passes the answer to handleGoods or handleNoGoods. m_loaded keeps the
 * last settled page, to which a failed or fruitless load returns. The slot must be set before the
 * view loads, because the title and the first request read it there.
 */
#include "NoticeFeedListViewController.h"

#include "GoodsCell.h"
#include "GoodsCell09.h"
#include "ListStyleSet.h"
#include "NavUniPush.h"
#include "feeds/search/SearchNoGoodsView.h"
#include "net/AppConfig.h"
#include "net/MMHTTPRequest.h"
#include "net/MMReplyEnvelope.h"
#include "net/state/StatUtils.h"
#include "store/GoodsModel.h"
#include "store/MMDBManager.h"
#include "store/MMJsonPaserManager.h"
#include "store/NoticeModel.h"
#include "watch/reminders/MMLocalNotificationManager.h"
#include "widgets/DreloFooterView.h"
#include "widgets/DreloHeaderView.h"
#include "widgets/HasNotNewGoodsView.h"
#include "widgets/MMIndicatorView.h"
#include "widgets/MMTimer.h"
#include "widgets/UIButton_Utils.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/net/ImageLoader.h"
#include "kit/net/UrlCache.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/GestureRecognizer.h"

#include <nlohmann/json.hpp>

using namespace kit::ui;

namespace {

constexpr const char* GoodsCellIdentifier = "GoodsCell09";
// A swipe this far to the right goes back.
constexpr double SwipeBackDistance = 20;

} // namespace

// Cuts the pulls off from the screen that is their delegate. Both are null if the view never
// loaded, hence the test; the casts give the two pointers one common type for the list.
NoticeFeedListViewController::~NoticeFeedListViewController() {
    for (DreloBaseView* pull :
         {static_cast<DreloBaseView*>(m_footer.get()), static_cast<DreloBaseView*>(m_header.get())}) {
        if (pull) {
            pull->free();
            pull->setDelegate({});
        }
    }
}

// Without a slot the shop counts as 0, giving "C01-0" here and "C01-0-0" for the goods.
std::string NoticeFeedListViewController::pvID() const {
    return "C01-" + std::to_string(m_curNotice ? m_curNotice->shopID : 0);
}

std::string NoticeFeedListViewController::goodsPvID() const {
    return pvID() + "-0";
}

void NoticeFeedListViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    // Read before the two build steps, since the style button's picture and the collection's
    // layout both depend on it.
    m_cellStyle = ListStyleSet::currentStyle();
    buildNavigationItems();
    createUI();
    // The place and the request type are set before requestGoods, which reads the one, and before
    // the reply handlers, which read the other.
    m_paging.restart(CurrentStatus);
    m_curReqType = ReplaceRequest;
    m_goodsArray.clear();
    requestGoods();
}

void NoticeFeedListViewController::buildNavigationItems() {
    std::weak_ptr<NoticeFeedListViewController> weak = weakSelf<NoticeFeedListViewController>();
    // A wider back button than other screens', its arrow at the left edge.
    auto backView = std::make_shared<View>(Rect{0, 0, 60, 30});
    m_backBtn = UIButton_Utils::navLeftBackBtnWithFrame({0, 0, 60, 30});
    // The insets leave 60 - 1 - 46 = 13 points for the arrow, while the whole 60 by 30 button
    // takes taps. The style button on the right works the same way with 19 points.
    m_backBtn->setImageEdgeInsets({0, 1, 0, 46});
    m_backBtn->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto screen = weak.lock()) {
            screen->navLeftButtonAction();
        }
    });
    backView->addSubview(m_backBtn);
    navigationItem().setLeftBarButtonItem(BarButtonItem::withCustomView(backView));

    auto rightView = std::make_shared<View>(Rect{0, 0, 60, 30});
    m_rightBtn = Button::make(ButtonType::Custom, {0, 0, 60, 30});
    m_rightBtn->setImageEdgeInsets({0, 40, 0, 1});
    m_rightBtn->setImage(ListStyleSet::styleBtnImageWithCellStyle(m_cellStyle), ControlState::Normal);
    m_rightBtn->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto screen = weak.lock()) {
            screen->navRightButtonAction();
        }
    });
    rightView->addSubview(m_rightBtn);
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(rightView));

    auto titleView = std::make_shared<View>(Rect{0, 0, 150, 44});
    m_titleBtn = Button::make(ButtonType::Custom, {0, 0, 150, 44});
    m_titleBtn->setTitleColor(Color::white(), ControlState::Normal);
    // The slot's time is read only once, so a slot set later would not change the title.
    m_titleBtn->setTitle((m_curNotice ? m_curNotice->nAnnounceTime : std::string()) + "场抢购", ControlState::Normal);
    m_titleBtn->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto screen = weak.lock()) {
            screen->scrollToFeedListTop();
        }
    });
    titleView->addSubview(m_titleBtn);
    navigationItem().setTitleView(titleView);
}

void NoticeFeedListViewController::createUI() {
    // The collection comes first: both pulls attach to it and the indicator copies its frame. The
    // indicator is added after it and so lies over the still empty list.
    m_collectionView = ListStyleSet::collectionViewWithCellStyle(
        m_cellStyle, sharedSelf<NoticeFeedListViewController>(), view()->bounds());
    m_collectionView->registerCellClass<GoodsCell09>(GoodsCellIdentifier);
    view()->addSubview(m_collectionView);
    std::weak_ptr<DreloBaseViewDelegate> delegate = weakSelf<NoticeFeedListViewController>();
    m_header = DreloHeaderView::initWithScrollView(m_collectionView);
    m_header->setDelegate(delegate);
    m_footer = DreloFooterView::initWithScrollView(m_collectionView);
    m_footer->setDelegate(delegate);
    m_indicatorView = MMIndicatorView::initWithFrame(m_collectionView->frame());
    view()->addSubview(m_indicatorView);
    m_indicatorView->show();

    std::weak_ptr<NoticeFeedListViewController> weak = weakSelf<NoticeFeedListViewController>();
    // Decides only when the finger lifts: a net move of 25 points to the right goes back, while
    // exactly 20 or a move to the left does not.
    auto swipe = std::make_shared<PanGestureRecognizer>([weak](GestureRecognizer& recognizer) {
        auto screen = weak.lock();
        if (!screen || recognizer.state() != GestureState::Ended) {
            return;
        }
        auto& pan = static_cast<PanGestureRecognizer&>(recognizer);
        if (pan.translationInView(screen->view().get()).x > SwipeBackDistance) {
            screen->navLeftButtonAction();
        }
    });
    // Touches still reach the list, so this recognizer does not take taps away from the goods
    // cells.
    swipe->setCancelsTouchesInView(false);
    view()->addGestureRecognizer(swipe);
}

void NoticeFeedListViewController::viewWillAppear(bool animated) {
    MMViewController::viewWillAppear(animated);
}

void NoticeFeedListViewController::viewDidAppear(bool animated) {
    MMFeedViewController::viewDidAppear(animated);
    StatUtils::defStatUtils()->cachePVStatWithPVID(pvID());
}

void NoticeFeedListViewController::navLeftButtonAction() {
    kit::AppContext::current().notifications().post("AdvanceNoticeViewStatPV");
    MMViewController::navLeftButtonAction();
}

void NoticeFeedListViewController::requestGoods() {
    if (!m_curNotice) {
        return;
    }
    // Cuts the fraction off, so 1000.9 is sent as "1000".
    auto whole = [](double seconds) {
        return std::to_string(int64_t(seconds));
    };
    // The parameters travel as one path of name and value pairs. Stage and page come from
    // m_paging, so callers have to set the place they want before calling.
    std::string form = "status/" + std::to_string(m_paging.stage()) + "/sort_type/1/sort_rule/1/start_time/" +
                       whole(m_curNotice->startTime) + "/stop_time/" + whole(m_curNotice->stopTime) + "/page/" +
                       std::to_string(m_paging.page()) + "/limit/" + std::to_string(PageLimit) + "/shops/" +
                       Utils::configParameter();
    // The request gets no delegate of its own; m_paging is given the two handlers together with a
    // weak reference to the screen, so a load does not keep a closed screen alive.
    m_paging.load(MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + GoodsPath, form, {}),
                  weakSelf<NoticeFeedListViewController>(), &NoticeFeedListViewController::handleReply,
                  &NoticeFeedListViewController::handleFailure);
}

void NoticeFeedListViewController::refreshViewBeginRefreshing(DreloBaseView& refreshView) {
    if (m_isLoad) {
        // The load under way answers first; this pull's spinner does not wait for nothing.
        refreshView.endRefreshing();
        return;
    }
    // The header pull starts over from the first page of current goods; the footer pull moves on
    // one page in the stage already reached. m_isRefreshProm marks the header pull, so that an
    // empty answer to it can announce the next slot.
    if (&refreshView == m_header.get()) {
        m_curReqType = ReplaceRequest;
        m_paging.restart(CurrentStatus);
        m_isRefreshProm = true;
    } else if (m_paging.nextPage()) {
        // Within status 2 this is the page after the last one asked, even after an empty one.
        m_curReqType = AppendRequest;
    } else {
        // The first load is still on its way and answers first.
        refreshView.endRefreshing();
        return;
    }
    // Stays set until handleReply or handleFailure runs; a pull begun in the meantime is ended at
    // once.
    m_isLoad = true;
    requestGoods();
}

void NoticeFeedListViewController::handleReply(const MMReplyEnvelope& reply) {
    m_isLoad = false;
    // Shown before the goods are looked at, because showNoGoods may hide it again further down
    // this same path.
    m_rightBtn->setHidden(false);
    // A reply from which the parser gets no list is treated like an empty page.
    GoodsList goods =
        MMJsonPaserManager::sharedPaser()->jsonPaserGoodsWithData(reply.reply().dump()).value_or(GoodsList{});
    if (goods.empty()) {
        handleNoGoods();
    } else {
        handleGoods(std::move(goods));
    }
}

// Expects at least one goods item, which handleReply ensures. It either leaves the list alone,
// hands over to handleNoGoods, or puts the new list in place and records the page.
void NoticeFeedListViewController::handleGoods(GoodsList goods) {
    // The emptiness test comes first because front() on an empty list is undefined.
    if (m_curReqType == ReplaceRequest && !m_goodsArray.empty() &&
        goods.front()->feed_id == m_goodsArray.front()->feed_id) {
        // Nothing new at the top: the list stays as it is.
        Utils::shareUtils()->showRandomTipWithOrginY(TipOriginY);
        m_header->endRefreshing();
        m_isRefreshProm = false;
        // The pull had moved paging to the first page. If pages up to 3 were listed, this puts it
        // back to 3, so the next footer pull goes on with 4 and not with 2.
        restoreLoadedPage();
        return;
    }
    bool replacesList = m_curReqType == ReplaceRequest && m_paging.stage() == CurrentStatus;
    // Works on a copy, because handleNoGoods still has to find the old m_goodsArray if nothing new
    // is added. Expired goods loaded by a footer pull are added below the current ones.
    GoodsList listed = replacesList ? GoodsList{} : m_goodsArray;
    // Goods all listed already are taken as a page without goods.
    if (!ListPaging::appendNewRows(listed, goods, [](const auto& item) { return item->feed_id; })) {
        handleNoGoods();
        return;
    }
    m_isRefreshProm = false;
    if (m_curReqType == ReplaceRequest) {
        m_header->endRefreshing();
        m_indicatorView->hidden();
    } else {
        // The scroll position is read before the footer ends and written back after it, so the
        // user stays at the same row while new ones appear below.
        Point offset = m_collectionView->contentOffset();
        m_footer->endRefreshing();
        m_collectionView->setContentOffset(offset);
    }
    // The new list must be in place before the reload, which takes its row count and cells from
    // m_goodsArray.
    m_goodsArray = std::move(listed);
    m_collectionView->reloadData();
    recordLoadedPage();
}

// An empty page of current goods moves on to the expired ones when appending or when nothing is
// listed yet, and returns early so the spinners run on until that second answer. An empty refresh
// over a filled list keeps the list and its page. An empty expired page is recorded when
// appending, and shows the no-goods view when there is no list at all.
void NoticeFeedListViewController::handleNoGoods() {
    if (m_curReqType == AppendRequest) {
        if (m_paging.stage() == CurrentStatus) {
            switchToExpiredGoods();
            return;
        }
        recordLoadedPage();
    } else if (!m_goodsArray.empty()) {
        // Only a refresh begun by the header pull announces the next slot; otherwise a plain tip
        // is shown.
        if (m_isRefreshProm) {
            showNotHasNewGoodsTitle();
        } else {
            Utils::shareUtils()->showRandomTipWithOrginY(TipOriginY);
        }
        restoreLoadedPage();
    } else {
        if (m_paging.stage() == CurrentStatus) {
            switchToExpiredGoods();
            return;
        }
        showNoGoods();
        showNotHasNewGoodsTitle();
        recordLoadedPage();
    }
    m_isRefreshProm = false;
    m_collectionView->reloadData();
    recoverRefreshState();
}

// Leaves m_curReqType as it was, so the expired goods are appended after a footer pull and fill
// the list after a first load.
void NoticeFeedListViewController::switchToExpiredGoods() {
    m_paging.toStage(ExpiredStatus);
    requestGoods();
}

// Called once a page has been dealt with, not when it is requested; otherwise a failure would
// return to the page that failed.
void NoticeFeedListViewController::recordLoadedPage() {
    m_loaded = {m_paging.stage(), m_paging.page()};
}

// After page 3 was recorded and page 4 failed, paging stands at 3 again and the next footer pull
// asks for 4. The stage goes back too, in case the failed load had already moved on to expired
// goods.
void NoticeFeedListViewController::restoreLoadedPage() {
    m_paging.toStage(m_loaded.status);
    m_paging.setPage(m_loaded.page);
}

// Also a page dropped on its way: the pulls stop and the next one asks for the same page.
void NoticeFeedListViewController::handleFailure(const MMReplyEnvelope&) {
    m_isLoad = false;
    m_isRefreshProm = false;
    restoreLoadedPage();
    showNetView();
}

void NoticeFeedListViewController::showNetView() {
    m_paging.cancel();
    Utils::shareUtils()->showTipBarViewWithTip(NetTip, TipOriginY);
    recoverRefreshState();
}

// Ends both pulls and the first-load indicator without asking which one was running, so every
// outcome can share it.
void NoticeFeedListViewController::recoverRefreshState() {
    m_header->endRefreshing();
    m_footer->endRefreshing();
    m_indicatorView->hidden();
}

// The next slot of the day is announced in the tip bar, or once a day per slot in an alert that
// offers its alarm; without any slot known there is only the plain tip.
void NoticeFeedListViewController::showNotHasNewGoodsTitle() {
    const auto& tipBar = Utils::shareUtils()->tipBarView();
    // Kept in a member because the answer to the alert arrives later and has to record the slot
    // that was announced.
    m_nearestNotice = tipBar->findNearestNotice();
    if (!m_nearestNotice) {
        Utils::shareUtils()->showRandomTipWithOrginY(TipOriginY);
        return;
    }
    bool notShownToday = MMDBManager::sharedManager()->existPromInfoOfTodayWithNoticeModel(m_nearestNotice->hour);
    bool alarmOn = MMLocalNotificationManager::existLocalNotificationWithHour(m_nearestNotice->hour);
    std::string text = tipBar->randomTitle();
    // The alert needs two things: no alarm for that hour yet and a true notShownToday. In every
    // other case the same text goes to the tip bar.
    if (alarmOn || !notShownToday) {
        Utils::shareUtils()->showTipBarViewWithTip(text, TipOriginY);
        return;
    }
    // The alarm button answers as index 0, which alertViewClickedButtonAtIndex tests for; the
    // dismiss button is the first of the others.
    auto alert = std::make_shared<AlertView>(HintTitle, text, weakSelf<NoticeFeedListViewController>(), AlarmButton,
                                             std::vector<std::string>{DismissButton});
    // The window's back answers "知道了": the alarm is set only when asked for.
    alert->setBackButtonIndex(alert->firstOtherButtonIndex());
    alert->show();
}

void NoticeFeedListViewController::alertViewClickedButtonAtIndex(AlertView&, int buttonIndex) {
    if (buttonIndex == 0) {
        // The nearest slot is looked up again when the user answers; if none is left, no alarm is
        // added, but the notification below is still posted.
        if (auto next = Utils::shareUtils()->tipBarView()->findNearestNotice()) {
            MMLocalNotificationManager::addLocalNotificationWithNotice(next);
        }
        kit::AppContext::current().notifications().post("refreshNotice");
    }
    // Recorded for either answer, so declining the alarm also counts as having been told about
    // this slot.
    if (m_nearestNotice) {
        MMDBManager::sharedManager()->insertOnePromInfo(m_nearestNotice->hour, m_nearestNotice->startTime);
    }
}

// Hides the style button, as there is nothing to lay out; the next reply shows it again. The view
// is made once, and later calls return before adding a second one.
void NoticeFeedListViewController::showNoGoods() {
    m_rightBtn->setHidden(true);
    if (m_noGoodsView) {
        return;
    }
    m_noGoodsView = SearchNoGoodsView::initWithFrame(m_collectionView->frame(), NoGoodsText);
    view()->addSubview(m_noGoodsView);
}

void NoticeFeedListViewController::goodsChanged(const std::shared_ptr<GoodsModel>& goods) {
    // Puts the item that comes back into the row remembered by didSelectItem. The range test
    // matters because a refresh may have shortened the list since; the reload happens in any case.
    if (goods && m_curIndexPath && size_t(m_curIndexPath->item()) < m_goodsArray.size()) {
        m_goodsArray[size_t(m_curIndexPath->item())] = goods;
    }
    m_collectionView->reloadData();
}

void NoticeFeedListViewController::refreshCountDownAction() {
    if (m_goodsArray.empty()) {
        return;
    }
    // Only cells on screen are ticked; the others are filled by cellForItem when they scroll in.
    for (const auto& cell : m_collectionView->visibleCells()) {
        if (auto goodsCell = std::dynamic_pointer_cast<GoodsCell>(cell)) {
            goodsCell->setCountDown();
        }
    }
}

void NoticeFeedListViewController::scrollToFeedListTop() {
    std::weak_ptr<NoticeFeedListViewController> weak = weakSelf<NoticeFeedListViewController>();
    // The refresh starts in the completion block, once the list has reached the top. The inner
    // scroll is not animated itself because the surrounding block already animates it over 0.1
    // seconds.
    View::animate(
        0.1,
        [weak] {
            if (auto screen = weak.lock()) {
                screen->m_collectionView->scrollRectToVisible({0, 0, 1, 1}, false);
            }
        },
        [weak](bool) {
            if (auto screen = weak.lock()) {
                screen->m_header->beginRefreshing();
            }
        });
}

void NoticeFeedListViewController::navRightButtonAction() {
    // Setting the offset to itself without animation stops a list that is still gliding before its
    // layout changes.
    m_collectionView->setContentOffset(m_collectionView->contentOffset(), false);
    // The style changes before the layout is set, since itemWidth and sizeForItem read m_cellStyle
    // while the new layout is measured.
    m_cellStyle = ListStyleSet::nextStyleFromStyle(m_cellStyle);
    m_rightBtn->setImage(ListStyleSet::styleBtnImageWithCellStyle(m_cellStyle), ControlState::Normal);
    m_collectionView->setCollectionViewLayout(ListStyleSet::layoutWithCellStyle(m_cellStyle), true);
    // Cells already on screen are restyled by hand; those that come later get the new style from
    // cellForItem.
    for (const auto& cell : m_collectionView->visibleCells()) {
        if (auto goodsCell = std::dynamic_pointer_cast<GoodsCell>(cell)) {
            goodsCell->resetWithMode(m_cellStyle, true);
        }
    }
}

int NoticeFeedListViewController::numberOfItems(CollectionView&, int) {
    return int(m_goodsArray.size());
}

std::shared_ptr<CollectionViewCell> NoticeFeedListViewController::cellForItem(CollectionView& view,
                                                                              const IndexPath& indexPath) {
    // The identifier is registered for GoodsCell09 alone, so the cast is not checked. The index
    // has to be below numberOfItems.
    auto cell = std::static_pointer_cast<GoodsCell>(view.dequeueReusableCell(GoodsCellIdentifier, indexPath));
    cell->setGoods(m_goodsArray[size_t(indexPath.item())], m_cellStyle);
    return cell;
}

double NoticeFeedListViewController::itemWidth() const {
    double width = m_collectionView->bounds().width();
    // In the Middle style two cells share a row: with a width of 320 each gets 159.75, leaving
    // half a point between them.
    return m_cellStyle == ListStyleSet::Middle ? width / 2 - 0.25 : width;
}

Size NoticeFeedListViewController::sizeForItem(CollectionView&, const IndexPath& indexPath) {
    size_t row = size_t(indexPath.item());
    // A row past the end gets no height, which avoids reading outside the list.
    if (row >= m_goodsArray.size()) {
        return {itemWidth(), 0};
    }
    return {itemWidth(), GoodsCell09::heightForRowWithGoods(*m_goodsArray[row], m_cellStyle)};
}

void NoticeFeedListViewController::didSelectItem(CollectionView& view, const IndexPath& indexPath) {
    Utils::shareUtils()->hideTipeAnimated(false);
    // Remembered before the goods open, as goodsChanged uses it to find the row when the item
    // comes back.
    m_curIndexPath = indexPath;
    // The goods are taken from the cell on screen; without a cell, or with one not yet filled,
    // nothing opens.
    auto cell = std::dynamic_pointer_cast<GoodsCell>(view.cellForItem(indexPath));
    if (!cell || !cell->goodsModel()) {
        return;
    }
    NavUniPush::sharedUniPush()->goodsListSelectGoods(cell->goodsModel(), sharedSelf<NoticeFeedListViewController>(),
                                                      goodsPvID(), "");
}

void NoticeFeedListViewController::scrollViewWillBeginDragging(ScrollView&) {
    Utils::shareUtils()->hideTipeAnimated(true);
}
