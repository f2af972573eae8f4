/*
 * Shows sections of rows in a scroll view, with cells only for the rows on screen. computeGeometry
 * asks the delegate and data source for counts and heights and stores them in m_sections; tile
 * then compares the visible bounds with that geometry, recycles cells that left and asks for those
 * coming in. m_loaded gates this: while it is false, the next layout runs a full reloadData.
 * Batched changes pass through applyUpdate, which checks them against the data source and carries
 * cells over to their new index paths. Touches drive selection, and a left swipe opens a row's
 * delete button.
 */
#include "kit/ui/TableView.h"

#include "kit/ui/Animation.h"
#include "kit/ui/GestureRecognizer.h"

#include <algorithm>
#include <set>
#include <utility>

namespace kit::ui {

namespace {

// These title heights apply only when neither the delegate nor the table's own setting gives a
// height.
constexpr double PlainTitleHeaderHeight = 22;
constexpr double GroupedTitleHeaderHeight = 38;
// Stands in for the header or footer of a grouped section that has no title.
constexpr double GroupedGap = 10;
constexpr double RowAnimationDuration = 0.25;

// Gives, for example, "number of sections (3 expected, the data source has 2)".
std::string describe(const char* what, int a, int b) {
    return std::string(what) + " (" + std::to_string(a) + " expected, the data source has " + std::to_string(b) + ")";
}

} // namespace

TableView::TableView(const Rect& frame, TableViewStyle style) : ScrollView(frame), m_style(style) {
    setAlwaysBounceVertical(true);
    setBackgroundColor(style == TableViewStyle::Grouped ? Color::fromRGB(239, 239, 244) : Color::white());
    if (style == TableViewStyle::Grouped) {
        // A negative height means "work it out from the title" in defaultHeaderHeight.
        m_sectionHeaderHeight = -1;
    }
}

TableView::~TableView() = default;

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
    m_dataSource = std::move(dataSource);
    // Forces a full reload at the next layout, so the new data source is not called from inside
    // this setter.
    m_loaded = false;
    setNeedsLayout();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    m_tableDelegate = delegate;
    // The same object also serves as the scroll view's delegate, so one call sets both roles.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate));
    // Heights and section views come from the delegate, so what is already laid out must be asked
    // for again. Before the first load there is nothing to refresh.
    if (m_loaded) {
        reloadData();
    }
}

void TableView::setRowHeight(double height) {
    // Used for rows where there is no delegate or its heightForRow answers with a negative number.
    m_rowHeight = height;
    m_loaded = false;
    setNeedsLayout();
}

void TableView::setSectionHeaderHeight(double height) {
    // Zero or more is used as it stands; a negative value lets each section's title decide.
    m_sectionHeaderHeight = height;
    m_loaded = false;
    setNeedsLayout();
}

void TableView::setSectionFooterHeight(double height) {
    m_sectionFooterHeight = height;
    m_loaded = false;
    setNeedsLayout();
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    replaceEdgeView(m_tableHeaderView, std::move(view));
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    replaceEdgeView(m_tableFooterView, std::move(view));
}

// Takes one of the two edge view members by reference and swaps its view. Passing the view already
// in place does not remove it but still recomputes the geometry, which is how a changed height of
// that view takes effect. A null view just clears the slot.
void TableView::replaceEdgeView(std::shared_ptr<View>& slot, std::shared_ptr<View> view) {
    if (slot && slot != view) {
        slot->removeFromSuperview();
    }
    slot = std::move(view);
    if (slot) {
        addSubview(slot);
    }
    // Before the first load there are no sections to shift, and reloadData will measure the view
    // anyway.
    if (m_loaded) {
        computeGeometry();
        tile();
    }
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
    m_separatorStyle = style;
    // Only cells on screen are touched here; tile configures the others when it places them.
    for (auto& [path, cell] : m_visible) {
        configureCell(*cell, path);
    }
}

void TableView::setSeparatorColor(const Color& color) {
    m_separatorColor = color;
    for (auto& [path, cell] : m_visible) {
        configureCell(*cell, path);
    }
}

void TableView::setSeparatorInset(const EdgeInsets& inset) {
    m_separatorInset = inset;
    for (auto& [path, cell] : m_visible) {
        configureCell(*cell, path);
    }
}

void TableView::registerCellClass(const std::string& identifier,
                                  std::function<std::shared_ptr<TableViewCell>()> factory) {
    // Replaces any factory registered earlier under the identifier. Cells already made stay in the
    // reuse queue and are handed out first.
    m_factories[identifier] = std::move(factory);
}

// Hands out a queued cell if there is one, else a new one from the registered factory. Returns
// null when the identifier has neither, so a caller that registers no factory must make the cell
// itself.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier) {
    std::shared_ptr<TableViewCell> cell;
    auto found = m_reuse.find(identifier);
    if (found != m_reuse.end() && !found->second.empty()) {
        cell = std::move(found->second.back());
        found->second.pop_back();
        // Only reused cells are reset; one fresh from the factory has no former row to forget.
        cell->prepareForReuse();
    } else if (auto factory = m_factories.find(identifier); factory != m_factories.end() && factory->second) {
        cell = factory->second();
    }
    // Asked for while the data source makes a row's cell: the cell has that row's place before it
    // is filled, so what the data source lays out by the cell's size fits the row.
    if (cell && m_filling) {
        // m_filling is set only while tile waits for cellForRow, so a cell dequeued at another
        // time keeps the frame it has.
        cell->setFrame(rectForRow(*m_filling));
    }
    return cell;
}

