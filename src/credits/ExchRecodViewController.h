#pragma once
// "兑换记录": the gifts the user has exchanged credits for, virtual and physical, in the server's
// order, reloaded by a pull-down and paged by a pull-up. A tapped gift opens its exchange code page
// or its shipping detail. The credit task screen opens it from its right bar button.

#include "CreditRecordListController.h"

#include <memory>

class ExchRecodViewController : public CreditRecordListController {
public:
    void viewDidLoad() override;

    void hasNotExc() override;
    // No separators under the last row.
    static void setExtraCellLineHidden(kit::ui::TableView& tableView);

    std::shared_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& tableView,
                                                       const kit::ui::IndexPath& indexPath) override;
    double heightForRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;

    // The row height of a record (null: a row beyond the records).
    static double heightOfRecord(const CreditModel* record);

private:
    std::shared_ptr<MMHTTPRequest> requestOfPage(int64_t page) override;
    ScoreNotes::Acceptance acceptance() const override { return ScoreNotes::Acceptance::ExchangeRecords; }
};
