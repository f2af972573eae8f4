/*
 * Sets up a coming-sale cell with its own price-curve block and muted tags, leaving the filling
 * and layout to the base.
 */
#include "GoodsCellNotice03.h"

#include "GoodsCellHeight.h"
#include "GoodsPricecurve03.h"
#include "TagSetView.h"

#include "kit/base/AppContext.h"

GoodsCellNotice03::GoodsCellNotice03()
    : GoodsComingSaleCell(GoodsPricecurve03::make({0, 0, 0, GoodsPricecurve03::Height})) {}

double GoodsCellNotice03::heightForRowWithGoods(const GoodsModel& goods, int64_t cellMode) {
    return GoodsCellHeight::heightForRow(GoodsCellHeight::Template::Notice03, &goods, cellMode,
                                         kit::AppContext::current().now());
}

void GoodsCellNotice03::setGoods(std::shared_ptr<GoodsModel> goods, int64_t cellMode) {
    // Set before the base fills the cell, so the tag row already has the muted setting when it
    // receives the item.
    tagSetView()->setShoWeak(true);
    GoodsComingSaleCell::setGoods(std::move(goods), cellMode);
}