std::size_t TableView::liveCellCount() const {
    // Cells animating out are in neither m_visible nor a reuse queue, so m_leaving counts them
    // apart.
    std::size_t count = m_visible.size() + m_leaving;
    for (const auto& [id, queue] : m_reuse) {
        count += queue.size();
    }
    return count;
}

int TableView::numberOfRows(int section) const {
    return section >= 0 && section < numberOfSections() ? m_sections[section].rows() : 0;
}

// Reads the stored geometry, so it works for rows off screen too. An index path out of range gives
// an empty rectangle at the origin, which scrollToRow takes to mean there is no such row.
Rect TableView::rectForRow(const IndexPath& p) const {
    if (p.section < 0 || p.section >= numberOfSections() || p.row < 0 || p.row >= m_sections[p.section].rows()) {
        return {};
    }
    const Section& s = m_sections[p.section];
    double y = s.rowsTop() + s.rowStarts[p.row];
    // rowStarts has one entry more than there are rows, so row + 1 is valid for the last row too.
    // With {0, 44, 104}, row 1 starts at 44 and is 60 high.
    return {0, y, bounds().width(), s.rowStarts[p.row + 1] - s.rowStarts[p.row]};
}

Rect TableView::rectForSection(int section) const {
    if (section < 0 || section >= numberOfSections()) {
        return {};
    }
    return {0, m_sections[section].top, bounds().width(), m_sections[section].height()};
}

Rect TableView::rectForHeader(int section) const {
    if (section < 0 || section >= numberOfSections()) {
        return {};
    }
    // This is the header's resting place; a plain header pinned by placeSupplementary may be drawn
    // lower.
    return {0, m_sections[section].top, bounds().width(), m_sections[section].headerHeight};
}

Rect TableView::rectForFooter(int section) const {
    if (section < 0 || section >= numberOfSections()) {
        return {};
    }
    const Section& s = m_sections[section];
    // The last entry of rowStarts is the height of all rows together, so the footer starts right
    // after them.
    return {0, s.rowsTop() + s.rowStarts.back(), bounds().width(), s.footerHeight};
}

std::shared_ptr<View> TableView::headerView(int section) const {
    // Only sections whose header is on screen have an entry, so null does not mean that the
    // section has no header.
    auto found = m_headers.find(section);
    return found == m_headers.end() ? nullptr : found->second;
}

std::shared_ptr<View> TableView::footerView(int section) const {
    auto found = m_footers.find(section);
    return found == m_footers.end() ? nullptr : found->second;
}

// The fallback when the delegate gives no height. The table's own setting wins if it is not
// negative; otherwise the title decides. An untitled header takes no room in a plain table and 10
// in a grouped one.
double TableView::defaultHeaderHeight(int section, bool footer) {
    double set = footer ? m_sectionFooterHeight : m_sectionHeaderHeight;
    if (set >= 0) {
        return set;
    }
    auto source = dataSource();
    std::string title;
    if (source) {
        title = footer ? source->titleForFooter(*this, section) : source->titleForHeader(*this, section);
    }
    if (m_style == TableViewStyle::Grouped) {
        return title.empty() ? GroupedGap : GroupedTitleHeaderHeight;
    }
    return title.empty() ? 0 : PlainTitleHeaderHeight;
}

// Walks down the content once, with y as the running top of the next section. It changes only
// m_sections, the edge views' frames and the content size, so callers run tile afterwards or leave
// that to the next layout.
void TableView::computeGeometry() {
    auto source = dataSource();
    auto d = tableDelegate();
    // No data source, or a negative count, means no sections, so the loop below never runs with a
    // null source.
    int sections = source ? std::max(0, source->numberOfSections(*this)) : 0;
    m_sections.assign(sections, {});
    // The sections start below the table header view.
    double y = m_tableHeaderView ? m_tableHeaderView->frame().height() : 0;
    for (int s = 0; s < sections; ++s) {
        Section& section = m_sections[s];
        section.top = y;
        // From the delegate a negative height means no answer, while 0 is a real height that hides
        // the header.
        double h = d ? d->heightForHeader(*this, s) : -1;
        section.headerHeight = h >= 0 ? h : defaultHeaderHeight(s, false);
        int rows = std::max(0, source->numberOfRows(*this, s));
        // One extra entry holds the total: rows of 44 and 60 give {0, 44, 104}, and a section
        // without rows gives {0}. The lookups that call back() rely on there being at least one
        // entry.
        section.rowStarts.resize(rows + 1);
        double rowY = 0;
        for (int r = 0; r < rows; ++r) {
            section.rowStarts[r] = rowY;
            double rh = d ? d->heightForRow(*this, {s, r}) : -1;
            rowY += rh >= 0 ? rh : m_rowHeight;
        }
        section.rowStarts[rows] = rowY;
        double f = d ? d->heightForFooter(*this, s) : -1;
        section.footerHeight = f >= 0 ? f : defaultHeaderHeight(s, true);
        y += section.height();
    }
    if (m_tableHeaderView) {
        Rect f = m_tableHeaderView->frame();
        // The view keeps its own height and is stretched to the table's width.
        m_tableHeaderView->setFrame({0, 0, bounds().width(), f.height()});
    }
    if (m_tableFooterView) {
        Rect f = m_tableFooterView->frame();
        // Placed under the last section, then counted into the content height.
        m_tableFooterView->setFrame({0, y, bounds().width(), f.height()});
        y += f.height();
    }
    // The content is as wide as the table, so it has no extra width to scroll across.
    setContentSize({bounds().width(), y});
}

