#pragma once
// What the credit records and exchange records screens share: a table of credit records paged by
// a pull-down (the first page again) and a pull-up (the next page), one page request at a time,
// the loading view of the first load, the network tip on a failure, the empty view, and the page a
// tapped record opens. Each screen builds its own views and rows, makes the request of a page and
// decides which entries it takes.

#include "CreditRecordPages.h"
#include "MMViewController.h"
#include "widgets/DreloBaseView.h"

#include "kit/ui/TableView.h"

#include <memory>

class DreloFooterView;
class DreloHeaderView;
class MMHTTPRequest;
struct MMReplyEnvelope;
class NotExcView;

class CreditRecordListController : public MMViewController,
                                   public kit::ui::TableViewDataSource,
                                   public kit::ui::TableViewDelegate,
                                   public DreloBaseViewDelegate {
public:
    static constexpr const char* NetworkTip = "哎呀，网络不给力，稍后试试吧";

    ~CreditRecordListController() override;

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // Tells the Mine page to count its own page view again, then goes back.
    void navLeftButtonAction() override;

    // Shows the empty view with the screen's texts.
    virtual void hasNotExc() = 0;

    // A pull-down asks for page 1 again (dropping a page on its way), a pull-up for the next page.
    void refreshViewBeginRefreshing(DreloBaseView& refreshView) override;
    // Asks the current page again: page 1 after a first page, else the next page that did not come.
    void getUserScoreList();

    int numberOfRows(kit::ui::TableView& tableView, int section) override;
    void didSelectRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(kit::ui::ScrollView& scrollView) override;

    const ScoreNotes::Records& creditArray() const { return m_pages.records(); }
    int64_t curPage() const { return m_pages.curPage(); }
    bool isRequesting() const { return m_pages.isRequesting(); }
    bool isOver() const { return m_pages.isOver(); }
    const std::shared_ptr<kit::ui::TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<DreloHeaderView>& header() const { return m_header; }
    const std::shared_ptr<DreloFooterView>& footer() const { return m_footer; }
    const std::shared_ptr<NotExcView>& notExcView() const { return m_notExcView; }

protected:
    // The record of a row; null beyond the records.
    std::shared_ptr<CreditModel> recordAt(const kit::ui::IndexPath& indexPath) const;
    // Makes the clear table of the frame with its refresh views.
    void buildTable(const kit::ui::Rect& frame);
    // Ends the refreshing and the loading view.
    void endLoading();
    // The request of records page `page`, and the entries the screen takes from a reply.
    virtual std::shared_ptr<MMHTTPRequest> requestOfPage(int64_t page) = 0;
    virtual ScoreNotes::Acceptance acceptance() const = 0;
    // Page 1 again, dropping a page on its way.
    void requestFirstPage();
    // The empty view of the frame, made once and shown.
    NotExcView& showNotExcView(const kit::ui::Rect& frame, kit::ui::Color secondLineColor);

    CreditRecordPages m_pages;

    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::shared_ptr<DreloHeaderView> m_header;
    std::shared_ptr<DreloFooterView> m_footer;
    std::shared_ptr<NotExcView> m_notExcView;

private:
    void requestCurrentPage();
    // A page's reply read by `acceptance()` replaces or extends the list when it brings records;
    // an empty list shows the empty view and cannot be scrolled.
    void applyReply(const MMReplyEnvelope& reply);
    // A failure shows the network tip and keeps the list.
    void applyFailure(const MMReplyEnvelope& reply);
};
