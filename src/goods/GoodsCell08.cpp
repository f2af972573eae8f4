/*
 * Fills and lays out a price row that ends in a discount or a tag name. fillPriceRow() sets the
 * texts, and placeTextsAfterPrice() then chains the labels to the right, each starting from the
 * right edge of the one before. The row height comes from the shared height calculation, taken at
 * the current time.
 */
#include "GoodsCell08.h"

#include "GoodsCellHeight.h"
#include "GoodsMoneyText.h"
#include "GoodsTemplateLayout.h"

#include "store/GoodsModel.h"
#include "store/TagModel.h"

#include "kit/base/AppContext.h"

#include <cstdio>

using namespace kit::ui;

GoodsCell08::GoodsCell08() {
    m_priceLabel->setFont(Font::system(15));
    m_discountLabel = std::make_shared<Label>(Rect{0, 0, 35, 17});
    m_discountLabel->setFont(Font::system(15));
    m_discountLabel->setTextColor(Color::fromRGB(228, 44, 49));
    m_discountLabel->setBackgroundColor(Color::clear());
    m_discountLabel->setTextAlignment(TextAlignment::Center);
    m_discountLabel->setAdjustsFontSizeToFitWidth(true);
    m_discountLabel->setMinimumScaleFactor(goods_layout::ShrinkLimit);
    contentView()->addSubview(m_discountLabel);
}

double GoodsCell08::heightForRowWithGoods(const GoodsModel& goods, int64_t cellMode) {
    return GoodsCellHeight::heightForRow(GoodsCellHeight::Template::Cell08, &goods, cellMode,
                                         kit::AppContext::current().now());
}

std::string GoodsCell08::discountText(const GoodsModel& goods) {
    // A price of 30 against a market price of 40 gives 30 * 10 / 40 = 7.5, shown as "7.5折". Equal
    // or higher prices take the tag's name, or an empty text without a tag.
    if (goods.price < goods.marketPrice) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f折", goods.price * 10 / goods.marketPrice);
        return text;
    }
    return goods.tagModel ? goods.tagModel->tagName : std::string();
}

void GoodsCell08::fillPriceRow(const GoodsModel& goods) {
    setPriceText(GoodsMoneyText::text(goods.price));
    replaceMarketLabel(goods, 2);
    m_discountLabel->setText(discountText(goods));
}

double GoodsCell08::placeTextsAfterPrice(const Rect& price) {
    double end = price.maxX();
    // The market label can be null; the discount then follows the price directly.
    if (m_marketLabel) {
        placeAfter(*m_marketLabel, end);
        end = m_marketLabel->frame().maxX();
    }
    placeAfter(*m_discountLabel, end);
    return m_discountLabel->frame().maxX();
}
