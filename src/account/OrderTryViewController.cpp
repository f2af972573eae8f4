/*
 * Fills a table with the shops from the JSON manager and opens a web page for the one tapped. The
 * view type set beforehand steers everything: the title, the word in each row, whether shops are
 * filtered and the link type handed to the page. The list is read once, when the view loads, and
 * the table callbacks then work from that stored copy by row index.
 */
#include "OrderTryViewController.h"

#include "WebSiteViewController.h"

#include "AppDelegate.h"
#include "store/MMJsonPaserManager.h"
#include "store/RealShopModel.h"
#include "widgets/UIImageView_SeperateLine.h"

#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

using namespace kit::ui;

namespace {

constexpr const char* OrderCellIdentifier = "TableViewCell";

} // namespace

// The view type doubles as the index into the table, so the entries must stay in the order of
// Orders, Trials and Cart. Other numbers are mapped to Orders before indexing: 2 gives "我的购物车",
// while 7 or -1 gives "我的订单" instead of reading outside the array.
const OrderTryViewController::Purpose& OrderTryViewController::purpose(int64_t viewType) {
    static const Purpose purposes[] = {
        {"我的订单", "订单", "订单中心"}, {"我的试用", "试用", "试用中心"}, {"我的购物车", "购物车", "购物车"}};
    return purposes[viewType == Trials || viewType == Cart ? viewType : Orders];
}

void OrderTryViewController::viewDidLoad() {
    MinePageScreen::viewDidLoad();
    m_dataArray = MMJsonPaserManager::sharedPaser()->getShopProDataWithType();
    if (m_viewType == Trials) {
        // Must run before the table is built, since row numbers index the filtered list directly.
        std::erase_if(m_dataArray, [](const auto& shop) { return !shop || shop->tryCenterUrl.empty(); });
    }
    setTitle(purpose(m_viewType).title);
    buildTable();
    layNightOverlay();
}

void OrderTryViewController::buildTable() {
    m_tableView = std::make_shared<TableView>(view()->bounds(), TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setBackgroundColor(Color::clear());
    // The screen owns the table, so the table gets weak references back; strong ones would keep
    // both alive for good.
    m_tableView->setDataSource(weakSelf<OrderTryViewController>());
    m_tableView->setDelegate(weakSelf<OrderTryViewController>());
    m_tableView->setTableFooterView(std::make_shared<View>());
    view()->addSubview(m_tableView);
}

int OrderTryViewController::numberOfRows(TableView&, int) {
    return int(m_dataArray.size());
}

double OrderTryViewController::heightForRow(TableView&, const IndexPath&) {
    return RowHeight;
}

std::shared_ptr<TableViewCell> OrderTryViewController::cellForRow(TableView& tableView, const IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell(OrderCellIdentifier);
    if (!cell) {
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, OrderCellIdentifier);
        cell->setAccessoryType(TableViewCellAccessory::DisclosureIndicator);
        // The line is added only when a cell is created, because a reused cell still has it and
        // would collect another on each pass. With a row height of 50 it covers 49.5 to 50, the
        // bottom edge of the row.
        double width = Screen::current().bounds().width();
        cell->addSubview(UIImageView_SeperateLine::briefSeperateLineWithFrame({0, RowHeight - 0.5, width, 0.5}));
    }
    const auto& shop = m_dataArray[size_t(indexPath.row)];
    // Set for reused cells too, which still show their former shop. A shop named "A" reads "A试用"
    // in the trials list.
    cell->textLabel()->setText(shop->shopName + purpose(m_viewType).rowText);
    return cell;
}

void OrderTryViewController::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
    size_t row = size_t(indexPath.row);
    auto app = AppDelegate::current();
    // The row is checked again before it indexes the list, and without a navigation controller the
    // tap only clears the selection.
    if (row >= m_dataArray.size() || !app || !app->nav()) {
        return;
    }
    auto page = std::make_shared<WebSiteViewController>();
    // Purpose and shop are handed over before the push, so the page has both by the time it is
    // shown.
    page->setLinkType(m_viewType);
    page->setRealModel(m_dataArray[row]);
    app->nav()->pushViewController(page, true);
}
