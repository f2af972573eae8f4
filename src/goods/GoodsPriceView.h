#pragma once
// The price block under the title of the template-04 goods cells, the in-app goods detail and the
// reminder detail: the current price on a red tag, then either the two-month price range (a line
// with the lowest and highest prices and a marker where the current price lies, a dashed pointer
// from the tag to it) or the struck-through market price, and a free-shipping mark after the
// prices. It follows night mode by itself.

#include "GoodsPriceBlock.h"

#include <memory>

class GoodsPriceView : public GoodsPriceBlock {
public:
    // Built with its parts (a view gets its subviews only once it is owned).
    static std::shared_ptr<GoodsPriceView> make(const kit::ui::Rect& frame);
    explicit GoodsPriceView(const kit::ui::Rect& frame) : GoodsPriceBlock(frame) {}

    // By day the price stands white on the red tag; at night red on the cell.
    void initColorWithStatus(bool night) override;

protected:
    void build();
    bool marketPriceWithRange() const override { return false; }
    kit::ui::Rect marketLabelFrame(double width) const override;
    void placeShipMark(double end) override;
    void hideShipMark() override;
    kit::ui::Point leaderStart(bool fromRight) const override;
    double leaderEndRise() const override { return 0.5; }
    // The struck-through market price's height; the watched shop's goods row uses a taller one.
    virtual double marketLabelHeight() const { return 18; }
};
