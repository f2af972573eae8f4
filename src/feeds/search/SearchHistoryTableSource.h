#pragma once
// The data source and delegate of the history table the search views share (the search screen,
// the search box view, the root search screen): the rows of the recent searches they show, the
// clear row, a row's remove button and a tapped row. A view keeps the list it shows here and says
// in the hooks what a choice does.

#include "store/FootprintsModel.h"

#include "kit/ui/TableView.h"

#include <cstddef>
#include <memory>

class SearchHeaderView;

class SearchHistoryTableSource : public kit::ui::TableViewDataSource, public kit::ui::TableViewDelegate {
public:
    const FootprintsModel::List& footMarkArray() const { return m_footMarkArray; }
    // The header's callback: a tapped hot keyword, or nothing after the header was laid out anew.
    virtual void selectedFpModel(const std::shared_ptr<FootprintsModel>& keyword) = 0;

    int numberOfRows(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& tableView,
                                                       const kit::ui::IndexPath& indexPath) override;
    bool canEditRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    // Deleting a recent search takes it out of the stored history (see search_table::removeRow).
    void commitEditing(kit::ui::TableView& tableView, kit::ui::TableViewCellEditingStyle style,
                       const kit::ui::IndexPath& indexPath) override;
    double heightForRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;
    // The keyboard goes first; then a recent search or the clear row is chosen.
    void didSelectRow(kit::ui::TableView& tableView, const kit::ui::IndexPath& indexPath) override;

protected:
    // Makes this the source and delegate of `table`, with no separators, no lines below the last
    // row and the history rows registered.
    void becomeSourceOf(kit::ui::TableView& table);
    // The server's hot keywords as the header of `table`, answering selectedFpModel.
    std::shared_ptr<SearchHeaderView> attachKeywordHeader(kit::ui::TableView& table);

    // The owner as the rows' remove buttons reach it: they may outlive it.
    virtual std::weak_ptr<SearchHistoryTableSource> weakHistorySource() = 0;
    virtual void endTyping() = 0;
    virtual void historyEntryChosen(const std::shared_ptr<FootprintsModel>& entry, std::size_t row) = 0;
    virtual void clearRowChosen() = 0;
    // After a recent search was removed and its row went.
    virtual void historyEntryRemoved() {}

    FootprintsModel::List m_footMarkArray;
};
