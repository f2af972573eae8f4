#pragma once
// The two-month price range that the price blocks show under the price: a thin red line, the
// lowest price under its left end, the highest under its right end, the span "2个月内" (under the
// middle, or above the right end in the two-column style) and the marker of the current price
// standing on the line. The block that owns it adds the parts to itself and lays them out
// through it.

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <cstdint>
#include <memory>

class GoodsModel;

class GoodsPriceRange {
public:
    static constexpr const char* SpanText = "2个月内";

    struct Look {
        // Top of the line in the block.
        double lineY = 0;
        // How far above the line the span text stands in the two-column style.
        double spanRise = 0;
        // The small texts wrap over as many lines as they need (the label factory's labels).
        bool wrappingLabels = false;
    };

    // Adds the line, the three texts and the marker to `block`.
    GoodsPriceRange(kit::ui::View& block, const Look& look);

    void setHidden(bool hidden);
    // The lowest and highest texts and the marker for the goods item on the line as it is now.
    void fill(const GoodsModel& goods);
    // The line takes `width`; the texts and the marker follow it.
    void layout(const GoodsModel& goods, double width, int64_t style);
    void setTextColor(const kit::ui::Color& color);

    const std::shared_ptr<kit::ui::ImageView>& bottomLine() const { return m_bottomLine; }
    const std::shared_ptr<kit::ui::ImageView>& potView() const { return m_potView; }
    const std::shared_ptr<kit::ui::Label>& lowLabel() const { return m_lowLabel; }
    const std::shared_ptr<kit::ui::Label>& highLabel() const { return m_highLabel; }
    const std::shared_ptr<kit::ui::Label>& monthLabel() const { return m_monthLabel; }

private:
    std::shared_ptr<kit::ui::Label> makeLabel(kit::ui::View& block, double width, kit::ui::TextAlignment alignment);
    void placeMarker(const GoodsModel& goods);

    Look m_look;
    std::shared_ptr<kit::ui::ImageView> m_bottomLine;
    std::shared_ptr<kit::ui::ImageView> m_potView;
    std::shared_ptr<kit::ui::Label> m_lowLabel;
    std::shared_ptr<kit::ui::Label> m_highLabel;
    std::shared_ptr<kit::ui::Label> m_monthLabel;
};
