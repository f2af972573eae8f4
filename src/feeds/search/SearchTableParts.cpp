/*
 * Supplies the pieces of the history table as free functions that keep no state: the owner holds
 * the entries and passes them in with the table. The row count, the entry test and the cell maker
 * share one layout, n entries at rows 0 to n-1 and the clear row at n, so a change to one must be
 * carried into the others. Removing a row changes the stored history first and then brings the
 * entries and the table in line with it.
 */
#include "SearchTableParts.h"

#include "SearchViewController.h"

#include "store/SearchHistory.h"

#include "kit/ui/GestureRecognizer.h"

using namespace kit::ui;

namespace search_table {

std::shared_ptr<SearchHeaderView> attachHeader(TableView& table, SearchHeaderView::SelectFpModel select) {
    auto header = SearchHeaderView::initWithFrame({0, 0, table.bounds().width(), 10});
    header->setSelectFpModel(std::move(select));
    table.setTableHeaderView(header);
    return header;
}

std::shared_ptr<View> makeCover(const Rect& frame, std::function<void()> endInput) {
    auto cover = std::make_shared<View>(frame);
    cover->setBackgroundColor(Color::black().withAlpha(0.4));
    cover->setHidden(true);
    cover->addGestureRecognizer(
        std::make_shared<TapGestureRecognizer>([endInput = std::move(endInput)](GestureRecognizer&) {
            if (endInput) {
                endInput();
            }
        }));
    return cover;
}

void askToClear(std::weak_ptr<MMCustomAlertViewDelegate> delegate) {
    auto alert = MMCustomAlertView::initWithTitle(SearchViewController::ClearAlertTitle,
                                                  std::string(SearchViewController::ClearAlertMessage), "清除", "取消",
                                                  "alert_login.png", {0, 0}, MMCustomAlertView::Cancel::Right);
    alert->setDelegate(std::move(delegate));
    alert->show();
}

void registerRows(TableView& table) {
    table.registerCellClass(SearchFootCell::Identifier, [] { return SearchFootCell::make(); });
}

int numberOfRows(const FootprintsModel::List& entries) {
    // Three entries give four rows: 0 to 2 are searches, 3 is the clear row.
    return entries.empty() ? 0 : int(entries.size()) + 1;
}

bool isEntryRow(const FootprintsModel::List& entries, const IndexPath& indexPath) {
    return indexPath.row >= 0 && size_t(indexPath.row) < entries.size();
}

std::shared_ptr<SearchFootCell> cellForRow(TableView& table, const FootprintsModel::List& entries,
                                           const IndexPath& indexPath, Remove remove) {
    auto cell = std::static_pointer_cast<SearchFootCell>(table.dequeueReusableCell(SearchFootCell::Identifier));
    if (!isEntryRow(entries, indexPath)) {
        // Cells are reused, so one that last showed a search still carries its entry and remove
        // block; both are reset here.
        cell->setFpModel(nullptr);
        cell->setRemoveFootprints(nullptr);
        return cell;
    }
    cell->setFpModel(entries[size_t(indexPath.row)]);
    // The cell keeps this block, so it holds the table weakly to avoid a cycle. The index path is
    // looked up at the tap because rows move: a cell made for row 4 sits at row 3 once row 1 is
    // gone.
    std::weak_ptr<TableView> weakTable = table.weakSelf<TableView>();
    cell->setRemoveFootprints([weakTable, remove = std::move(remove)](SearchFootCell& removed) {
        auto owner = weakTable.lock();
        if (!owner || !remove) {
            return;
        }
        if (std::optional<IndexPath> at = owner->indexPathForCell(removed)) {
            remove(*at);
        }
    });
    return cell;
}

void removeRow(TableView& table, FootprintsModel::List& entries, const IndexPath& indexPath) {
    if (!isEntryRow(entries, indexPath)) {
        return;
    }
    size_t shown = entries.size();
    SearchHistory::removeSameSearch(*entries[size_t(indexPath.row)]);
    entries = SearchHistory::entries();
    // Another view may have changed the stored list meanwhile: only the shown list less this row
    // fades the row out; anything else shows the fresh list whole.
    if (entries.empty() || entries.size() + 1 != shown) {
        table.reloadData();
        return;
    }
    table.beginUpdates();
    table.deleteRows({indexPath}, TableViewRowAnimation::Fade);
    table.endUpdates();
}

} // namespace search_table
