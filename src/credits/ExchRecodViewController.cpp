/*
 * Fills the exchange-record screen on top of the inherited list controller. viewDidLoad builds the
 * table, shows the loading state and asks for the first page; requestOfPage supplies the request
 * for a given page of exchange records. Each row is looked up with recordAt, and the record it
 * returns decides both the cell class and the height, so cellForRow and heightForRow have to
 * change together.
 */
#include "ExchRecodViewController.h"

#include "CreditColors.h"
#include "CreditEntityCell.h"
#include "CreditRecordRows.h"
#include "NotExcView.h"
#include "PayCreditCell.h"
#include "Utils.h"
#include "widgets/DreloFooterView.h"
#include "widgets/DreloHeaderView.h"

#include "kit/ui/Screen.h"

#include <algorithm>

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Rect;

void ExchRecodViewController::viewDidLoad() {
    CreditRecordListController::viewDidLoad();
    view()->setBackgroundColor(credit_colors::dayPageGrey());
    setTitle("兑换记录");
    // buildTable comes before the lines that configure m_tableView, which dereference it.
    buildTable(view()->bounds());
    m_tableView->setAutoresizingMask(kit::ui::Autoresizing::FlexibleWidth | kit::ui::Autoresizing::FlexibleHeight);
    m_tableView->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    setExtraCellLineHidden(*m_tableView);
    showLoading();
    requestFirstPage();
    if (Utils::getNightModeStatus()) {
        view()->addSubview(Utils::nightModeImageViewWithFrame(view()->bounds()));
    }
}

void ExchRecodViewController::setExtraCellLineHidden(kit::ui::TableView& tableView) {
    auto footer = std::make_shared<kit::ui::View>();
    footer->setBackgroundColor(Color::clear());
    tableView.setTableFooterView(footer);
}

std::shared_ptr<MMHTTPRequest> ExchRecodViewController::requestOfPage(int64_t page) {
    return ScoreNotes::requestPage(page, ScoreNotes::ExchangeRecords);
}

void ExchRecodViewController::hasNotExc() {
    Rect bounds = view()->bounds();
    showNotExcView({0, bounds.height() / 2 - 110, bounds.width(), 200}, Color::black())
        .setLines("还没有兑换记录哦", "赶紧兑换吧");
}

std::shared_ptr<kit::ui::TableViewCell> ExchRecodViewController::cellForRow(kit::ui::TableView& tableView,
                                                                            const kit::ui::IndexPath& indexPath) {
    std::shared_ptr<CreditModel> record = recordAt(indexPath);
    // The record's runtime type picks the cell. A null record fails this cast too and falls
    // through to PayCreditCell, which is then handed the null.
    if (auto entity = std::dynamic_pointer_cast<CreditEntity>(record)) {
        auto cell = dequeueCreditRow<CreditEntityCell>(tableView);
        cell->setEntity(entity);
        return cell;
    }
    auto cell = dequeueCreditRow<PayCreditCell>(tableView);
    cell->setCreditModel(record);
    return cell;
}

double ExchRecodViewController::heightOfRecord(const CreditModel* record) {
    if (record && record->isPhysicalExchange()) {
        return CreditEntityCell::heightForDetail(record->detail, kit::ui::Screen::current().applicationFrame().width());
    }
    if (record && record->level == CreditModel::VirtualGift) {
        // The base height of 85 has room for a code 18 high and a detail 20 high, and only the
        // excess is added. A code 36 high with a detail 20 high gives 85 + 18 + 0 = 103; a text
        // shorter than its allowance does not shrink the row.
        double code = Utils::sizeWithString(record->wcode, {180, 60}, Font::system(15)).height;
        double detail = Utils::sizeWithString(record->detail, {200, 60}, Font::system(16)).height;
        return 85 + std::max(0.0, code - 18) + std::max(0.0, detail - 20);
    }
    return 85;
}

double ExchRecodViewController::heightForRow(kit::ui::TableView&, const kit::ui::IndexPath& indexPath) {
    return heightOfRecord(recordAt(indexPath).get());
}
