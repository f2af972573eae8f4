#pragma once
// A scrolling list of rows in sections (plain, with headers that stay at the top while their
// section scrolls under them, or grouped). Only the rows that show have cells: cells leaving the
// screen go to a reuse queue by identifier and come back through dequeueReusableCell. Heights come
// from the delegate (or rowHeight / sectionHeaderHeight / sectionFooterHeight); insert and delete
// in an update block move the rows that stay and check the data source's new counts.

#include "kit/ui/IndexPath.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableViewCell.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {

class TableView;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewCellEditingStyle { None, Delete, Insert };

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView& /*tableView*/) { return 1; }
    virtual int numberOfRows(TableView& tableView, int section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRow(TableView& tableView, const IndexPath& indexPath) = 0;
    virtual std::string titleForHeader(TableView& /*tableView*/, int /*section*/) { return {}; }
    virtual std::string titleForFooter(TableView& /*tableView*/, int /*section*/) { return {}; }
    // Swipe-to-delete shows only on rows the data source lets a person edit.
    virtual bool canEditRow(TableView& /*tableView*/, const IndexPath& /*indexPath*/) { return false; }
    virtual void commitEditing(TableView& /*tableView*/, TableViewCellEditingStyle /*style*/,
                               const IndexPath& /*indexPath*/) {}
};

