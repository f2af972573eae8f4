#pragma once
// The coming-sale cell of the advance-notice channel (48): the price-curve block under the title,
// quiet grey tags, a countdown to the start and the reminder switch.

#include "GoodsComingSaleCell.h"

class GoodsCellNotice03 : public GoodsComingSaleCell {
public:
    GoodsCellNotice03();
    static double heightForRowWithGoods(const GoodsModel& goods, int64_t cellMode);

    void setGoods(std::shared_ptr<GoodsModel> goods, int64_t cellMode) override;
};