void TableView::reloadData() {
    // Delegate and data source code runs below and could drop the last outside reference; this one
    // keeps the table alive until the call ends. The table must therefore be owned by a
    // shared_ptr.
    auto keep = shared_from_this();
    // Set before anything else, because tile returns at once while it is false.
    m_loaded = true;
    for (auto& [path, cell] : m_visible) {
        // Old cells go to the reuse queues first, so that tile can fill them again for the new
        // rows.
        recycle(cell, path);
    }
    m_visible.clear();
    for (auto& [s, view] : m_headers) {
        view->removeFromSuperview();
    }
    for (auto& [s, view] : m_footers) {
        view->removeFromSuperview();
    }
    m_headers.clear();
    m_footers.clear();
    m_deleting.reset();
    computeGeometry();
    // The selection is kept by position, not by content: it survives if that index path still
    // exists, whatever row is there now.
    if (m_selected &&
        (m_selected->section >= numberOfSections() || m_selected->row >= numberOfRows(m_selected->section))) {
        m_selected.reset();
    }
    // The rows may have shrunk under the offset.
    Point offset = contentOffset();
    Point max = maximumContentOffset();
    // With an offset of 900 and a new maximum of 300 the table moves to 300. A drag in progress is
    // left alone.
    if (!isDragging() && offset.y > max.y) {
        setContentOffset({offset.x, max.y});
    }
    // Needed even when the offset did not change, since m_visible was emptied above.
    tile();
}

void TableView::recycle(const std::shared_ptr<TableViewCell>& cell, const IndexPath& indexPath) {
    cell->removeFromSuperview();
    if (auto d = tableDelegate()) {
        // Told before the cell is queued, so a cell dequeued from inside this callback cannot be
        // the one just leaving.
        d->didEndDisplayingCell(*this, *cell, indexPath);
    }
    // Without an identifier nobody could ask for the cell again, so the table lets go of it.
    if (!cell->reuseIdentifier().empty()) {
        m_reuse[cell->reuseIdentifier()].push_back(cell);
    }
}

void TableView::configureCell(TableViewCell& cell, const IndexPath& indexPath) {
    bool last = indexPath.row == numberOfRows(indexPath.section) - 1;
    bool lineBelow = m_style == TableViewStyle::Grouped || !last || true;
    cell.setSeparator(lineBelow ? m_separatorStyle : TableViewCellSeparatorStyle::None, m_separatorColor);
    cell.setSeparatorInset(m_separatorInset);
}

// Brings the cells in line with the visible bounds in three steps: list the rows that show,
// recycle cells whose rows do not, then create or move the rest. It runs on each scroll step and
// layout, so cells already in place are kept and only reframed.
void TableView::tile() {
    if (!m_loaded) {
        return;
    }
    auto keep = shared_from_this();
    Rect visible = bounds();
    double top = visible.minY(), bottom = visible.maxY();
    // Filled section by section and row by row, which leaves it sorted as the binary_search below
    // requires.
    std::vector<IndexPath> wanted;
    for (int s = 0; s < numberOfSections(); ++s) {
        const Section& section = m_sections[s];
        double rowsTop = section.rowsTop();
        // A section that only touches the top or bottom edge shows nothing and is skipped.
        if (rowsTop + section.rowStarts.back() <= top || rowsTop >= bottom || section.rows() == 0) {
            continue;
        }
        // Finds the first row that starts below the top edge; the one before it covers the edge.
        // With starts {0, 44, 88} and the edge 50 into the rows, the search stops at 88 and r
        // becomes 1. When the rows start below the edge it stops at the first entry, and max turns
        // -1 into 0.
        auto first = std::upper_bound(section.rowStarts.begin(), section.rowStarts.end() - 1, top - rowsTop);
        int r = std::max(0, int(first - section.rowStarts.begin()) - 1);
        for (; r < section.rows() && rowsTop + section.rowStarts[r] < bottom; ++r) {
            if (rowsTop + section.rowStarts[r + 1] > top) {
                wanted.push_back({s, r});
            }
        }
    }
    // Cells leaving first, so the rows coming in can reuse them.
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (!std::binary_search(wanted.begin(), wanted.end(), it->first)) {
            // Copied out, because erase destroys the map entry and recycle still needs both.
            auto cell = it->second;
            auto path = it->first;
            it = m_visible.erase(it);
            // Once its row has no cell the open delete button is forgotten, so the next touch
            // selects again instead of closing it.
            if (m_deleting == path) {
                m_deleting.reset();
            }
            recycle(cell, path);
        } else {
            ++it;
        }
    }
    auto source = dataSource();
    auto d = tableDelegate();
    for (const IndexPath& path : wanted) {
        // A map keeps references to its entries valid when others are added, so slot can be held
        // across the data source call.
        auto& slot = m_visible[path];
        Rect frame = rectForRow(path);
        if (!slot) {
            std::shared_ptr<TableViewCell> cell;
            if (source) {
                // Tells dequeueReusableCell which row is being filled. The former value is put
                // back afterwards, so a nested call does not wipe out the outer one's row.
                auto filling = std::exchange(m_filling, path);
                cell = source->cellForRow(*this, path);
                m_filling = filling;
            }
            if (!cell) {
                // A blank cell stands in, so a visible row is never left without one.
                cell = std::make_shared<TableViewCell>();
            }
            slot = cell;
            cell->setFrame(frame);
            configureCell(*cell, path);
            // A reused cell may still carry the selected state of its former row.
            cell->setSelected(m_selected == path);
            // At the back, so that rows scrolling in do not cover section headers and footers.
            insertSubview(cell, 0);
            if (d) {
                // Comes after the frame, separator and selection are set, so the delegate can
                // still change them before the cell is shown.
                d->willDisplayCell(*this, *cell, path);
            }
        } else {
            // The row may have moved since the last pass, for instance after applyUpdate gave the
            // cell a new index path.
            slot->setFrame(frame);
            configureCell(*slot, path);
        }
    }
    // Runs after the cells are in, as it brings the section views in front of them.
    placeSupplementary(false);
    placeSupplementary(true);
    if (m_tableHeaderView) {
        // Last, so the table header view ends up above pinned section headers too.
        bringSubviewToFront(m_tableHeaderView);
    }
}

