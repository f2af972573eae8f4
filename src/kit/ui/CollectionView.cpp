/*
 * Shows the items and supplementary views that the layout places inside the visible bounds, and
 * recycles the views that leave. prepareLayout takes the counts from the data source and has the
 * layout compute its frames; tile then compares the layout's attributes with m_visible, queues
 * what left and asks the data source for what came in, which may call back into the dequeue
 * methods. The first layout pass does the full load, while later passes and offset changes just
 * tile. Selection is held as index paths apart from the cells, so it outlives their recycling.
 */
#include "kit/ui/CollectionView.h"

#include "kit/ui/Animation.h"

#include <algorithm>
#include <set>

namespace kit::ui {

// A null layout is replaced by a flow layout here and ignored by setCollectionViewLayout, so the
// other methods use m_layout without checking it.
CollectionView::CollectionView(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout)
    : ScrollView(frame), m_layout(layout ? std::move(layout) : std::make_shared<CollectionViewFlowLayout>()) {}

CollectionView::~CollectionView() = default;

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource) {
    m_dataSource = std::move(dataSource);
    // The new source is not asked at once: the next layout pass sees the flag down and does a full
    // reload, and until then tile does nothing.
    m_loaded = false;
    setNeedsLayout();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate) {
    m_collectionDelegate = delegate;
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate));
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& identifier,
                                                                        const IndexPath& indexPath) {
    std::shared_ptr<CollectionViewCell> cell;
    // Cells and supplementary views share m_reuse, so the key is the kind, a slash and the
    // identifier. It must be built just as recycle builds it, or queued views are not found again.
    auto& queue = m_reuse[CollectionElementKind::Cell + "/" + identifier];
    if (!queue.empty()) {
        cell = std::static_pointer_cast<CollectionViewCell>(queue.back());
        queue.pop_back();
        cell->prepareForReuse();
    } else {
        auto factory = m_cellFactories.find(identifier);
        if (factory == m_cellFactories.end()) {
            return nullptr;
        }
        cell = factory->second();
        // recycle reads this identifier to choose the queue; without it the cell would be dropped
        // after its first use.
        cell->setReuseIdentifier(identifier);
    }
    // The cell has its place before the data source fills it, so a cell that lays itself out
    // while being filled does so at its own size.
    if (const auto* attributes = m_layout->attributesForItem(indexPath)) {
        cell->setFrame(attributes->frame);
    }
    return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryView(const std::string& kind,
                                                                                         const std::string& identifier,
                                                                                         const IndexPath& indexPath) {
    std::string key = kind + "/" + identifier;
    std::shared_ptr<CollectionReusableView> view;
    auto& queue = m_reuse[key];
    if (!queue.empty()) {
        view = queue.back();
        queue.pop_back();
        view->prepareForReuse();
    } else {
        auto factory = m_supplementaryFactories.find(key);
        if (factory == m_supplementaryFactories.end()) {
            return nullptr;
        }
        view = factory->second();
        view->setReuseIdentifier(identifier);
    }
    // As a cell: at its place before the data source fills it.
    if (const auto* attributes = m_layout->attributesForSupplementary(kind, indexPath.section)) {
        view->setFrame(attributes->frame);
    }
    return view;
}

int CollectionView::numberOfSections() const {
    return int(m_counts.size());
}

// Answers from the counts taken by the last prepareLayout, not from the data source. A section out
// of range gives 0, which reloadData relies on to drop selections in sections that are gone.
int CollectionView::numberOfItems(int section) const {
    return section >= 0 && section < numberOfSections() ? m_counts[section] : 0;
}

void CollectionView::prepareLayout() {
    auto source = dataSource();
    int sections = source ? std::max(0, source->numberOfSections(*this)) : 0;
    m_counts.assign(sections, 0);
    for (int s = 0; s < sections; ++s) {
        m_counts[s] = std::max(0, source->numberOfItems(*this, s));
    }
    // The counts are filled in first, so numberOfItems already gives the new numbers when the
    // layout is handed this view.
    m_layout->prepare(*this);
    setContentSize(m_layout->contentSize());
}

// Leaves m_visible alone: callers take the entry out themselves. A view without a reuse identifier
// is not queued.
void CollectionView::recycle(const Key& key, const std::shared_ptr<CollectionReusableView>& view) {
    view->removeFromSuperview();
    if (!view->reuseIdentifier().empty()) {
        m_reuse[key.kind + "/" + view->reuseIdentifier()].push_back(view);
    }
}

void CollectionView::reloadData() {
    // Keeps this view alive while data source and delegate code runs, even if that code lets go of
    // the last other reference.
    auto keep = shared_from_this();
    m_loaded = true;
    for (auto& [key, view] : m_visible) {
        recycle(key, view);
    }
    m_visible.clear();
    prepareLayout();
    // Row numbers start at 0, so with 3 items left in a section a selected row 2 stays and row 3
    // is dropped.
    std::erase_if(m_selected, [this](const IndexPath& p) { return p.row >= numberOfItems(p.section); });
    Point offset = contentOffset(), max = maximumContentOffset();
    // After the content shrinks, the offset is pulled back to the new end, but not while a finger
    // is dragging.
    if (!isDragging() && offset.y > max.y) {
        setContentOffset({offset.x, max.y});
    }
    tile();
}

// Recycles just the named cells that show, so that tile finds them absent and asks the data source
// for them again. Before the first load there is nothing to refresh.
void CollectionView::reloadItems(const std::vector<IndexPath>& indexPaths) {
    if (!m_loaded) {
        return;
    }
    for (const IndexPath& p : indexPaths) {
        Key key{CollectionElementKind::Cell, p};
        if (auto found = m_visible.find(key); found != m_visible.end()) {
            // Copied because erasing the entry destroys the map's own pointer, and recycle still
            // needs the view.
            auto view = found->second;
            m_visible.erase(found);
            recycle(key, view);
        }
    }
    prepareLayout();
    tile();
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout, bool animated) {
    if (!layout) {
        return;
    }
    m_layout = std::move(layout);
    // Nothing shows yet, so the first load will prepare the new layout.
    if (!m_loaded) {
        setNeedsLayout();
        return;
    }
    prepareLayout();
    if (animated && uiLoop()) {
        // The cells that show slide to their new frames; the rest appear in place.
        View::animate(0.3, [this] {
            for (auto& [key, view] : m_visible) {
                const LayoutAttributes* a = key.kind == CollectionElementKind::Cell
                                                ? m_layout->attributesForItem(key.indexPath)
                                                : m_layout->attributesForSupplementary(key.kind, key.indexPath.section);
                if (a) {
                    view->setFrame(a->frame);
                }
            }
        });
    }
    // Runs once the slide has been set up; tile leaves the frames of moving views alone and fills
    // in what the new layout brings into view.
    tile();
}

void CollectionView::tile() {
    if (!m_loaded) {
        return;
    }
    auto keep = shared_from_this();
    std::map<Key, Rect> wanted;
    for (const auto& a : m_layout->attributesInRect(bounds())) {
        wanted[{a.kind, a.indexPath}] = a.frame;
    }
    // Views that left go back to the queues before new ones are requested, so a cell scrolled off
    // the top can be dequeued for the row coming in at the bottom.
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (!wanted.count(it->first)) {
            auto key = it->first;
            auto view = it->second;
            it = m_visible.erase(it);
            recycle(key, view);
        } else {
            ++it;
        }
    }
    auto source = dataSource();
    auto d = collectionDelegate();
    for (const auto& [key, frame] : wanted) {
        // Makes an empty slot for a key that is not showing yet, so a null slot means the view
        // must still be fetched.
        auto& slot = m_visible[key];
        if (slot) {
            // Setting the frame during a running animation would cut the slide from
            // setCollectionViewLayout short.
            if (!hasRunningAnimations() && !slot->hasRunningAnimations()) {
                slot->setFrame(frame);
            }
            continue;
        }
        std::shared_ptr<CollectionReusableView> view;
        if (key.kind == CollectionElementKind::Cell) {
            auto cell = source ? source->cellForItem(*this, key.indexPath) : nullptr;
            // A blank cell stands in when the source is gone or returns null, for example after
            // dequeuing an unregistered identifier, so the code below has a view to place.
            if (!cell) {
                cell = std::make_shared<CollectionViewCell>();
            }
            // Set both ways, since a reused cell may still carry the selected state of its former
            // item.
            cell->setSelected(std::find(m_selected.begin(), m_selected.end(), key.indexPath) != m_selected.end());
            view = cell;
        } else {
            view = source ? source->viewForSupplementary(*this, key.kind, key.indexPath) : nullptr;
            if (!view) {
                view = std::make_shared<CollectionReusableView>();
            }
        }
        slot = view;
        // Set again after the fetch, because the data source may return a view that did not come
        // from a dequeue method.
        view->setFrame(frame);
        if (key.kind == CollectionElementKind::Cell) {
            // Cells go in beneath the other subviews and supplementary views on top, so a header
            // overlapping cells covers them.
            insertSubview(view, 0);
            if (d) {
                d->willDisplayCell(*this, static_cast<CollectionViewCell&>(*view), key.indexPath);
            }
        } else {
            addSubview(view);
        }
    }
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() {
    layoutIfNeeded();
    std::vector<std::shared_ptr<CollectionViewCell>> cells;
    for (auto& [key, view] : m_visible) {
        if (key.kind == CollectionElementKind::Cell) {
            cells.push_back(std::static_pointer_cast<CollectionViewCell>(view));
        }
    }
    return cells;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() {
    layoutIfNeeded();
    std::vector<IndexPath> paths;
    for (auto& [key, view] : m_visible) {
        if (key.kind == CollectionElementKind::Cell) {
            paths.push_back(key.indexPath);
        }
    }
    return paths;
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItem(const IndexPath& indexPath) {
    layoutIfNeeded();
    auto found = m_visible.find({CollectionElementKind::Cell, indexPath});
    return found == m_visible.end() ? nullptr : std::static_pointer_cast<CollectionViewCell>(found->second);
}

// Unlike cellForItem this runs no pending layout, so it answers from the last tiling. The lookup
// uses row 0, so it finds views whose attributes carry that row.
std::shared_ptr<CollectionReusableView> CollectionView::supplementaryView(const std::string& kind, int section) const {
    auto found = m_visible.find({kind, {section, 0}});
    return found == m_visible.end() ? nullptr : found->second;
}

// Searches the layout's whole list, so items that are not showing are found too. Where frames
// overlap the first in the list wins; a gap between items gives nothing.
std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point point) const {
    for (const auto& a : m_layout->attributes()) {
        if (a.kind == CollectionElementKind::Cell && a.frame.contains(point)) {
            return a.indexPath;
        }
    }
    return std::nullopt;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const {
    for (auto& [key, view] : m_visible) {
        if (view.get() == &cell) {
            return key.indexPath;
        }
    }
    return std::nullopt;
}

std::size_t CollectionView::liveCellCount() const {
    std::size_t count = 0;
    for (auto& [key, view] : m_visible) {
        count += key.kind == CollectionElementKind::Cell;
    }
    // The map is sorted, so all keys with the cell prefix stand together: start at the first one
    // and stop at the first key without it.
    auto found = m_reuse.lower_bound(CollectionElementKind::Cell + "/");
    for (; found != m_reuse.end() && found->first.rfind(CollectionElementKind::Cell + "/", 0) == 0; ++found) {
        count += found->second.size();
    }
    return count;
}

// Does not call the delegate; touchesEnded does that itself, so selecting from code stays silent.
void CollectionView::selectItem(const IndexPath& indexPath, bool /*animated*/) {
    if (!m_allowsMultipleSelection) {
        // Walks a copy, because deselectItem erases from m_selected.
        for (auto old : std::vector<IndexPath>(m_selected)) {
            if (old != indexPath) {
                deselectItem(old, false);
            }
        }
    }
    if (std::find(m_selected.begin(), m_selected.end(), indexPath) == m_selected.end()) {
        m_selected.push_back(indexPath);
    }
    // An item that is not showing is just recorded; tile marks its cell when it appears.
    if (auto cell = cellForItem(indexPath)) {
        cell->setSelected(true);
    }
}

void CollectionView::deselectItem(const IndexPath& indexPath, bool /*animated*/) {
    std::erase(m_selected, indexPath);
    if (auto cell = cellForItem(indexPath)) {
        cell->setSelected(false);
    }
}

void CollectionView::scrollToItem(const IndexPath& indexPath, bool animated) {
    layoutIfNeeded();
    if (const LayoutAttributes* a = m_layout->attributesForItem(indexPath)) {
        scrollRectToVisible(a->frame, animated);
    }
}

void CollectionView::layoutSubviews() {
    ScrollView::layoutSubviews();
    if (!m_loaded) {
        reloadData();
    } else {
        tile();
    }
}

void CollectionView::contentOffsetDidChange() {
    tile();
}

void CollectionView::boundsSizeChanged(Size old) {
    ScrollView::boundsSizeChanged(old);
    // A change of height alone keeps the prepared item frames. Before the first load there is
    // nothing to redo, as reloadData prepares the layout anyway.
    if (m_loaded && old.width != bounds().width()) {
        prepareLayout();
    }
}

void CollectionView::touchesBegan(const Touches& touches) {
    m_touched.reset();
    auto d = collectionDelegate();
    auto path = touches.empty() ? std::nullopt : indexPathForItemAtPoint(touches.front()->locationIn(this));
    if (!path || (d && !d->shouldHighlightItem(*this, *path))) {
        return;
    }
    // Recorded after the delegate has agreed, so an item that may not be highlighted cannot be
    // selected by the same touch.
    m_touched = path;
    if (auto cell = cellForItem(*path)) {
        cell->setHighlighted(true);
    }
    if (d) {
        d->didHighlightItem(*this, *path);
    }
}

void CollectionView::touchesEnded(const Touches& touches) {
    auto keep = shared_from_this();
    // Copied first, because touchesCancelled, called to take the highlight off, clears m_touched.
    auto touched = m_touched;
    touchesCancelled(touches);
    // The finger must lift over the item it went down on; sliding to another item or into a gap
    // selects nothing.
    if (!touched || touches.empty() || indexPathForItemAtPoint(touches.front()->locationIn(this)) != touched) {
        return;
    }
    auto d = collectionDelegate();
    if (d && !d->shouldSelectItem(*this, *touched)) {
        return;
    }
    bool wasSelected = std::find(m_selected.begin(), m_selected.end(), *touched) != m_selected.end();
    // With multiple selection a second tap takes the item out again. With single selection,
    // tapping the selected item falls through and didSelectItem is called once more.
    if (m_allowsMultipleSelection && wasSelected) {
        deselectItem(*touched, false);
        if (d) {
            d->didDeselectItem(*this, *touched);
        }
        return;
    }
    selectItem(*touched, false);
    if (d) {
        d->didSelectItem(*this, *touched);
    }
}

void CollectionView::touchesCancelled(const Touches& /*touches*/) {
    if (!m_touched) {
        return;
    }
    IndexPath path = *m_touched;
    // Cleared before the delegate is told, so a repeated call returns early and the unhighlight is
    // reported once per touch.
    m_touched.reset();
    if (auto cell = cellForItem(path)) {
        cell->setHighlighted(false);
    }
    if (auto d = collectionDelegate()) {
        d->didUnhighlightItem(*this, path);
    }
}

} // namespace kit::ui
