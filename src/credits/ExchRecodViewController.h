#pragma once
// "兑换记录": the gifts the user has exchanged credits for, virtual and physical, in the server's
// order, reloaded by a pull-down and paged by a pull-up. A tapped gift opens its exchange code page
// or its shipping detail. The credit task screen opens it from its right bar button.
//
// A pull-down and a pull-up may run side by side, each with its own request; each reply is
// applied as its own request asked.

#include "CreditRecordListController.h"
#include "MMRequestSlot.h"

#include <memory>

class ExchRecodViewController : public CreditRecordListController {
public:
    void viewDidLoad() override;

    // Asks the page of the last request again.
    void getUserScoreList();
    void refreshViewBeginRefreshing(DreloBaseView& refreshView) override;
    void hasNotExc() override;
    // No separators under the last row.
    static void setExtraCellLineHidden(kit::ui::TableView& tableView);

    std::shared_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& tableView,
                                                       const kit::ui::IndexPath& indexPath) override;
    double heightForRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;

    // The row height of a record (null: a row beyond the records).
    static double heightOfRecord(const CreditModel* record);

private:
    void requestPage(CreditRecordPages::Request page);

    MMRequestSlot m_firstPageRequest;
    MMRequestSlot m_nextPageRequest;
};
