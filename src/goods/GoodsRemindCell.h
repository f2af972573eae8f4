#pragma once
// The goods cell of a sale that is coming or running, with its reminder strip: picture, title,
// shop logo, watched mark and overlay button of the goods-cell base, the price-curve block under
// the title and under it the strip with the countdown and the reminder switch. It shows no sales
// count, time label or tag row. The home reminder list draws every row with it.

#include "GoodsCell.h"
#include "GoodsPricecurve03.h"

#include "RemindTimeSet.h"

#include <memory>

class GoodsRemindCell : public GoodsCell, public RemindTimeSetDelegate {
public:
    GoodsRemindCell();

    void setGoods(std::shared_ptr<GoodsModel> goods, int64_t cellMode) override;
    void resetWithMode(int64_t cellMode, bool animated) override;
    // The strip's countdown for now.
    void setCountDown() override;
    // The sale runs: the strip says so itself; the cell has nothing to add.
    void toSpike() override {}
    // The style is ignored: at least the picture's row, else the title, price block and strip.
    static double heightForRowWithGoods(const GoodsModel& goods, int64_t cellMode);
    // Where the price block and the strip start on a screen `screenWidth` wide.
    static double textColumnLeft(double screenWidth);

    const std::shared_ptr<RemindTimeSet>& timeSet() const { return m_timeSet; }
    const std::shared_ptr<GoodsPricecurve03>& priceView() const { return m_priceView; }

private:
    std::shared_ptr<RemindTimeSet> m_timeSet;
    std::shared_ptr<GoodsPricecurve03> m_priceView;
};
