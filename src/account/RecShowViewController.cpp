/*
 * Serves a menu table from a fixed array of row models, as both its data source and its delegate.
 * viewDidLoad() fills the array and then builds the table, whose callbacks read the rows by index.
 */
#include "RecShowViewController.h"

#include "MenuTable.h"
#include "MineViewCell.h"

using namespace kit::ui;

void RecShowViewController::viewDidLoad() {
    MMViewController::viewDidLoad();
    setTitle(Title);
    // Filled before the table is given its data source, so the first row count it can ask for is
    // already 3.
    loadSetArray();
    auto self = sharedSelf<RecShowViewController>();
    m_tableView = makeMenuTable(view()->bounds(), std::weak_ptr<TableViewDataSource>(self),
                                std::weak_ptr<TableViewDelegate>(self));
    view()->addSubview(m_tableView);
}

void RecShowViewController::loadSetArray() {
    m_setArray = {
        SetModel::make("推荐中显示“福利信息”", SetModel::ShowFuli),
        SetModel::make("推荐中显示“24小时畅销”", SetModel::ShowHot),
        SetModel::make("推荐中显示“热搜宝贝”", SetModel::ShowSearch),
    };
}

int RecShowViewController::numberOfRows(TableView&, int) {
    return int(m_setArray.size());
}

double RecShowViewController::heightForRow(TableView&, const IndexPath&) {
    return MineViewCell::RowHeight;
}

std::shared_ptr<View> RecShowViewController::viewForFooter(TableView&, int) {
    // Each call makes a new zero-sized view, and m_footView keeps the latest one.
    m_footView = std::make_shared<View>(Rect{});
    return m_footView;
}

std::shared_ptr<TableViewCell> RecShowViewController::cellForRow(TableView& tableView, const IndexPath& indexPath) {
    auto cell = MineViewCell::dequeue(tableView);
    // A row past the end gets no model set here, rather than an index outside the array.
    if (indexPath.row < int(m_setArray.size())) {
        cell->setCurSet(m_setArray[size_t(indexPath.row)]);
    }
    return cell;
}

void RecShowViewController::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
}
