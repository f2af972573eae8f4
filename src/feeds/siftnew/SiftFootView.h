#pragma once
// The mall row at the foot of the footprint sift screen's header: a "  商城" bar over a grid of
// ShopBox boxes, three to a row, one per shop of the local shop table. The row sizes itself to its
// boxes; it shows the shop table as it was when it was built.

#include "kit/ui/View.h"

#include <memory>
#include <vector>

class ShopBox;

class SiftFootView : public kit::ui::View {
public:
    static constexpr double BarHeight = 45;

    // The given height is replaced by the one the boxes need.
    static std::shared_ptr<SiftFootView> initWithFrame(const kit::ui::Rect& frame);
    explicit SiftFootView(const kit::ui::Rect& frame) : View(frame) {}

    // Builds the boxes anew from the shop table and resizes the row.
    void reloadShopBoxs();

    const std::shared_ptr<kit::ui::View>& contentView() const { return m_contentView; }
    const std::vector<std::shared_ptr<ShopBox>>& shopBoxes() const { return m_shopBoxes; }

private:
    void build();

    std::shared_ptr<kit::ui::View> m_contentView;
    std::vector<std::shared_ptr<ShopBox>> m_shopBoxes;
};
