#pragma once
// The goods cell of the advance-notice template (9), the only cell of the advance-notice feed:
// the price and the free-shipping mark.

#include "GoodsLabelPriceCell.h"

class GoodsCell09 : public GoodsLabelPriceCell {
public:
    GoodsCell09();
    static double heightForRowWithGoods(const GoodsModel& goods, int64_t cellMode);

protected:
    void fillPriceRow(const GoodsModel& goods) override;
    kit::ui::Point shipOffset() const override { return {10, 1}; }
    double overlayOffWidth() const override;
    bool palesWhenEnded() const override { return false; }
    bool animatesFill() const override { return false; }
};
