#pragma once
// The goods cell of the default template (3, and every template number without a cell of its
// own): the price-curve block under the title, quiet grey tags, the sales count at the right of
// the small style and the watched mark beside the overlay button in the cell's corner.

#include "GoodsCell.h"
#include "GoodsPricecurve03.h"

#include <memory>

class GoodsCell03 : public GoodsCell {
public:
    GoodsCell03();
    static double heightForRowWithGoods(const GoodsModel& goods, int64_t cellMode);

    void setGoods(std::shared_ptr<GoodsModel> goods, int64_t cellMode) override;
    void resetWithMode(int64_t cellMode, bool animated) override;

    const std::shared_ptr<GoodsPricecurve03>& priceView() const { return m_priceView; }

private:
    void placeSalesLabel(int64_t cellMode, double blockBottom, double anchor);
    void placeTagRow(int64_t cellMode);
    void placeCornerButtons();

    std::shared_ptr<GoodsPricecurve03> m_priceView;
};
