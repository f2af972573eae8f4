#pragma once
// The price block of the default goods-cell template, the coming-sale notice cell and the
// reminder cell: the current price in large red text, the struck market price beside it, a
// free-shipping mark after the prices and, when the goods item carries a price range, the
// two-month range line with its lowest and highest prices, a marker at the current price and a
// dashed red leader from the price text down to the marker. It follows night mode by itself.

#include "GoodsPriceBlock.h"

#include <memory>

class GoodsPricecurve03 : public GoodsPriceBlock {
public:
    static constexpr double Height = 50;

    // Built with its parts (a view gets its subviews only once it is owned).
    static std::shared_ptr<GoodsPricecurve03> make(const kit::ui::Rect& frame);
    explicit GoodsPricecurve03(const kit::ui::Rect& frame) : GoodsPriceBlock(frame) {}

    // The range's small texts and the mark's picture; the price keeps its red.
    void initColorWithStatus(bool night) override;

protected:
    void build();
    bool marketPriceWithRange() const override { return true; }
    kit::ui::Rect marketLabelFrame(double width) const override;
    void placeShipMark(double end) override;
    void hideShipMark() override;
    kit::ui::Point leaderStart(bool fromRight) const override;
    double leaderEndRise() const override { return 0; }
    // The small style writes the price in the plain font, the others in bold.
    void applyStyle() override;
};
