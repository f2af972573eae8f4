#pragma once
// The goods cell of the free-trial template (5): " 0元试用" on the red price tag, the struck
// market price after it and the free-shipping mark.

#include "GoodsLabelPriceCell.h"

class GoodsCell05 : public GoodsLabelPriceCell {
public:
    static constexpr const char* TrialText = " 0元试用";

    GoodsCell05();
    static double heightForRowWithGoods(const GoodsModel& goods, int64_t cellMode);

protected:
    void fillPriceRow(const GoodsModel& goods) override;
    double placeTextsAfterPrice(const kit::ui::Rect& price) override;
    double rightButtonRise() const override { return 2; }
};