// Places the headers or the footers, whichever footer selects, for the sections in sight. Views
// are made when a section comes into view, kept while it stays and dropped when it leaves, so the
// delegate is asked again when it returns.
void TableView::placeSupplementary(bool footer) {
    auto& shown = footer ? m_footers : m_headers;
    Rect visible = bounds();
    double pinnedTop = visible.minY() + contentInset().top;
    auto d = tableDelegate();
    auto source = dataSource();
    std::set<int> keepSections;
    for (int s = 0; s < numberOfSections(); ++s) {
        const Section& section = m_sections[s];
        double height = footer ? section.footerHeight : section.headerHeight;
        // A height of 0 means no view at all, and the delegate is not asked for one.
        if (height <= 0) {
            continue;
        }
        Rect rect = footer ? rectForFooter(s) : rectForHeader(s);
        if (m_style == TableViewStyle::Plain && !footer) {
            // Plain headers stay at the top while their section scrolls under them.
            double sectionBottom = section.top + section.height() - section.footerHeight;
            // For a header 22 high resting at 100 with rows ending at 300: while pinnedTop is 50
            // it stays at 100, at 150 it is pinned at 150, and at 290 the section's end holds it
            // at 278, pushing it out of sight.
            double y = std::max(rect.y(), std::min(pinnedTop, sectionBottom - height));
            rect = {rect.x(), y, rect.width(), height};
        }
        if (!rect.intersects(visible)) {
            continue;
        }
        auto& view = shown[s];
        if (!view) {
            // The delegate's view comes first, then a label with the data source's title.
            view = d ? (footer ? d->viewForFooter(*this, s) : d->viewForHeader(*this, s)) : nullptr;
            if (!view && source) {
                std::string title = footer ? source->titleForFooter(*this, s) : source->titleForHeader(*this, s);
                if (!title.empty()) {
                    auto label = std::make_shared<Label>();
                    label->setText(std::move(title));
                    label->setFont(Font::boldSystem(m_style == TableViewStyle::Plain ? 17 : 14));
                    label->setBackgroundColor(m_style == TableViewStyle::Plain ? Color::fromRGB(247, 247, 247)
                                                                               : Color::clear());
                    view = label;
                }
            }
            if (!view) {
                // An empty view still fills the slot, so the delegate and data source are not
                // asked again on each scroll step.
                view = std::make_shared<View>();
            }
        }
        view->setFrame(rect);
        // A kept view is raised again rather than added twice.
        if (view->superview().get() != this) {
            addSubview(view);
        } else {
            bringSubviewToFront(view);
        }
        keepSections.insert(s);
    }
    for (auto it = shown.begin(); it != shown.end();) {
        if (!keepSections.count(it->first)) {
            it->second->removeFromSuperview();
            it = shown.erase(it);
        } else {
            ++it;
        }
    }
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
    // Runs a pending layout first, so that a reload or resize not yet laid out shows in the
    // answer. The cells come back in index path order.
    layoutIfNeeded();
    std::vector<std::shared_ptr<TableViewCell>> cells;
    for (auto& [path, cell] : m_visible) {
        cells.push_back(cell);
    }
    return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    layoutIfNeeded();
    std::vector<IndexPath> paths;
    for (auto& [path, cell] : m_visible) {
        paths.push_back(path);
    }
    return paths;
}

std::shared_ptr<TableViewCell> TableView::cellForRow(const IndexPath& indexPath) {
    // May load the table and call the data source. After that, null means the row is off screen or
    // does not exist.
    layoutIfNeeded();
    auto found = m_visible.find(indexPath);
    return found == m_visible.end() ? nullptr : found->second;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    // Compares by identity among visible cells, so a recycled cell has no index path.
    for (auto& [path, c] : m_visible) {
        if (c.get() == &cell) {
            return path;
        }
    }
    return std::nullopt;
}

