/*
 * Serves the rows of recent searches out of m_footMarkArray and turns taps and deletions into hook
 * calls on the owning view. Row count, cells, entry checks and removal all go through search_table
 * with that same list, so an index path means the same entry in each of them. A row's remove
 * button and the table's own delete both end in commitEditing.
 */
#include "SearchHistoryTableSource.h"

#include "SearchFootCell.h"
#include "SearchTableParts.h"

using namespace kit::ui;

void SearchHistoryTableSource::becomeSourceOf(TableView& table) {
    // The table, the header and the rows get only weak references, so none of them keeps the owner
    // alive.
    std::weak_ptr<SearchHistoryTableSource> self = weakHistorySource();
    table.setDataSource(self);
    table.setDelegate(self);
    table.setSeparatorStyle(TableViewCellSeparatorStyle::None);
    table.setTableFooterView(std::make_shared<View>(Rect{}));
    search_table::registerRows(table);
}

std::shared_ptr<SearchHeaderView> SearchHistoryTableSource::attachKeywordHeader(TableView& table) {
    std::weak_ptr<SearchHistoryTableSource> weak = weakHistorySource();
    return search_table::attachHeader(table, [weak](const std::shared_ptr<FootprintsModel>& keyword) {
        if (auto source = weak.lock()) {
            source->selectedFpModel(keyword);
        }
    });
}

int SearchHistoryTableSource::numberOfRows(TableView&, int) {
    return search_table::numberOfRows(m_footMarkArray);
}

std::shared_ptr<TableViewCell> SearchHistoryTableSource::cellForRow(TableView& tableView, const IndexPath& indexPath) {
    std::weak_ptr<SearchHistoryTableSource> weak = weakHistorySource();
    std::weak_ptr<TableView> weakTable = tableView.weakSelf<TableView>();
    // Both the source and the table must still exist when the button is pressed; otherwise the
    // press does nothing.
    return search_table::cellForRow(tableView, m_footMarkArray, indexPath, [weak, weakTable](const IndexPath& at) {
        auto source = weak.lock();
        auto table = weakTable.lock();
        if (source && table) {
            source->commitEditing(*table, TableViewCellEditingStyle::Delete, at);
        }
    });
}

bool SearchHistoryTableSource::canEditRow(TableView&, const IndexPath&) {
    return true;
}

void SearchHistoryTableSource::commitEditing(TableView& tableView, TableViewCellEditingStyle style,
                                             const IndexPath& indexPath) {
    // canEditRow lets every row through, so this check is what keeps the clear row from being
    // removed as an entry.
    if (style != TableViewCellEditingStyle::Delete || !search_table::isEntryRow(m_footMarkArray, indexPath)) {
        return;
    }
    search_table::removeRow(tableView, m_footMarkArray, indexPath);
    // Told last, so the hook already sees the shortened list.
    historyEntryRemoved();
}

double SearchHistoryTableSource::heightForRow(TableView&, const IndexPath&) {
    return SearchFootCell::RowHeight;
}

void SearchHistoryTableSource::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
    endTyping();
    // Must precede the lookup below, which indexes the list unchecked; a row that is no entry
    // counts as the clear row.
    if (!search_table::isEntryRow(m_footMarkArray, indexPath)) {
        clearRowChosen();
        return;
    }
    size_t row = size_t(indexPath.row);
    historyEntryChosen(m_footMarkArray[row], row);
}