// Heights: a negative answer means "use the table's own value".
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual double heightForRow(TableView& /*tableView*/, const IndexPath& /*indexPath*/) { return -1; }
    virtual double heightForHeader(TableView& /*tableView*/, int /*section*/) { return -1; }
    virtual double heightForFooter(TableView& /*tableView*/, int /*section*/) { return -1; }
    // Asked each time the header comes on screen.
    virtual std::shared_ptr<View> viewForHeader(TableView& /*tableView*/, int /*section*/) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooter(TableView& /*tableView*/, int /*section*/) { return nullptr; }
    virtual void willDisplayCell(TableView& /*tableView*/, TableViewCell& /*cell*/, const IndexPath& /*indexPath*/) {}
    virtual void didEndDisplayingCell(TableView& /*tableView*/, TableViewCell& /*cell*/,
                                      const IndexPath& /*indexPath*/) {}
    virtual bool shouldHighlightRow(TableView& /*tableView*/, const IndexPath& /*indexPath*/) { return true; }
    // Return nullopt to refuse the selection, or another row to select that one instead.
    virtual std::optional<IndexPath> willSelectRow(TableView& /*tableView*/, const IndexPath& indexPath) {
        return indexPath;
    }
    virtual void didSelectRow(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {}
    virtual void didDeselectRow(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {}
    virtual TableViewCellEditingStyle editingStyleForRow(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {
        return TableViewCellEditingStyle::Delete;
    }
    virtual std::string titleForDeleteConfirmationButton(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {
        return "Delete";
    }
    // Every touch that reaches the table (a screen that closes its keyboard on any touch of the list).
    virtual void tableViewTouches(TableView& /*tableView*/, TouchPhase /*phase*/, const Touches& /*touches*/) {}
};

class TableView : public ScrollView {
public:
    static constexpr double DefaultRowHeight = 44;

    explicit TableView(const Rect& frame = {}, TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    TableViewStyle style() const { return m_style; }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    std::shared_ptr<TableViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);
    std::shared_ptr<TableViewDelegate> tableDelegate() const { return m_tableDelegate.lock(); }

    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height);
    // Negative: automatic (a title or header view gets a standard height, nothing gets 0 in plain tables).
    double sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(double height);
    double sectionFooterHeight() const { return m_sectionFooterHeight; }
    void setSectionFooterHeight(double height);

    // Above the first section and below the last; their frame heights count. Set again after a
    // height change to move the rows.
    const std::shared_ptr<View>& tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& tableFooterView() const { return m_tableFooterView; }
    void setTableFooterView(std::shared_ptr<View> view);

    TableViewCellSeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    const Color& separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const Color& color);
    const EdgeInsets& separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(const EdgeInsets& inset);

    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }

    // Cells.
    void registerCellClass(const std::string& identifier, std::function<std::shared_ptr<TableViewCell>()> factory);
    // A cell from the reuse queue (after prepareForReuse), or from the registered factory, or null.
    // Asked for while the data source makes a row's cell, it is already at that row's place (the
    // table's width, the row's height), as the phone hands it out.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier);
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    // The cell of a row that shows (null when it does not).
    std::shared_ptr<TableViewCell> cellForRow(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    std::optional<IndexPath> indexPathForRowAtPoint(Point point) const;
    // Cells alive now: on screen, leaving with an animation, or queued for reuse.
    std::size_t liveCellCount() const;

    // Geometry in the table's content coordinates.
    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfRows(int section) const;
    Rect rectForRow(const IndexPath& indexPath) const;
    Rect rectForSection(int section) const;
    Rect rectForHeader(int section) const;
    Rect rectForFooter(int section) const;
    // The header view showing for the section (null when off screen or none).
    std::shared_ptr<View> headerView(int section) const;
    std::shared_ptr<View> footerView(int section) const;

    void reloadData();
    void reloadRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void reloadSections(const std::vector<int>& sections, TableViewRowAnimation animation);

    // Inserts and deletes between these apply together at endUpdates (outside a block, at once).
    // Deleted rows and sections are numbered as before, inserted ones as after.
    void beginUpdates();
    void endUpdates();
    void insertRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void deleteRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void insertSections(const std::vector<int>& sections, TableViewRowAnimation animation);
    void deleteSections(const std::vector<int>& sections, TableViewRowAnimation animation);
    // Why the last update did not match the data source (the table reloaded everything instead);
    // empty after a consistent one.
    const std::string& lastUpdateError() const { return m_lastUpdateError; }

    // Selection.
    std::optional<IndexPath> indexPathForSelectedRow() const { return m_selected; }
    void selectRow(const std::optional<IndexPath>& indexPath, bool animated,
                   TableViewScrollPosition position = TableViewScrollPosition::None);
    void deselectRow(const IndexPath& indexPath, bool animated);

    void scrollToRow(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    // Swipe-to-delete: the row that shows its delete button.
    std::optional<IndexPath> rowShowingDeleteConfirmation() const { return m_deleting; }
    // What a left swipe on a row does (the data source must let the row be edited).
    bool beginSwipeToDelete(const IndexPath& indexPath);
    void endSwipeToDelete();

    void layoutSubviews() override;
    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void touchesCancelled(const Touches& touches) override;

protected:
    void didMoveToSuperview() override;
    void contentOffsetDidChange() override;
    void boundsSizeChanged(Size old) override;

private:
    struct Section {
        double top = 0;
        double headerHeight = 0;
        double footerHeight = 0;
        // Offset of each row from the end of the header, plus one past the last.
        std::vector<double> rowStarts{0};
        int rows() const { return int(rowStarts.size()) - 1; }
        double rowsTop() const { return top + headerHeight; }
        double height() const { return headerHeight + rowStarts.back() + footerHeight; }
    };
    struct Update {
        std::vector<IndexPath> insertedRows;
        std::vector<IndexPath> deletedRows;
        std::vector<int> insertedSections;
        std::vector<int> deletedSections;
        TableViewRowAnimation animation = TableViewRowAnimation::None;
    };

    // Adds rows or sections to one list of the update under way (one of its own when none is).
    template <class Item>
    void queueUpdate(std::vector<Item> Update::*list, const std::vector<Item>& items, TableViewRowAnimation animation);
    // The header or footer view: the old one leaves, the new one joins and the rows move.
    void replaceEdgeView(std::shared_ptr<View>& slot, std::shared_ptr<View> view);
    void computeGeometry();
    double defaultHeaderHeight(int section, bool footer);
    void tile();
    void placeSupplementary(bool footer);
    void recycle(const std::shared_ptr<TableViewCell>& cell, const IndexPath& indexPath);
    void applyUpdate(Update update);
    void configureCell(TableViewCell& cell, const IndexPath& indexPath);
    void ensureSwipe();
    std::optional<IndexPath> rowAtTouch(const Touches& touches) const;

    TableViewStyle m_style;
    std::weak_ptr<TableViewDataSource> m_dataSource;
    std::weak_ptr<TableViewDelegate> m_tableDelegate;
    double m_rowHeight = DefaultRowHeight;
    double m_sectionHeaderHeight = -1;
    double m_sectionFooterHeight = -1;
    std::shared_ptr<View> m_tableHeaderView;
    std::shared_ptr<View> m_tableFooterView;
    TableViewCellSeparatorStyle m_separatorStyle = TableViewCellSeparatorStyle::SingleLine;
    Color m_separatorColor = Color::fromRGB(200, 199, 204);
    EdgeInsets m_separatorInset{0, 15, 0, 0};
    bool m_allowsSelection = true;
    bool m_loaded = false;

    std::vector<Section> m_sections;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> m_visible;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> m_reuse;
    std::map<std::string, std::function<std::shared_ptr<TableViewCell>()>> m_factories;
    std::size_t m_leaving = 0;
    std::map<int, std::shared_ptr<View>> m_headers;
    std::map<int, std::shared_ptr<View>> m_footers;

    std::optional<Update> m_pending;
    int m_updateDepth = 0;
    std::string m_lastUpdateError;

    // The row whose cell the data source is making now.
    std::optional<IndexPath> m_filling;
    std::optional<IndexPath> m_selected;
    std::optional<IndexPath> m_touchedRow;
    std::optional<IndexPath> m_deleting;
    std::shared_ptr<GestureRecognizer> m_swipe;
};

} // namespace kit::ui
