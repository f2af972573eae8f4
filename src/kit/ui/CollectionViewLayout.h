#pragma once
// Where a collection view's items and section headers/footers go: a flow layout (rows of items
// wrapping at the width, with spacing, section insets and per-item sizes from the delegate) and a
// waterfall layout (1 or 2 columns, each item placed in the shortest column).

#include "kit/ui/Geometry.h"
#include "kit/ui/IndexPath.h"

#include <memory>
#include <string>
#include <vector>

namespace kit::ui {

class CollectionView;

namespace CollectionElementKind {
inline const std::string Cell = "cell";
inline const std::string SectionHeader = "header";
inline const std::string SectionFooter = "footer";
} // namespace CollectionElementKind

struct LayoutAttributes {
    std::string kind = CollectionElementKind::Cell;
    IndexPath indexPath;
    Rect frame;
};

class CollectionViewLayout {
public:
    virtual ~CollectionViewLayout() = default;
    // Recomputes everything from the collection view's data source and delegate.
    virtual void prepare(CollectionView& collectionView) = 0;
    virtual Size contentSize() const = 0;
    const std::vector<LayoutAttributes>& attributes() const { return m_attributes; }
    std::vector<LayoutAttributes> attributesInRect(const Rect& rect) const;
    const LayoutAttributes* attributesForItem(const IndexPath& indexPath) const;
    const LayoutAttributes* attributesForSupplementary(const std::string& kind, int section) const;

protected:
    std::vector<LayoutAttributes> m_attributes;
};

// Per-item sizes and per-section spacing; negative or zero sizes fall back to the layout's own.
class CollectionViewFlowLayoutDelegate {
public:
    virtual ~CollectionViewFlowLayoutDelegate() = default;
    virtual Size sizeForItem(CollectionView& /*view*/, const IndexPath& /*indexPath*/) { return {-1, -1}; }
    virtual Size referenceSizeForHeader(CollectionView& /*view*/, int /*section*/) { return {-1, -1}; }
    virtual Size referenceSizeForFooter(CollectionView& /*view*/, int /*section*/) { return {-1, -1}; }
    // Waterfall: the header's height of a section (negative: the layout's own).
    virtual double heightForHeader(CollectionView& /*view*/, int /*section*/) { return -1; }
    // Waterfall: the footer's height of a section (negative: the layout's own).
    virtual double heightForFooter(CollectionView& /*view*/, int /*section*/) { return -1; }
};

class CollectionViewFlowLayout : public CollectionViewLayout {
public:
    Size itemSize{50, 50};
    double minimumLineSpacing = 10;
    double minimumInteritemSpacing = 10;
    EdgeInsets sectionInset;
    Size headerReferenceSize;
    Size footerReferenceSize;

    void prepare(CollectionView& collectionView) override;
    Size contentSize() const override { return m_contentSize; }

private:
    Size m_contentSize;
};

class CollectionViewWaterfallLayout : public CollectionViewLayout {
public:
    int columnCount = 2;
    double columnSpacing = 5;
    double interitemSpacing = 5;
    EdgeInsets sectionInset{5, 5, 5, 5};
    double headerHeight = 0;
    double footerHeight = 0;

    // Items keep the delegate's aspect (width scaled to the column's width).
    void prepare(CollectionView& collectionView) override;
    Size contentSize() const override { return m_contentSize; }
    // The column each item went to, in item order per section.
    const std::vector<std::vector<int>>& columns() const { return m_columns; }

private:
    Size m_contentSize;
    std::vector<std::vector<int>> m_columns;
};

} // namespace kit::ui
