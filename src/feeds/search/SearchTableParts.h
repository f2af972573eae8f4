#pragma once
// The table the search views share: the server's hot keywords as its header, the search history as
// its rows (one per recent search with its remove button, then the "清空历史" row; no rows at all
// for an empty history) and the dimming cover laid over it while the user types. The owner stays
// the table's data source and answers with these.

#include "SearchFootCell.h"
#include "SearchHeaderView.h"

#include "store/FootprintsModel.h"
#include "widgets/MMCustomAlertView.h"

#include "kit/ui/IndexPath.h"
#include "kit/ui/TableView.h"

#include <functional>
#include <memory>

namespace search_table {

using Remove = std::function<void(const kit::ui::IndexPath& indexPath)>;

// The hot keywords with the table's width, set as its header; `select` hears of a tapped keyword
// or, with nothing, of a new height (the owner then sets the header again).
std::shared_ptr<SearchHeaderView> attachHeader(kit::ui::TableView& table, SearchHeaderView::SelectFpModel select);
// The cover over the table (black at 0.4, hidden); a tap on it calls `endInput`.
std::shared_ptr<kit::ui::View> makeCover(const kit::ui::Rect& frame, std::function<void()> endInput);

// Asks whether to clear every recent search; the left button ("清除", index 0) means yes.
void askToClear(std::weak_ptr<MMCustomAlertViewDelegate> delegate);

// Lets the table make history rows.
void registerRows(kit::ui::TableView& table);
int numberOfRows(const FootprintsModel::List& entries);
// A row of a recent search (its entry), not the clear row.
bool isEntryRow(const FootprintsModel::List& entries, const kit::ui::IndexPath& indexPath);
// The row at `indexPath`. A recent search's remove button calls `remove` with the row's index path
// at the time of the tap; the clear row has no remove button.
std::shared_ptr<SearchFootCell> cellForRow(kit::ui::TableView& table, const FootprintsModel::List& entries,
                                           const kit::ui::IndexPath& indexPath, Remove remove);

// Takes the recent search of `indexPath` out of the stored history, puts the stored list in
// `entries` (the table's data) and lets its row fade out; when the history has become empty (the
// clear row goes with the last entry) or was changed by another view, the table is reloaded
// instead. Other rows do nothing.
void removeRow(kit::ui::TableView& table, FootprintsModel::List& entries, const kit::ui::IndexPath& indexPath);

} // namespace search_table
