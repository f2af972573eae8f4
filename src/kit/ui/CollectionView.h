#pragma once
// A scrolling grid whose layout object places items and section headers/footers. Cells and
// supplementary views are registered by class and identifier and reused: only what shows exists.

#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/CollectionViewLayout.h"
#include "kit/ui/ScrollView.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSections(CollectionView& /*view*/) { return 1; }
    virtual int numberOfItems(CollectionView& view, int section) = 0;
    virtual std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& view, const IndexPath& indexPath) = 0;
    virtual std::shared_ptr<CollectionReusableView>
    viewForSupplementary(CollectionView& /*view*/, const std::string& /*kind*/, const IndexPath& /*indexPath*/) {
        return nullptr;
    }
};

class CollectionViewDelegate : public ScrollViewDelegate, public CollectionViewFlowLayoutDelegate {
public:
    virtual bool shouldHighlightItem(CollectionView& /*view*/, const IndexPath& /*indexPath*/) { return true; }
    virtual void didHighlightItem(CollectionView& /*view*/, const IndexPath& /*indexPath*/) {}
    virtual void didUnhighlightItem(CollectionView& /*view*/, const IndexPath& /*indexPath*/) {}
    virtual bool shouldSelectItem(CollectionView& /*view*/, const IndexPath& /*indexPath*/) { return true; }
    virtual void didSelectItem(CollectionView& /*view*/, const IndexPath& /*indexPath*/) {}
    virtual void didDeselectItem(CollectionView& /*view*/, const IndexPath& /*indexPath*/) {}
    virtual void willDisplayCell(CollectionView& /*view*/, CollectionViewCell& /*cell*/,
                                 const IndexPath& /*indexPath*/) {}
};

class CollectionView : public ScrollView {
public:
    CollectionView(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout);
    ~CollectionView() override;

    void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource);
    std::shared_ptr<CollectionViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);
    std::shared_ptr<CollectionViewDelegate> collectionDelegate() const { return m_collectionDelegate.lock(); }

    const std::shared_ptr<CollectionViewLayout>& collectionViewLayout() const { return m_layout; }
    // Animated: the cells that show move to their new places over a short animation.
    void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout, bool animated);

    template <class Cell> void registerCellClass(const std::string& identifier) {
        m_cellFactories[identifier] = [] {
            return std::make_shared<Cell>();
        };
    }
    template <class Supplementary>
    void registerSupplementaryClass(const std::string& kind, const std::string& identifier) {
        m_supplementaryFactories[kind + "/" + identifier] = [] {
            return std::make_shared<Supplementary>();
        };
    }
    // Always gives a view when the class was registered (null otherwise), fresh or reused, already
    // at the place the layout gives the item, header or footer: the data source fills it at its
    // own size, as the phone hands it out.
    std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& identifier, const IndexPath& indexPath);
    std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryView(const std::string& kind,
                                                                             const std::string& identifier,
                                                                             const IndexPath& indexPath);

    int numberOfSections() const;
    int numberOfItems(int section) const;
    void reloadData();
    void reloadItems(const std::vector<IndexPath>& indexPaths);

    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleItems();
    std::shared_ptr<CollectionViewCell> cellForItem(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForItemAtPoint(Point point) const;
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell) const;
    std::shared_ptr<CollectionReusableView> supplementaryView(const std::string& kind, int section) const;
    // Cells alive now: showing or waiting for reuse.
    std::size_t liveCellCount() const;

    std::vector<IndexPath> indexPathsForSelectedItems() const { return m_selected; }
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool on) { m_allowsMultipleSelection = on; }
    void selectItem(const IndexPath& indexPath, bool animated);
    void deselectItem(const IndexPath& indexPath, bool animated);
    void scrollToItem(const IndexPath& indexPath, bool animated);

    void layoutSubviews() override;
    void touchesBegan(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void touchesCancelled(const Touches& touches) override;

protected:
    void contentOffsetDidChange() override;
    void boundsSizeChanged(Size old) override;

private:
    struct Key {
        std::string kind;
        IndexPath indexPath;
        friend auto operator<=>(const Key&, const Key&) = default;
    };
    void prepareLayout();
    void tile();
    void recycle(const Key& key, const std::shared_ptr<CollectionReusableView>& view);

    std::shared_ptr<CollectionViewLayout> m_layout;
    std::weak_ptr<CollectionViewDataSource> m_dataSource;
    std::weak_ptr<CollectionViewDelegate> m_collectionDelegate;
    std::map<std::string, std::function<std::shared_ptr<CollectionViewCell>()>> m_cellFactories;
    std::map<std::string, std::function<std::shared_ptr<CollectionReusableView>()>> m_supplementaryFactories;
    std::map<std::string, std::vector<std::shared_ptr<CollectionReusableView>>> m_reuse;
    std::map<Key, std::shared_ptr<CollectionReusableView>> m_visible;
    std::vector<int> m_counts;
    std::vector<IndexPath> m_selected;
    std::optional<IndexPath> m_touched;
    bool m_loaded = false;
    bool m_allowsMultipleSelection = false;
};

} // namespace kit::ui
