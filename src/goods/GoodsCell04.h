#pragma once
// The goods cell of template 4: the price block with the red price tag and the two-month range
// (or the struck market price) under the title, and the free-shipping mark of free-shipping goods.

#include "GoodsCell.h"
#include "GoodsPriceView.h"

#include <memory>

class GoodsCell04 : public GoodsCell {
public:
    GoodsCell04();
    static double heightForRowWithGoods(const GoodsModel& goods, int64_t cellMode);

    void setGoods(std::shared_ptr<GoodsModel> goods, int64_t cellMode) override;
    void resetWithMode(int64_t cellMode, bool animated) override;
    void initColorWithStatus(bool night) override;

    const std::shared_ptr<GoodsPriceView>& priceView() const { return m_priceView; }

private:
    std::shared_ptr<GoodsPriceView> m_priceView;
};
