/*
 * Turns a collection view's section and item counts into a list of frames. Each prepare starts
 * from an empty list and walks the sections downwards with a running y, adding header, cells and
 * footer and asking the delegate for sizes before using the layout's own. The final y becomes the
 * content height. The lookups scan that stored list, so they answer for the last prepare and find
 * nothing before the first one.
 */
#include "kit/ui/CollectionViewLayout.h"

#include "kit/ui/CollectionView.h"

#include <algorithm>

namespace kit::ui {

std::vector<LayoutAttributes> CollectionViewLayout::attributesInRect(const Rect& rect) const {
    std::vector<LayoutAttributes> found;
    for (const auto& a : m_attributes) {
        if (a.frame.intersects(rect)) {
            found.push_back(a);
        }
    }
    return found;
}

// The pointer aims into m_attributes, so the next prepare invalidates it; null means no such item.
// The kind is compared too, because a section's header and footer carry the index path {section,
// 0}, the same as its first cell.
const LayoutAttributes* CollectionViewLayout::attributesForItem(const IndexPath& indexPath) const {
    for (const auto& a : m_attributes) {
        if (a.kind == CollectionElementKind::Cell && a.indexPath == indexPath) {
            return &a;
        }
    }
    return nullptr;
}

const LayoutAttributes* CollectionViewLayout::attributesForSupplementary(const std::string& kind, int section) const {
    for (const auto& a : m_attributes) {
        if (a.kind == kind && a.indexPath.section == section) {
            return &a;
        }
    }
    return nullptr;
}

void CollectionViewFlowLayout::prepare(CollectionView& view) {
    m_attributes.clear();
    auto d = view.collectionDelegate();
    double width = view.bounds().width();
    double y = 0;
    for (int s = 0; s < view.numberOfSections(); ++s) {
        // A negative height, also used when there is no delegate, selects the layout's own size. A
        // height of 0 from the delegate is kept and leaves the header out.
        Size header = d ? d->referenceSizeForHeader(view, s) : Size{-1, -1};
        if (header.height < 0) {
            header = headerReferenceSize;
        }
        if (header.height > 0) {
            m_attributes.push_back({CollectionElementKind::SectionHeader, {s, 0}, {0, y, width, header.height}});
            y += header.height;
        }
        y += sectionInset.top;
        double x = sectionInset.left;
        double lineHeight = 0;
        double right = width - sectionInset.right;
        int items = view.numberOfItems(s);
        for (int i = 0; i < items; ++i) {
            Size size = d ? d->sizeForItem(view, {s, i}) : Size{-1, -1};
            if (size.width < 0 || size.height < 0) {
                size = itemSize;
            }
            // With width 320, no insets, items 100 wide and spacing 10, x runs 0, 110, 220; the
            // third item ends at exactly 320 and fits, the fourth wraps. The first test keeps an
            // item wider than the row from wrapping off an empty line, and 0.001 absorbs rounding.
            if (x > sectionInset.left && x + size.width > right + 0.001) {
                y += lineHeight + minimumLineSpacing;
                x = sectionInset.left;
                lineHeight = 0;
            }
            m_attributes.push_back({CollectionElementKind::Cell, {s, i}, {x, y, size.width, size.height}});
            x += size.width + minimumInteritemSpacing;
            lineHeight = std::max(lineHeight, size.height);
        }
        // Closes the last row, which no wrap has added to y. An empty section adds only its
        // insets.
        y += lineHeight + sectionInset.bottom;
        Size footer = d ? d->referenceSizeForFooter(view, s) : Size{-1, -1};
        if (footer.height < 0) {
            footer = footerReferenceSize;
        }
        if (footer.height > 0) {
            m_attributes.push_back({CollectionElementKind::SectionFooter, {s, 0}, {0, y, width, footer.height}});
            y += footer.height;
        }
    }
    m_contentSize = {width, y};
}

void CollectionViewWaterfallLayout::prepare(CollectionView& view) {
    m_attributes.clear();
    m_columns.clear();
    auto d = view.collectionDelegate();
    double width = view.bounds().width();
    int columns = std::max(1, columnCount);
    // Width 320 with the default insets and spacing gives (320 - 5 - 5 - 5) / 2 = 152.5. The
    // minimum of one column keeps the divisor above zero.
    double columnWidth = (width - sectionInset.left - sectionInset.right - columnSpacing * (columns - 1)) / columns;
    double y = 0;
    for (int s = 0; s < view.numberOfSections(); ++s) {
        double header = d ? d->heightForHeader(view, s) : -1;
        if (header < 0) {
            header = headerHeight;
        }
        if (header > 0) {
            m_attributes.push_back({CollectionElementKind::SectionHeader, {s, 0}, {0, y, width, header}});
            y += header;
        }
        y += sectionInset.top;
        std::vector<double> bottoms(columns, y);
        std::vector<int> placed;
        int items = view.numberOfItems(s);
        for (int i = 0; i < items; ++i) {
            // The shortest column, the leftmost on a tie.
            int column = int(std::min_element(bottoms.begin(), bottoms.end()) - bottoms.begin());
            Size size = d ? d->sizeForItem(view, {s, i}) : Size{-1, -1};
            // A 200 x 100 item in a 152.5 wide column becomes 76.25 high; without a usable size
            // the item is square.
            double height = size.width > 0 && size.height >= 0 ? size.height * columnWidth / size.width : columnWidth;
            double x = sectionInset.left + column * (columnWidth + columnSpacing);
            m_attributes.push_back({CollectionElementKind::Cell, {s, i}, {x, bottoms[column], columnWidth, height}});
            bottoms[column] += height + interitemSpacing;
            placed.push_back(column);
        }
        m_columns.push_back(std::move(placed));
        double tallest = *std::max_element(bottoms.begin(), bottoms.end());
        // Every column that received an item ends with one spacing too many, so it is taken off
        // again; a section without items has none to remove.
        y = (items > 0 ? tallest - interitemSpacing : tallest) + sectionInset.bottom;
        double footer = d ? d->heightForFooter(view, s) : -1;
        if (footer < 0) {
            footer = footerHeight;
        }
        if (footer > 0) {
            m_attributes.push_back({CollectionElementKind::SectionFooter, {s, 0}, {0, y, width, footer}});
            y += footer;
        }
    }
    m_contentSize = {width, y};
}

} // namespace kit::ui
