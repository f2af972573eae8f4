/*
 * Shows the credit records under a bar of three tab buttons, with one cell class per kind of
 * record. The selected type in m_ctype ties the parts together: accountList changes it, empties
 * the pages and asks for the first page, requestOfPage puts it into the request, and hasNotExc
 * picks the empty-list texts by it. The pages and the table come from the base class. cellForRow
 * and heightOfRecord sort records into the same kinds, so a new kind needs a branch in both.
 */
#include "CreditViewController.h"

#include "CreditColors.h"
#include "CreditEntityCell.h"
#include "CreditRecordRows.h"
#include "EarnCreditCell.h"
#include "NotExcView.h"
#include "PayCreditCell.h"
#include "Utils.h"
#include "net/MMHTTPRequest.h"
#include "net/state/StatUtils.h"
#include "widgets/DreloFooterView.h"
#include "widgets/DreloHeaderView.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/Control.h"
#include "kit/ui/NavigationController.h"

#include <algorithm>
#include <array>

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Rect;

namespace {

constexpr double RecordTabBarHeight = 42;

struct RecordTab {
    const char* title;
    int32_t type;
    const char* emptyFirst;
    const char* emptySecond;
};

// By button tag.
constexpr std::array<RecordTab, 3> RecordTabs = {{
    {"全部记录", ScoreNotes::AllRecords, "暂无积分记录", ""},
    {"兑换记录", ScoreNotes::ExchangeRecords, "还没有兑换记录哦", "赶紧兑换吧"},
    {"收入记录", ScoreNotes::IncomeRecords, "你还没有做过任务哦", "赶紧去做任务吧"},
}};

// A type without a tab falls back to the first entry, so the answer refers to a table entry in
// every case.
const RecordTab& tabOfType(int32_t type) {
    auto tab =
        std::find_if(RecordTabs.begin(), RecordTabs.end(), [type](const RecordTab& t) { return t.type == type; });
    return tab == RecordTabs.end() ? RecordTabs.front() : *tab;
}

void styleTab(kit::ui::Button& button, bool selected) {
    button.setBackgroundColor(selected ? Color::white() : Color::clear());
    button.setTitleColor(selected ? credit_colors::brandRed() : Color::white());
    // The selected tab takes no taps, so it cannot be asked to load its own list again.
    button.setUserInteractionEnabled(!selected);
}

} // namespace

// buildTable has to come before the lines that style m_tableView, and m_ctype has to be set before
// requestFirstPage, because requestOfPage reads it.
void CreditViewController::viewDidLoad() {
    CreditRecordListController::viewDidLoad();
    view()->setBackgroundColor(credit_colors::dayPageGrey());
    setTitle("积分记录");
    headerView();
    Rect bounds = view()->bounds();
    buildTable({0, RecordTabBarHeight, bounds.width(), bounds.height() - RecordTabBarHeight});
    m_tableView->setAutoresizingMask(kit::ui::Autoresizing::FlexibleHeight);
    m_tableView->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::SingleLine);
    m_tableView->setSeparatorColor(Color::fromRGB(216, 216, 216));
    m_tableView->setSeparatorInset({});
    m_tableView->setTableFooterView(std::make_shared<kit::ui::View>());
    m_ctype = ScoreNotes::AllRecords;
    requestFirstPage();
    showLoading();
    if (Utils::getNightModeStatus()) {
        // Added after the bar and the table, so that the night picture lies over both.
        view()->addSubview(Utils::nightModeImageViewWithFrame(view()->bounds()));
    }
}

void CreditViewController::headerView() {
    double width = view()->bounds().width();
    auto bar = std::make_shared<kit::ui::View>(Rect{0, -1, width, 45});
    bar->setBackgroundColor(Utils::getNightModeStatus() ? Color::fromRGB(188, 45, 41) : credit_colors::brandRed());
    auto box = std::make_shared<kit::ui::View>(Rect{10, 8, width - 20, 30});
    box->setBorderWidth(1);
    box->setBorderColor(Color::white());
    box->setCornerRadius(5);
    box->setClipsToBounds(true);
    box->setBackgroundColor(Color::clear());
    bar->addSubview(box);
    // Neighbouring buttons overlap by one point, so their borders fall on one line. At width 320
    // the box is 300 wide, each button 101, and they start at 0, 100 and 200; the last ends at
    // 301, where the box clips the extra point.
    double buttonWidth = (width - 20) / 3 + 1;
    std::shared_ptr<kit::ui::Button>* buttons[] = {&m_allBtn, &m_payBtn, &m_earnBtn};
    auto weak = weakSelf<CreditViewController>();
    for (size_t tag = 0; tag < RecordTabs.size(); ++tag) {
        auto button =
            kit::ui::Button::make(kit::ui::ButtonType::Custom, {double(tag) * (buttonWidth - 1), 0, buttonWidth, 30});
        button->setBorderWidth(1);
        button->setBorderColor(Color::white());
        button->setTitle(RecordTabs[tag].title);
        button->setTag(int64_t(tag));
        styleTab(*button, tag == 0);
        button->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak](kit::ui::Control& tapped) {
            if (auto screen = weak.lock()) {
                screen->accountList(tapped);
            }
        });
        box->addSubview(button);
        *buttons[tag] = button;
    }
    m_proBtn = m_allBtn;
    view()->addSubview(bar);
}

