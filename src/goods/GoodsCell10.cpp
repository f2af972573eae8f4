/*
 * Fills a price row with the price and, where there is one, the paper-book price after it.
 * fillPriceRow() decides whether the paper price shows, and placeTextsAfterPrice() reads that
 * decision back from the label's hidden flag, so the fill has to come before the layout.
 */
#include "GoodsCell10.h"

#include "GoodsCellHeight.h"
#include "GoodsMoneyText.h"
#include "GoodsTemplateLayout.h"

#include "store/GoodsModel.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"

using namespace kit::ui;

GoodsCell10::GoodsCell10() {
    m_priceLabel->setFont(Font::system(15));
    m_priceLabel->setTextColor(Color::white());
    m_priceLabel->setBackgroundColor(Color::fromRGB(228, 44, 49));
    m_priceLabel->setAdjustsFontSizeToFitWidth(true);
    m_priceLabel->setMinimumScaleFactor(goods_layout::ShrinkLimit);
    m_paperPriceLabel = std::make_shared<Label>(Rect{0, 0, 1, 20});
    m_paperPriceLabel->setFont(Font::system(13));
    m_paperPriceLabel->setTextColor(Color::fromRGB(123, 123, 123));
    contentView()->addSubview(m_paperPriceLabel);
}

double GoodsCell10::heightForRowWithGoods(const GoodsModel& goods, int64_t cellMode) {
    return GoodsCellHeight::heightForRow(GoodsCellHeight::Template::Cell10, &goods, cellMode,
                                         kit::AppContext::current().now());
}

void GoodsCell10::fillPriceRow(const GoodsModel& goods) {
    setPriceText(GoodsMoneyText::text(goods.price));
    // Only a paper price above 0 shows: a reused cell never keeps an earlier book's price.
    bool shown = goods.paperPrice > 0;
    m_paperPriceLabel->setHidden(!shown);
    if (shown) {
        std::string text = GoodsMoneyText::text(goods.paperPrice, GoodsMoneyText::PaperBook);
        m_paperPriceLabel->setText(text);
        Rect frame = m_paperPriceLabel->frame();
        // The width follows the text and the height is fixed; x and y stay as they were until
        // placeTextsAfterPrice() moves the label.
        m_paperPriceLabel->setFrame(
            {frame.x(), frame.y(), Utils::sizeWithString(text, {}, m_paperPriceLabel->font()).width, 20});
    }
}

double GoodsCell10::placeTextsAfterPrice(const Rect& price) {
    // A hidden label still has the frame of an earlier item, so the row ends at the price instead.
    if (m_paperPriceLabel->isHidden()) {
        return price.maxX();
    }
    placeAfter(*m_paperPriceLabel, price.maxX());
    return m_paperPriceLabel->frame().maxX();
}

// Takes the bottom of the right button in place of the base's anchor; GoodsCell07 goes back to the
// base's.
double GoodsCell10::tagRowAnchor() const {
    return gRightBtn()->frame().maxY();
}
