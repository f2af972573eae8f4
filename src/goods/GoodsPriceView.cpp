/*
 * Gives the shared price block its red-tag look. make constructs the view and then builds its
 * parts; from then on the base asks this class for each place while it fills or draws. Those
 * places are read from the price tag's current frame, so the tag has to be sized before they are
 * asked for.
 */
#include "GoodsPriceView.h"

#include "app/AppColors.h"
#include "widgets/BundlePicture.h"

using namespace kit::ui;

std::shared_ptr<GoodsPriceView> GoodsPriceView::make(const Rect& frame) {
    auto view = std::make_shared<GoodsPriceView>(frame);
    view->build();
    return view;
}

void GoodsPriceView::build() {
    // The price width of 10 lasts only until the first fill, which changes the width and keeps the
    // height of 17.
    buildParts({.priceFrame = {0, 0, 10, 17}, .lineGap = 20, .range = {.spanRise = 17}, .dash = 3, .gap = 2});
    m_priceLabel->setFont(Font::system(15));
    m_shipImage->setImage(bundlePicture("freeShip_red.png"));
    m_range->setTextColor(Color::fromRGB(123, 123, 123));
    initColorWithStatus(false);
}

Rect GoodsPriceView::marketLabelFrame(double width) const {
    Rect tag = m_priceLabel->frame();
    return {tag.maxX() + 5, tag.y(), width, marketLabelHeight()};
}

void GoodsPriceView::placeShipMark(double end) {
    m_shipImage->setFrame({end + 8, m_priceLabel->frame().y() + 2, 30, 16});
}

void GoodsPriceView::hideShipMark() {
    // An empty frame hides the mark, so placeShipMark only has to set a frame to show it again.
    m_shipImage->setFrame({});
}

Point GoodsPriceView::leaderStart(bool fromRight) const {
    Rect tag = m_priceLabel->frame();
    // The tag stays at x 0, so its width is its right end.
    return fromRight ? Point{tag.width() - 10, tag.maxY()} : Point{tag.x() + 10, tag.maxY()};
}

void GoodsPriceView::initColorWithStatus(bool night) {
    if (night) {
        m_priceLabel->setBackgroundColor(Color::clear());
        m_priceLabel->setTextColor(Color::fromRGB(248, 60, 65));
    } else {
        m_priceLabel->setBackgroundColor(app_colors::brandRed());
        m_priceLabel->setTextColor(Color::white());
    }
    m_shipImage->setImage(bundlePicture(night ? "freeShip_night.png" : "freeShip_red.png"));
}
