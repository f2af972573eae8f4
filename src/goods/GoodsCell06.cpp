/*
 * Gives the coming-sale base class a plain price block to show and sizes its rows by the height
 * rule of this template.
 */
#include "GoodsCell06.h"

#include "GoodsCellHeight.h"
#include "GoodsPriceView.h"

#include "kit/base/AppContext.h"

GoodsCell06::GoodsCell06() : GoodsComingSaleCell(GoodsPriceView::make({0, 0, 0, 50})) {}

double GoodsCell06::heightForRowWithGoods(const GoodsModel& goods, int64_t cellMode) {
    return GoodsCellHeight::heightForRow(GoodsCellHeight::Template::Cell06, &goods, cellMode,
                                         kit::AppContext::current().now());
}
