#pragma once
// The goods cell of the discount template (8): the price on the red tag, the struck market price,
// the discount ("7.5折") or, when there is none, the name of the goods item's tag, and the
// free-shipping mark.

#include "GoodsLabelPriceCell.h"

class GoodsCell08 : public GoodsLabelPriceCell {
public:
    GoodsCell08();
    static double heightForRowWithGoods(const GoodsModel& goods, int64_t cellMode);
    // The discount on the ten-point scale, or the goods item's tag name when it is not cheaper.
    static std::string discountText(const GoodsModel& goods);

    const std::shared_ptr<kit::ui::Label>& discountLabel() const { return m_discountLabel; }

protected:
    void fillPriceRow(const GoodsModel& goods) override;
    double placeTextsAfterPrice(const kit::ui::Rect& price) override;
    kit::ui::Point shipOffset() const override { return {5, 0}; }

private:
    std::shared_ptr<kit::ui::Label> m_discountLabel;
};