// Takes a point in content coordinates. Headers, footers and the edge views belong to no row and
// give no result.
std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) const {
    for (int s = 0; s < numberOfSections(); ++s) {
        const Section& section = m_sections[s];
        double y = point.y - section.rowsTop();
        if (y < 0 || y >= section.rowStarts.back()) {
            continue;
        }
        // y is below the last entry here, so the search cannot run off the end. With {0, 44, 88},
        // a y of 44 gives row 1: a shared edge belongs to the lower row.
        auto it = std::upper_bound(section.rowStarts.begin(), section.rowStarts.end(), y);
        return IndexPath{s, int(it - section.rowStarts.begin()) - 1};
    }
    return std::nullopt;
}

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    // True on the first layout and after a setter has cleared m_loaded; the full reload does its
    // own tiling.
    if (!m_loaded) {
        reloadData();
    } else {
        tile();
    }
}

void TableView::contentOffsetDidChange() {
    // Cells follow the offset at once instead of waiting for a layout; before the first load tile
    // does nothing.
    tile();
}

void TableView::boundsSizeChanged(Size old) {
    ScrollView::boundsSizeChanged(old);
    // A new width changes the stored content size and edge view frames, and the delegate may give
    // other row heights for it. A new height alone changes none of the geometry.
    if (m_loaded && old.width != bounds().width()) {
        computeGeometry();
    }
}

void TableView::didMoveToSuperview() {
    ScrollView::didMoveToSuperview();
    // Done here and not in the constructor, because a weak reference to the table needs a
    // shared_ptr that already owns it.
    ensureSwipe();
}

void TableView::ensureSwipe() {
    // The table can be moved between superviews many times but needs only one recognizer.
    if (m_swipe) {
        return;
    }
    // The table owns the recognizer and the recognizer owns this handler, so a strong reference
    // would keep the table alive for good.
    std::weak_ptr<TableView> weak = weakSelf<TableView>();
    auto swipe = std::make_shared<SwipeGestureRecognizer>([weak](GestureRecognizer& recognizer) {
        auto self = weak.lock();
        if (!self || recognizer.state() != GestureState::Ended) {
            return;
        }
        if (auto path = self->indexPathForRowAtPoint(recognizer.locationInView(self.get()))) {
            self->beginSwipeToDelete(*path);
        }
    });
    swipe->setDirection(SwipeDirection::Left);
    m_swipe = swipe;
    addGestureRecognizer(m_swipe);
}

// Opens the delete button on a row and returns whether it did. The data source must allow editing,
// a delegate if there is one must answer Delete for the row, and the row must have a cell on
// screen.
bool TableView::beginSwipeToDelete(const IndexPath& indexPath) {
    auto source = dataSource();
    auto d = tableDelegate();
    if (!source || !source->canEditRow(*this, indexPath)) {
        return false;
    }
    if (d && d->editingStyleForRow(*this, indexPath) != TableViewCellEditingStyle::Delete) {
        return false;
    }
    auto cell = cellForRow(indexPath);
    if (!cell) {
        return false;
    }
    // Only one row shows the button at a time. This must come before m_deleting takes the new row,
    // or the former cell could no longer be found.
    endSwipeToDelete();
    std::string title = d ? d->titleForDeleteConfirmationButton(*this, indexPath) : "Delete";
    std::weak_ptr<TableView> weak = weakSelf<TableView>();
    cell->showDeleteConfirmation(title, [weak, indexPath] {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        // Closed before the data source commits, while the index path still names the row that was
        // swiped.
        self->endSwipeToDelete();
        if (auto ds = self->dataSource()) {
            ds->commitEditing(*self, TableViewCellEditingStyle::Delete, indexPath);
        }
    });
    m_deleting = indexPath;
    return true;
}

void TableView::endSwipeToDelete() {
    if (!m_deleting) {
        return;
    }
    // The row may have lost its cell, in which case there is no button to hide.
    if (auto found = m_visible.find(*m_deleting); found != m_visible.end()) {
        found->second->hideDeleteConfirmation();
    }
    m_deleting.reset();
}

// Updates

void TableView::beginUpdates() {
    // Calls nest, and only the outermost one starts an empty batch; inner calls add to it.
    if (m_updateDepth++ == 0) {
        m_pending = Update{};
    }
}

void TableView::endUpdates() {
    // A call without a matching beginUpdates is ignored, so the depth never drops below zero.
    if (m_updateDepth == 0) {
        return;
    }
    if (--m_updateDepth == 0 && m_pending) {
        // Taken out of m_pending before it is applied, so an update started from a callback
        // meanwhile opens a batch of its own.
        Update update = std::move(*m_pending);
        m_pending.reset();
        applyUpdate(std::move(update));
    }
}

// Appends items to the one list of Update that the member pointer names. Its own begin and end
// pair makes a lone call apply at once, while inside an open batch it only queues.
template <class Item>
void TableView::queueUpdate(std::vector<Item> Update::*list, const std::vector<Item>& items,
                            TableViewRowAnimation animation) {
    beginUpdates();
    auto& queued = (*m_pending).*list;
    queued.insert(queued.end(), items.begin(), items.end());
    // One animation serves the whole batch, and the last call decides which.
    m_pending->animation = animation;
    endUpdates();
}

void TableView::insertRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation) {
    // These index paths name places in the table after the whole batch.
    queueUpdate(&Update::insertedRows, indexPaths, animation);
}

void TableView::deleteRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation) {
    // These index paths name places in the table before the batch, whatever else is inserted in
    // it.
    queueUpdate(&Update::deletedRows, indexPaths, animation);
}

