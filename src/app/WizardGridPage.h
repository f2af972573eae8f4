#pragma once
// The frame shared by the wizard's two grid pages (malls, kinds of goods): a title, a grid of
// tiles the user ticks, "上一步", "下一步" and the page label. "下一步" hands the ticked values to the
// page's owner, or asks to choose first. The ticks belong to the entries, not to the tiles, so a
// reused tile never shows another entry's mark.

#include "kit/base/Value.h"
#include "kit/ui/CollectionView.h"

#include <memory>
#include <string>
#include <vector>

class WizardGridPage : public kit::ui::View,
                       public kit::ui::CollectionViewDataSource,
                       public kit::ui::CollectionViewDelegate {
public:
    explicit WizardGridPage(const kit::ui::Rect& frame);
    ~WizardGridPage() override;

    // The entries on the grid, in order (dictionaries). Setting them does not reload the grid.
    void setDataSource(std::vector<kit::Value> dataSource);
    const std::vector<kit::Value>& dataSource() const { return m_dataSource; }
    const std::shared_ptr<kit::ui::CollectionView>& grid() const { return m_grid; }
    void next();

    int numberOfItems(kit::ui::CollectionView& view, int section) override;
    void didSelectItem(kit::ui::CollectionView& view, const kit::ui::IndexPath& indexPath) override;

protected:
    struct Look {
        kit::ui::Rect titleFrame;
        std::string title;
        bool centredTitle;
        kit::ui::Size itemSize;
        std::string pageText;
    };
    void buildPage(const Look& look);
    // Whether the entry at `item` is ticked; ticking toggles it.
    virtual bool isChosen(int item) const = 0;
    virtual void toggle(int item) = 0;
    virtual bool hasChoice() const = 0;
    virtual void runNextBlock() = 0;

    std::vector<kit::Value> m_dataSource;
    std::shared_ptr<kit::ui::CollectionView> m_grid;
};
