#pragma once
// "积分记录": the user's credit history in one list under three tabs (all lines, exchanges,
// earnings), reloaded by a pull-down and paged by a pull-up. A tapped exchange opens its code page
// or its shipping detail. The Mine page opens it once the user is logged in.
//
// One page request runs at a time: a tab change cancels it and asks its own first page, so a
// reply of another tab is never applied.

#include "CreditRecordListController.h"

#include <cstdint>
#include <memory>

namespace kit::ui {
class Button;
class Control;
} // namespace kit::ui

class CreditViewController : public CreditRecordListController {
public:
    static constexpr const char* PageID = "E02";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // A tab button was tapped: its tag 0, 1 or 2 picks all lines, exchanges or earnings.
    void accountList(kit::ui::Control& button);
    void hasNotExc() override;

    std::shared_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& tableView,
                                                       const kit::ui::IndexPath& indexPath) override;
    double heightForRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    void willDisplayCell(kit::ui::TableView& tableView, kit::ui::TableViewCell& cell,
                         const kit::ui::IndexPath& indexPath) override;

    // The row height of a record (null: a row beyond the records) in a list `width` points wide.
    static double heightOfRecord(const CreditModel* record, double width);

    int32_t ctype() const { return m_ctype; }
    const std::shared_ptr<kit::ui::Button>& proBtn() const { return m_proBtn; }

private:
    void headerView();
    std::shared_ptr<MMHTTPRequest> requestOfPage(int64_t page) override;
    ScoreNotes::Acceptance acceptance() const override { return ScoreNotes::Acceptance::CreditRecords; }

    std::shared_ptr<kit::ui::Button> m_allBtn;
    std::shared_ptr<kit::ui::Button> m_payBtn;
    std::shared_ptr<kit::ui::Button> m_earnBtn;
    std::shared_ptr<kit::ui::Button> m_proBtn;
    int32_t m_ctype = ScoreNotes::AllRecords;
};