void TableView::insertSections(const std::vector<int>& sections, TableViewRowAnimation animation) {
    // Section numbers after the batch, as for inserted rows.
    queueUpdate(&Update::insertedSections, sections, animation);
}

void TableView::deleteSections(const std::vector<int>& sections, TableViewRowAnimation animation) {
    // Section numbers before the batch; rows of these sections need not be listed as deleted too.
    queueUpdate(&Update::deletedSections, sections, animation);
}

// Gives visible rows a new cell by recycling the present one and letting tile ask the data source
// again. Rows off screen need no work, since their cells are made when they scroll in.
void TableView::reloadRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation /*animation*/) {
    if (!m_loaded) {
        return;
    }
    auto source = dataSource();
    for (const IndexPath& path : indexPaths) {
        auto found = m_visible.find(path);
        if (found == m_visible.end()) {
            continue;
        }
        // Keeps the cell alive past the erase, until recycle has dealt with it.
        auto old = found->second;
        m_visible.erase(found);
        recycle(old, path);
    }
    // The new content may come with a new height, which shifts the rows below.
    computeGeometry();
    tile();
}

void TableView::reloadSections(const std::vector<int>& sections, TableViewRowAnimation animation) {
    if (!m_loaded) {
        return;
    }
    // Collected first, because reloadRows erases from m_visible and that must not happen while
    // looping over it.
    std::vector<IndexPath> paths;
    for (auto& [path, cell] : m_visible) {
        if (std::find(sections.begin(), sections.end(), path.section) != sections.end()) {
            paths.push_back(path);
        }
    }
    for (int s : sections) {
        // Dropping the view makes placeSupplementary ask for it again.
        if (auto found = m_headers.find(s); found != m_headers.end()) {
            found->second->removeFromSuperview();
            m_headers.erase(found);
        }
        if (auto found = m_footers.find(s); found != m_footers.end()) {
            found->second->removeFromSuperview();
            m_footers.erase(found);
        }
    }
    // Called even when no row of these sections is visible, as it also recomputes the geometry and
    // puts the headers and footers back.
    reloadRows(paths, animation);
}

