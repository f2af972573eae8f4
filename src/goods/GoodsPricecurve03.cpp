/*
 * Gives the shared price block its large-text look. make constructs and builds the view, after
 * which the base asks for places as it fills and draws. The mark's size is fixed at build time and
 * later calls only centre, show or hide it, and the cell style decides the price's font.
 */
#include "GoodsPricecurve03.h"

#include "widgets/BundlePicture.h"

using namespace kit::ui;

std::shared_ptr<GoodsPricecurve03> GoodsPricecurve03::make(const Rect& frame) {
    auto view = std::make_shared<GoodsPricecurve03>(frame);
    view->build();
    return view;
}

void GoodsPricecurve03::build() {
    buildParts({.priceFrame = {0, 0, 8, 22},
                .lineGap = 18,
                .range = {.spanRise = 15, .wrappingLabels = true},
                .dash = 3,
                .gap = 3});
    m_priceLabel->setFont(Font::boldSystem(20));
    m_priceLabel->setTextColor(Color::fromRGB(248, 60, 65));
    m_priceLabel->setBackgroundColor(Color::clear());
    auto mark = bundlePicture("freeShip_red.png");
    // The frame takes the picture's own size, which placeShipMark relies on; without a picture the
    // size is zero.
    m_shipImage->setFrame({{0, 0}, mark ? mark->size() : Size{}});
    initColorWithStatus(false);
}

Rect GoodsPricecurve03::marketLabelFrame(double width) const {
    Rect price = m_priceLabel->frame();
    return {price.maxX() + 1, price.y(), width, price.height()};
}

void GoodsPricecurve03::placeShipMark(double end) {
    m_shipImage->setHidden(false);
    // For prices ending at x 100 and a mark 30 wide, the centre is 100 + 8 + 15 = 123, which
    // leaves 8 between them.
    m_shipImage->setCenter({end + 8 + m_shipImage->bounds().width() / 2, m_priceLabel->frame().midY()});
}

void GoodsPricecurve03::hideShipMark() {
    m_shipImage->setHidden(true);
}

Point GoodsPricecurve03::leaderStart(bool fromRight) const {
    Rect price = m_priceLabel->frame();
    // The price stands at x 0, so its width is its right end.
    return fromRight ? Point{price.width() - 10, price.maxY()} : Point{price.x() + 10, price.maxY() - 3};
}

void GoodsPricecurve03::applyStyle() {
    // The base's reset() compares the font before and after this call and measures the price again
    // when it differs.
    m_priceLabel->setFont(cellStyle() == 1 ? Font::system(20) : Font::boldSystem(20));
}

void GoodsPricecurve03::initColorWithStatus(bool night) {
    m_range->setTextColor(night ? Color::fromRGB(128, 128, 128) : Color::fromRGB(21, 21, 21));
    m_shipImage->setImage(bundlePicture(night ? "freeShip_night.png" : "freeShip_red.png"));
}
