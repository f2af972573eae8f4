/*
 * Runs a paged, refreshable table of credit records. A pull or an outside call picks the page in
 * `m_pages`, `requestCurrentPage` sends it, and the reply comes back to `applyReply` or
 * `applyFailure`, which both stop the refresh views first. The table reads its rows straight from
 * `m_pages`, so it is reloaded when a reply changes them. A subclass supplies the request, the
 * accepted entries and the empty view's content.
 */
#include "CreditRecordListController.h"

#include "CreditRecordRows.h"
#include "MMReplyEnvelope.h"
#include "NotExcView.h"
#include "Utils.h"
#include "widgets/DreloFooterView.h"
#include "widgets/DreloHeaderView.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/NavigationController.h"

CreditRecordListController::~CreditRecordListController() {
    std::shared_ptr<DreloBaseView> refreshViews[] = {m_header, m_footer};
    for (const auto& refresh : refreshViews) {
        // Both are null if the screen goes away before `buildTable` has run.
        if (refresh) {
            refresh->free();
            refresh->setDelegate({});
        }
    }
}

void CreditRecordListController::buildTable(const kit::ui::Rect& frame) {
    m_tableView = std::make_shared<kit::ui::TableView>(frame);
    m_tableView->setBackgroundColor(kit::ui::Color::clear());
    m_tableView->setDataSource(weakSelf<CreditRecordListController>());
    m_tableView->setDelegate(weakSelf<CreditRecordListController>());
    view()->addSubview(m_tableView);
    m_header = DreloHeaderView::initWithScrollView(m_tableView);
    m_header->setDelegate(weakSelf<CreditRecordListController>());
    m_footer = DreloFooterView::initWithScrollView(m_tableView);
    m_footer->setDelegate(weakSelf<CreditRecordListController>());
}

std::shared_ptr<CreditModel> CreditRecordListController::recordAt(const kit::ui::IndexPath& indexPath) const {
    const ScoreNotes::Records& records = m_pages.records();
    // The sign is tested before the cast, since -1 as a `size_t` would be a huge index. With 3
    // records, row 2 is the last and row 3 gives null.
    return indexPath.row >= 0 && size_t(indexPath.row) < records.size() ? records[size_t(indexPath.row)] : nullptr;
}

// The loading view goes with the first reply, failed or not, so that nothing stays covered.
void CreditRecordListController::endLoading() {
    hideLoading();
    // Neither refresh view is tested for null, so `buildTable` must run before the first request
    // is sent.
    m_header->endRefreshing();
    m_footer->endRefreshing();
}

void CreditRecordListController::refreshViewBeginRefreshing(DreloBaseView& refreshView) {
    if (&refreshView == m_header.get()) {
        requestFirstPage();
    } else if (m_pages.nextPage()) {
        requestCurrentPage();
    } else {
        // This pull sent no request, so no reply of its own would end the footer's refreshing.
        refreshView.endRefreshing();
    }
}

void CreditRecordListController::getUserScoreList() {
    if (m_pages.curPage() <= 1) {
        requestFirstPage();
    } else if (!m_pages.isRequesting() && !m_pages.isOver()) {
        // The page number is not advanced here: if page 3 failed, `curPage()` is still 3 and page
        // 3 is sent again.
        requestCurrentPage();
    }
}

void CreditRecordListController::requestFirstPage() {
    // The restart must come first, because `requestCurrentPage` takes the page number from
    // `m_pages`.
    m_pages.restart();
    requestCurrentPage();
}

void CreditRecordListController::requestCurrentPage() {
    m_pages.load(requestOfPage(m_pages.curPage()), weakSelf<CreditRecordListController>(),
                 &CreditRecordListController::applyReply, &CreditRecordListController::applyFailure);
}

void CreditRecordListController::applyFailure(const MMReplyEnvelope&) {
    endLoading();
    Utils::shareUtils()->showTipBarViewWithTip(NetworkTip, TipOriginY);
}

void CreditRecordListController::applyReply(const MMReplyEnvelope& reply) {
    endLoading();
    // Counts what the server sent, before `acceptance()` filters it. Ten entries that the screen
    // all refuses still give true, so the paging goes on, while an empty list or a reply without
    // one gives false and ends it.
    bool sentEntries = reply.data().is_array() && !reply.data().empty();
    if (m_pages.apply(ScoreNotes::recordsOfReply(reply.reply(), acceptance()), sentEntries)) {
        m_tableView->reloadData();
    }
    // Tests the records held, not this reply: an empty page 3 after two full pages leaves the rows
    // on screen and scrollable.
    bool empty = m_pages.records().empty();
    if (empty) {
        hasNotExc();
    }
    m_tableView->setScrollEnabled(!empty);
}

NotExcView& CreditRecordListController::showNotExcView(const kit::ui::Rect& frame, kit::ui::Color secondLineColor) {
    // The frame and colour count on the first call only; later calls show the same view again.
    if (!m_notExcView) {
        m_notExcView = NotExcView::make(frame, secondLineColor);
        view()->addSubview(m_notExcView);
    }
    m_notExcView->setHidden(false);
    return *m_notExcView;
}

int CreditRecordListController::numberOfRows(kit::ui::TableView&, int) {
    return int(m_pages.records().size());
}

void CreditRecordListController::didSelectRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
    // A row beyond the records gives null here, which `openCreditRecord` accepts and ignores.
    openCreditRecord(recordAt(indexPath));
}

void CreditRecordListController::viewWillAppear(bool animated) {
    MMViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) {
        nav->setNavigationBarHidden(false, animated);
    }
}

void CreditRecordListController::viewWillDisappear(bool animated) {
    MMViewController::viewWillDisappear(animated);
    Utils::shareUtils()->hideTipeAnimated(false);
}

void CreditRecordListController::scrollViewWillBeginDragging(kit::ui::ScrollView&) {
    Utils::shareUtils()->hideTipeAnimated(true);
}

void CreditRecordListController::navLeftButtonAction() {
    kit::AppContext::current().notifications().post("MineViewStatPV");
    MMViewController::navLeftButtonAction();
}
