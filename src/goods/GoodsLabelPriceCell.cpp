/*
 * Lays out a goods cell from its price label: a fill lets the template set its texts, then places
 * the rows from the label's frame, then colours them. The label's width has to be settled before
 * the layout step, because what follows it on the row starts from its right end.
 */
#include "GoodsLabelPriceCell.h"

#include "CollectGoodsView.h"
#include "GoodsMoneyText.h"
#include "GoodsTemplateLayout.h"

#include "app/AppColors.h"
#include "store/GoodsModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/Utils.h"

#include "kit/ui/Screen.h"

using namespace kit::ui;
using goods_layout::moveTo;

GoodsLabelPriceCell::GoodsLabelPriceCell(const char* shipPicture) {
    m_priceLabel = std::make_shared<Label>(Rect{0, 0, 10, 17});
    contentView()->addSubview(m_priceLabel);
    // This picture lasts only where colorsPriceRow() is false; otherwise the colour step swaps it
    // for the day or night one.
    m_shipImage = std::make_shared<ImageView>(bundlePicture(shipPicture));
    m_shipImage->setBackgroundColor(Color::clear());
    contentView()->addSubview(m_shipImage);
}

void GoodsLabelPriceCell::setGoods(std::shared_ptr<GoodsModel> goods, int64_t cellMode) {
    GoodsCell::setGoods(std::move(goods), cellMode);
    if (!goodsModel()) {
        return;
    }
    fillPriceRow(*goodsModel());
    resetWithMode(cellMode, animatesFill());
    // Colours come last: the layout step may give the label its tag background even at night, and
    // this step then clears it.
    initColorWithStatus(Utils::getNightModeStatus());
}

void GoodsLabelPriceCell::setPriceText(const std::string& text) {
    GoodsMoneyText::fillPriceTag(*m_priceLabel, text);
}

void GoodsLabelPriceCell::replaceMarketLabel(const GoodsModel& goods, double rise) {
    // The old label goes first, so a cell refilled with goods that have no market price shows
    // none.
    if (m_marketLabel) {
        m_marketLabel->removeFromSuperview();
        m_marketLabel.reset();
    }
    if (goods.marketPrice <= 0) {
        return;
    }
    Rect price = m_priceLabel->frame();
    // With a price label ending at x 60 and top 100, a rise of 2 puts the new label at 65, 98.
    m_marketLabel = GoodsMoneyText::marketLabel(goods.marketPrice, {price.maxX() + 5, price.y() - rise}, 18);
    contentView()->addSubview(m_marketLabel);
}

void GoodsLabelPriceCell::placeAfter(View& text, double left) {
    moveTo(text, {left + 5, m_priceLabel->frame().y()});
}

double GoodsLabelPriceCell::tagRowAnchor() const {
    return gTimeLabel()->frame().maxY() + 6;
}

void GoodsLabelPriceCell::resetWithMode(int64_t cellMode, bool animated) {
    GoodsCell::resetWithMode(cellMode, animated);
    double x = textLeft();
    moveTo(*m_priceLabel, {x, gNameLabel()->frame().maxY() + 5});
    Rect price = m_priceLabel->frame();
    double rowEnd = placeTextsAfterPrice(price);

    if (cellMode == 2) {
        moveTo(*m_shipImage, {x, price.y() + 23});
    } else {
        Point offset = shipOffset();
        moveTo(*m_shipImage, {rowEnd + offset.x, price.y() + offset.y});
    }
    m_shipImage->setHidden(false);

    // For a price top of 100 the row is asked for at 120, or at 142 in mode 2, where the shipping
    // mark takes a line of its own 23 below the price top.
    double anchor = goods_layout::timeRowAnchor(*this, price.y() + 20 + (cellMode == 2 ? 22 : 0), cellMode);
    moveTo(*gTimeLabel(), {x, anchor + 6});
    if (cellMode == 2) {
        moveTo(*saleCntLabel(), {m_shipImage->frame().maxX() + 10, price.y() + 23});
    } else {
        moveTo(*saleCntLabel(), {x + gTimeLabel()->frame().width() + 5, anchor + 6});
    }
    moveTo(*gRightBtn(), {gRightBtn()->frame().x(), anchor - rightButtonRise()});
    collectView()->setFrame(
        {overlayOffWidth() + 5, anchor + 6 - 30, CollectGoodsView::Width, CollectGoodsView::Height});

    // The default tagRowAnchor() reads the time label's frame, so that label must already be in
    // place.
    goods_layout::placeTagRow(*this, tagRowAnchor(), cellMode);

    if (palesWhenEnded()) {
        m_priceLabel->setBackgroundColor(priceTagColor());
    }
    contentView()->bringSubviewToFront(gRightBtn());
}

void GoodsLabelPriceCell::initColorWithStatus(bool night) {
    GoodsCell::initColorWithStatus(night);
    if (!colorsPriceRow() || !m_priceLabel) {
        return;
    }
    m_shipImage->setImage(bundlePicture(night ? "freeShip_night.png" : "freeShip_red.png"));
    if (night) {
        m_priceLabel->setTextColor(Color::fromRGB(248, 60, 65));
        m_priceLabel->setBackgroundColor(Color::clear());
    } else {
        m_priceLabel->setTextColor(Color::white());
        // An ended sale keeps its pale price by day as well.
        m_priceLabel->setBackgroundColor(palesWhenEnded() ? priceTagColor() : app_colors::brandRed());
    }
}