// Switches the list to the tapped tab. The empty-list note is removed before the type is compared,
// so it goes even if the type turns out to be the current one; in that case nothing else happens.
void CreditViewController::accountList(kit::ui::Control& button) {
    if (m_notExcView) {
        m_notExcView->removeFromSuperview();
        m_notExcView.reset();
    }
    int64_t tag = button.tag();
    // A tag outside 0 to 2 means all records. The button chosen below falls back to m_allBtn for
    // such a tag, so the highlighted tab and the type agree.
    int32_t type = tag >= 0 && tag < int64_t(RecordTabs.size()) ? RecordTabs[size_t(tag)].type : ScoreNotes::AllRecords;
    if (type == m_ctype) {
        return;
    }
    endLoading();
    m_ctype = type;
    std::shared_ptr<kit::ui::Button> tapped = button.tag() == 1 ? m_payBtn : button.tag() == 2 ? m_earnBtn : m_allBtn;
    for (const auto& tab : {m_allBtn, m_payBtn, m_earnBtn}) {
        styleTab(*tab, tab == tapped);
    }
    m_proBtn = tapped;
    // The old tab's rows leave the table before the new request starts, so they are not seen under
    // the new tab while it loads.
    m_pages.clear();
    m_tableView->setScrollEnabled(true);
    m_tableView->reloadData();
    requestFirstPage();
}

// m_ctype is read at the time of the call, so later pages follow the selected tab just as the
// first one does.
std::shared_ptr<MMHTTPRequest> CreditViewController::requestOfPage(int64_t page) {
    auto request = ScoreNotes::requestPage(page, m_ctype);
    request->setTag(m_ctype);
    return request;
}

void CreditViewController::hasNotExc() {
    Rect bounds = view()->bounds();
    const RecordTab& tab = tabOfType(m_ctype);
    // The note is 200 points high and centred: in a view 500 high it runs from 150 to 350.
    showNotExcView({0, bounds.height() / 2 - 100, bounds.width(), 200}, Color::lightGray())
        .setLines(tab.emptyFirst, tab.emptySecond);
}

// Income is tested first, then the CreditEntity type; everything else, a null record included,
// goes to PayCreditCell. heightOfRecord tests in the same order but recognises the second kind by
// isPhysicalExchange().
std::shared_ptr<kit::ui::TableViewCell> CreditViewController::cellForRow(kit::ui::TableView& tableView,
                                                                         const kit::ui::IndexPath& indexPath) {
    std::shared_ptr<CreditModel> record = recordAt(indexPath);
    if (record && record->scoreForm == CreditModel::Income) {
        auto cell = dequeueCreditRow<EarnCreditCell>(tableView);
        cell->setCheckInModel(record);
        return cell;
    }
    if (auto entity = std::dynamic_pointer_cast<CreditEntity>(record)) {
        auto cell = dequeueCreditRow<CreditEntityCell>(tableView);
        cell->setEntity(entity);
        return cell;
    }
    auto cell = dequeueCreditRow<PayCreditCell>(tableView);
    cell->setCreditModel(record);
    return cell;
}

double CreditViewController::heightOfRecord(const CreditModel* record, double width) {
    if (!record) {
        return 65;
    }
    if (record->scoreForm == CreditModel::Income) {
        // 65 points already hold a text 20 high, so only the excess is added: a detail measuring
        // 40 gives 85. The max keeps a lower text from shrinking the row.
        return 65 + std::max(0.0, Utils::sizeWithString(record->detail, {200, 60}, Font::system(16)).height - 20);
    }
    if (record->isPhysicalExchange()) {
        return CreditEntityCell::heightForDetail(record->detail, width);
    }
    if (!record->wcode.empty()) {
        // A record with a code starts at 85 points, which hold a code text 18 high; one measuring
        // 36 gives 103.
        return 85 + std::max(0.0, Utils::sizeWithString(record->wcode, {180, 60}, Font::system(15)).height - 18);
    }
    return 65;
}

double CreditViewController::heightForRow(kit::ui::TableView&, const kit::ui::IndexPath& indexPath) {
    return heightOfRecord(recordAt(indexPath).get(), view()->bounds().width());
}

void CreditViewController::viewDidLayoutSubviews() {
    CreditRecordListController::viewDidLayoutSubviews();
    // The check covers a layout pass that comes before viewDidLoad has built the table.
    if (m_tableView) {
        m_tableView->setSeparatorInset({});
    }
}

void CreditViewController::willDisplayCell(kit::ui::TableView&, kit::ui::TableViewCell& cell,
                                           const kit::ui::IndexPath&) {
    // The inset is cleared on each cell as well as on the table, so that the separators run from
    // edge to edge.
    cell.setSeparatorInset({});
}

void CreditViewController::viewWillAppear(bool animated) {
    CreditRecordListController::viewWillAppear(animated);
    // Counted on each appearance, so coming back from a page opened on top counts again.
    StatUtils::defStatUtils()->cachePVStatWithPVID(PageID);
}
