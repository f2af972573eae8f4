/*
 * Makes a bare, fixed table for short menus; the caller adds it to a view and supplies the rows.
 */
#include "MenuTable.h"

using namespace kit::ui;

void setExtraCellLineHidden(TableView& tableView) {
    auto footer = std::make_shared<View>(Rect{});
    footer->setBackgroundColor(Color::clear());
    tableView.setTableFooterView(footer);
}

std::shared_ptr<TableView> makeMenuTable(const Rect& frame, std::weak_ptr<TableViewDataSource> dataSource,
                                         std::weak_ptr<TableViewDelegate> delegate) {
    auto table = std::make_shared<TableView>(frame, TableViewStyle::Plain);
    table->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    table->setBackgroundColor(Color::clear());
    table->setScrollEnabled(false);
    table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    // Both are handed in as weak pointers, so the caller must keep the source and the delegate
    // alive while the table is shown.
    table->setDataSource(std::move(dataSource));
    table->setDelegate(std::move(delegate));
    setExtraCellLineHidden(*table);
    return table;
}