void TableView::applyUpdate(Update update) {
    // Keeps the table alive while delegate and data source code runs below.
    auto keep = shared_from_this();
    if (!m_loaded) {
        // Nothing shows yet: the next layout reads the data source afresh.
        return;
    }
    auto source = dataSource();
    int oldSections = numberOfSections();
    // m_sections still describes the table before the change, since computeGeometry runs only at
    // the end. These counts are what the batch is checked against.
    std::vector<int> oldRows(oldSections);
    for (int s = 0; s < oldSections; ++s) {
        oldRows[s] = m_sections[s].rows();
    }
    // Sets drop duplicates, so a row or section queued twice counts once.
    std::set<int> deletedSections(update.deletedSections.begin(), update.deletedSections.end());
    std::set<int> insertedSections(update.insertedSections.begin(), update.insertedSections.end());
    std::set<IndexPath> deletedRows(update.deletedRows.begin(), update.deletedRows.end());
    std::set<IndexPath> insertedRows(update.insertedRows.begin(), update.insertedRows.end());

    // A batch that disagrees with the data source is not applied in part: the reason is kept and
    // printed, and a full reload brings the table in line with the data source.
    auto fail = [&](std::string why) {
        m_lastUpdateError = "Invalid table update: " + why;
        std::fprintf(stderr, "%s\n", m_lastUpdateError.c_str());
        reloadData();
    };
    int newSections = source ? source->numberOfSections(*this) : 0;
    // Three sections with one deleted and two inserted must leave four.
    int expectedSections = oldSections - int(deletedSections.size()) + int(insertedSections.size());
    for (int s : deletedSections) {
        if (s < 0 || s >= oldSections) {
            return fail("deleting section " + std::to_string(s) + " of " + std::to_string(oldSections));
        }
    }
    if (newSections != expectedSections) {
        return fail(describe("number of sections", expectedSections, newSections));
    }
    // Inserted sections are checked against the new count, deleted ones against the old.
    for (int s : insertedSections) {
        if (s < 0 || s >= newSections) {
            return fail("inserting section " + std::to_string(s) + " of " + std::to_string(newSections));
        }
    }
    for (const IndexPath& p : deletedRows) {
        if (p.section < 0 || p.section >= oldSections || p.row < 0 || p.row >= oldRows[p.section]) {
            return fail("deleting a row that is not there (section " + std::to_string(p.section) + ", row " +
                        std::to_string(p.row) + ")");
        }
    }
    // Old section → new section (or -1 when deleted).
    std::vector<int> sectionMap(oldSections, -1);
    {
        // Pairs the surviving sections in order. With three old sections, 1 deleted and a new one
        // inserted at 0, the map becomes {1, -1, 2}.
        int old = 0;
        for (int s = 0; s < newSections; ++s) {
            if (insertedSections.count(s)) {
                continue;
            }
            while (old < oldSections && deletedSections.count(old)) {
                ++old;
            }
            if (old < oldSections) {
                sectionMap[old++] = s;
            }
        }
    }
    // Check each surviving section's rows and map old rows to new ones.
    std::map<IndexPath, IndexPath> rowMap;
    for (int old = 0; old < oldSections; ++old) {
        int s = sectionMap[old];
        // Rows of a deleted section need no check, and without entries in rowMap their cells
        // leave.
        if (s < 0) {
            continue;
        }
        int deleted = 0;
        for (const IndexPath& p : deletedRows) {
            deleted += p.section == old;
        }
        int inserted = 0;
        for (const IndexPath& p : insertedRows) {
            inserted += p.section == s;
        }
        // Deletions are counted by the section's old number and insertions by its new one.
        int expected = oldRows[old] - deleted + inserted;
        int actual = source->numberOfRows(*this, s);
        if (expected != actual) {
            return fail(describe(("number of rows in section " + std::to_string(s)).c_str(), expected, actual));
        }
        // The same walk for rows: of three rows with 0 deleted and a new one inserted at 2, old
        // row 1 becomes 0 and old row 2 becomes 1.
        int oldRow = 0;
        for (int r = 0; r < actual; ++r) {
            if (insertedRows.count({s, r})) {
                continue;
            }
            while (oldRow < oldRows[old] && deletedRows.count({old, oldRow})) {
                ++oldRow;
            }
            if (oldRow < oldRows[old]) {
                rowMap[{old, oldRow}] = {s, r};
                ++oldRow;
            }
        }
    }
    // Reached only when all checks passed, so an empty string means the last applied batch was
    // accepted.
    m_lastUpdateError.clear();
    // Must run while m_visible still has the old index paths, because m_deleting is one of them.
    endSwipeToDelete();

    // Rows that stay keep their cells under their new index paths; the others leave.
    std::map<IndexPath, std::shared_ptr<TableViewCell>> moved;
    // When uiLoop() is null no animation is started and leaving cells are recycled at once.
    bool animate = update.animation != TableViewRowAnimation::None && uiLoop() != nullptr;
    for (auto& [path, cell] : m_visible) {
        auto found = rowMap.find(path);
        if (found != rowMap.end()) {
            // Only the key changes here; tile sets the new frame, and the data source is not asked
            // for the cell again.
            moved[found->second] = cell;
            continue;
        }
        if (!animate) {
            recycle(cell, path);
            continue;
        }
        // Counted until the completion below runs, since the cell stays on screen but leaves
        // m_visible now.
        ++m_leaving;
        std::weak_ptr<TableView> weak = weakSelf<TableView>();
        auto leaving = cell;
        IndexPath oldPath = path;
        auto style = update.animation;
        View::animate(
            RowAnimationDuration,
            [leaving, style] {
                // Left and Right slide the cell out by its own width, so one 320 wide at x 0 goes
                // to -320 or 320. The other styles fade it.
                if (style == TableViewRowAnimation::Left) {
                    Rect f = leaving->frame();
                    leaving->setFrame(f.offsetBy(-f.width(), 0));
                } else if (style == TableViewRowAnimation::Right) {
                    Rect f = leaving->frame();
                    leaving->setFrame(f.offsetBy(f.width(), 0));
                } else {
                    leaving->setAlpha(0);
                }
            },
            // The cell holds its own animations, so the completion holds it weakly: a table torn
            // down before the fade ends takes its leaving cells with it.
            [weak, weakLeaving = std::weak_ptr<TableViewCell>(leaving), oldPath](bool) {
                auto cell = weakLeaving.lock();
                if (auto self = weak.lock()) {
                    // Lowered even when the cell is already gone, or liveCellCount would stay too
                    // high.
                    --self->m_leaving;
                    if (cell) {
                        self->recycle(cell, oldPath);
                    }
                }
                if (cell) {
                    // A faded cell would otherwise come back from the reuse queue invisible.
                    cell->setAlpha(1);
                }
            });
    }
    // In place before tile runs, so rows that stay count as present and only new ones are
    // requested.
    m_visible = std::move(moved);
    if (m_selected) {
        // The selection follows its row to the new index path and ends if the row was deleted.
        auto found = rowMap.find(*m_selected);
        m_selected = found == rowMap.end() ? std::nullopt : std::optional<IndexPath>(found->second);
    }
    // These views are stored by section number, which may now mean another section, so all are
    // dropped and asked for anew.
    for (auto& [s, view] : m_headers) {
        view->removeFromSuperview();
    }
    for (auto& [s, view] : m_footers) {
        view->removeFromSuperview();
    }
    m_headers.clear();
    m_footers.clear();
    computeGeometry();
    Point offset = contentOffset();
    Point max = maximumContentOffset();
    // Deleted rows may leave the offset past the new end of the content.
    if (offset.y > max.y) {
        setContentOffset({offset.x, max.y});
    }
    tile();
}

// Selection

void TableView::selectRow(const std::optional<IndexPath>& indexPath, bool animated, TableViewScrollPosition position) {
    // Selecting in code calls no delegate selection methods; touchesEnded makes those calls
    // itself. An empty index path just clears the selection.
    if (m_selected && m_selected != indexPath) {
        if (auto cell = cellForRow(*m_selected)) {
            cell->setSelected(false, animated);
        }
    }
    // Set before the next cellForRow, which may run a layout, so a cell created there already
    // comes out selected.
    m_selected = indexPath;
    if (!indexPath) {
        return;
    }
    if (auto cell = cellForRow(*indexPath)) {
        cell->setSelected(true, animated);
    }
    if (position != TableViewScrollPosition::None) {
        scrollToRow(*indexPath, position, animated);
    }
}

