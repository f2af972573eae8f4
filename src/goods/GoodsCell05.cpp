/*
 * Shows a fixed trial text on the price tag where other cells show a price, followed by the struck
 * market price when the goods have one.
 */
#include "GoodsCell05.h"

#include "GoodsCellHeight.h"

#include "kit/base/AppContext.h"

using namespace kit::ui;

GoodsCell05::GoodsCell05() {
    m_priceLabel->setFont(Font::system(15));
}

double GoodsCell05::heightForRowWithGoods(const GoodsModel& goods, int64_t cellMode) {
    return GoodsCellHeight::heightForRow(GoodsCellHeight::Template::Cell05, &goods, cellMode,
                                         kit::AppContext::current().now());
}

void GoodsCell05::fillPriceRow(const GoodsModel& goods) {
    setPriceText(TrialText);
    replaceMarketLabel(goods, 0);
}

double GoodsCell05::placeTextsAfterPrice(const Rect& price) {
    // With no market label the tag's own right edge is the answer, so no gap is left for a missing
    // text.
    if (!m_marketLabel) {
        return price.maxX();
    }
    placeAfter(*m_marketLabel, price.maxX());
    return m_marketLabel->frame().maxX();
}
