#pragma once
// The price block of a watched shop's goods row: the goods price block in every respect but the
// struck-through market price, which stands 20 points high. The row makes it once, fills it per
// goods item and never sets a list style, so the span text stays centred under the range line.

#include "GoodsPriceView.h"

class CollectGoodsPriceView : public GoodsPriceView {
public:
    static constexpr double MarketLabelHeight = 20;

    static std::shared_ptr<CollectGoodsPriceView> make(const kit::ui::Rect& frame);
    explicit CollectGoodsPriceView(const kit::ui::Rect& frame) : GoodsPriceView(frame) {}

protected:
    double marketLabelHeight() const override { return MarketLabelHeight; }
};