void TableView::deselectRow(const IndexPath& indexPath, bool animated) {
    // The cell below is cleared even if another row is the selected one, and m_selected then
    // stays.
    if (m_selected == indexPath) {
        m_selected.reset();
    }
    if (auto cell = cellForRow(indexPath)) {
        cell->setSelected(false, animated);
    }
}

void TableView::scrollToRow(const IndexPath& indexPath, TableViewScrollPosition position, bool animated) {
    // The rectangle and the offset limits are only right once a pending reload has run.
    layoutIfNeeded();
    Rect rect = rectForRow(indexPath);
    // rectForRow's answer for a row that does not exist. A row of zero height further down has
    // another origin and still scrolls.
    if (rect.isEmpty() && rect.origin == Point{}) {
        return;
    }
    double h = bounds().height();
    Point offset = contentOffset();
    switch (position) {
    case TableViewScrollPosition::Top:
        // Leaves the row just below the inset and, in a plain table, below its pinned header: a
        // row at 500 with an inset of 64 and a header of 22 gives 414.
        offset.y = rect.minY() - contentInset().top;
        if (m_style == TableViewStyle::Plain && indexPath.section < numberOfSections()) {
            offset.y -= m_sections[indexPath.section].headerHeight;
        }
        break;
    case TableViewScrollPosition::Middle:
        offset.y = rect.midY() - h / 2;
        break;
    case TableViewScrollPosition::Bottom:
        // A row ending at 544 in a table 400 high with a bottom inset of 50 gives 194, just above
        // the inset.
        offset.y = rect.maxY() - h + contentInset().bottom;
        break;
    case TableViewScrollPosition::None:
        // No position asked for, so the scroll view decides how far to move.
        scrollRectToVisible(rect, animated);
        return;
    }
    Point min = minimumContentOffset(), max = maximumContentOffset();
    // Rows near either end cannot reach the asked position, so the offset stops at the limit.
    offset.y = std::clamp(offset.y, min.y, max.y);
    setContentOffset(offset, animated);
}

std::optional<IndexPath> TableView::rowAtTouch(const Touches& touches) const {
    if (touches.empty()) {
        return std::nullopt;
    }
    // Only the first touch counts, however many fingers are down.
    return indexPathForRowAtPoint(touches.front()->locationIn(this));
}

void TableView::touchesBegan(const Touches& touches) {
    auto keep = shared_from_this();
    auto d = tableDelegate();
    if (d) {
        // The delegate sees each touch first, even one that the table then ignores.
        d->tableViewTouches(*this, TouchPhase::Began, touches);
    }
    // Cleared up front, so the early returns below leave no row for touchesEnded to select.
    m_touchedRow.reset();
    if (m_deleting) {
        // A touch anywhere else closes the delete button instead of selecting.
        endSwipeToDelete();
        return;
    }
    auto row = rowAtTouch(touches);
    if (!row || !m_allowsSelection || (d && !d->shouldHighlightRow(*this, *row))) {
        return;
    }
    // Stored as an index path and not a cell, since the cell may be recycled before the finger
    // lifts.
    m_touchedRow = row;
    if (auto cell = cellForRow(*row)) {
        cell->setHighlighted(true);
    }
}

void TableView::touchesMoved(const Touches& touches) {
    if (auto d = tableDelegate()) {
        // Moving does not change the highlight; touchesEnded compares the rows when the finger
        // lifts.
        d->tableViewTouches(*this, TouchPhase::Moved, touches);
    }
}

void TableView::touchesEnded(const Touches& touches) {
    auto keep = shared_from_this();
    auto d = tableDelegate();
    if (d) {
        d->tableViewTouches(*this, TouchPhase::Ended, touches);
    }
    // Taken and cleared before the delegate can be asked anything more, so a later touch starts
    // without a leftover row.
    auto touched = m_touchedRow;
    m_touchedRow.reset();
    if (!touched) {
        return;
    }
    if (auto cell = cellForRow(*touched)) {
        cell->setHighlighted(false);
    }
    // Lifting over another row, or off the rows, cancels the selection.
    if (rowAtTouch(touches) != touched) {
        return;
    }
    // The delegate can send the selection to another row or refuse it by returning nothing.
    std::optional<IndexPath> target = d ? d->willSelectRow(*this, *touched) : touched;
    if (!target) {
        return;
    }
    if (m_selected && m_selected != target) {
        // A copy, because deselectRow resets m_selected while it still needs the path.
        IndexPath old = *m_selected;
        deselectRow(old, false);
        if (d) {
            d->didDeselectRow(*this, old);
        }
    }
    selectRow(target, false);
    if (d) {
        // Called last, when the selection is complete, so the delegate may deselect the row or
        // change the table from here. Tapping the selected row again also ends up here.
        d->didSelectRow(*this, *target);
    }
}

void TableView::touchesCancelled(const Touches& touches) {
    if (auto d = tableDelegate()) {
        d->tableViewTouches(*this, TouchPhase::Cancelled, touches);
    }
    // A cancelled touch only removes the highlight; the selection stays as it was.
    if (m_touchedRow) {
        if (auto cell = cellForRow(*m_touchedRow)) {
            cell->setHighlighted(false);
        }
        m_touchedRow.reset();
    }
}

} // namespace kit::ui
