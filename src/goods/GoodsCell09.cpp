/*
 * Shows a goods item's price on a clear background with a free-shipping picture, and takes its row
 * height from the shared height calculation.
 */
#include "GoodsCell09.h"

#include "GoodsCellHeight.h"
#include "GoodsMoneyText.h"

#include "store/GoodsModel.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"
#include "kit/ui/Screen.h"

using namespace kit::ui;

// The picture follows the night mode in force when the cell is made.
GoodsCell09::GoodsCell09()
    : GoodsLabelPriceCell(Utils::getNightModeStatus() ? "freeShip_night.png" : "freeShip_red.png") {
    m_priceLabel->setBackgroundColor(Color::clear());
}

double GoodsCell09::heightForRowWithGoods(const GoodsModel& goods, int64_t cellMode) {
    return GoodsCellHeight::heightForRow(GoodsCellHeight::Template::Cell09, &goods, cellMode,
                                         kit::AppContext::current().now());
}

void GoodsCell09::fillPriceRow(const GoodsModel& goods) {
    setPriceText(GoodsMoneyText::text(goods.price));
}

// The full screen width, whatever the width of the cell itself.
double GoodsCell09::overlayOffWidth() const {
    return Screen::current().applicationFrame().width();
}
