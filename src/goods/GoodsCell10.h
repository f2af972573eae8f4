#pragma once
// The goods cell of the paper-book template (10): the price on the red tag, the paper book's price
// after it ("纸书价格￥30") and the free-shipping mark.

#include "GoodsLabelPriceCell.h"

class GoodsCell10 : public GoodsLabelPriceCell {
public:
    GoodsCell10();
    static double heightForRowWithGoods(const GoodsModel& goods, int64_t cellMode);

    const std::shared_ptr<kit::ui::Label>& paperPriceLabel() const { return m_paperPriceLabel; }

protected:
    void fillPriceRow(const GoodsModel& goods) override;
    double placeTextsAfterPrice(const kit::ui::Rect& price) override;
    double tagRowAnchor() const override;
    bool colorsPriceRow() const override { return false; }

private:
    std::shared_ptr<kit::ui::Label> m_paperPriceLabel;
};
