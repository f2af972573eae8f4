#pragma once
// The coming-sale cell of template 6 and of every goods not yet on sale outside the advance-notice
// channel: the plain price block under the title, a countdown to the start and the reminder switch.

#include "GoodsComingSaleCell.h"

class GoodsCell06 : public GoodsComingSaleCell {
public:
    GoodsCell06();
    static double heightForRowWithGoods(const GoodsModel& goods, int64_t cellMode);
};
