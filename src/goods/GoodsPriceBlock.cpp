/*
 * Holds the flow the price blocks share, while the derived block supplies places and colours
 * through virtual methods. buildParts must run before setGoods or reset, which use the label and
 * the range unchecked. setGoods works from left to right: price, market price, shipping mark, each
 * placed from the right end of the one before. reset then applies the style and fits the range to
 * the block's width, and draw adds the leader from wherever the parts stand by then.
 */
#include "GoodsPriceBlock.h"

#include "GoodsMoneyText.h"
#include "GoodsPriceMarker.h"
#include "NightModeObserver.h"

#include "store/GoodsModel.h"
#include "widgets/Utils.h"

#include "kit/ui/Canvas.h"

using namespace kit::ui;

GoodsPriceBlock::GoodsPriceBlock(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::clear());
    // The callback calls a pure virtual method that colours the parts, so it may run only once the
    // derived block exists and is built.
    m_nightModeObserver = observeNightMode([this](bool night) { initColorWithStatus(night); });
}

void GoodsPriceBlock::buildParts(const Look& look) {
    m_priceLabel = std::make_shared<Label>(look.priceFrame);
    addSubview(m_priceLabel);
    m_shipImage = std::make_shared<ImageView>();
    m_shipImage->setBackgroundColor(Color::clear());
    m_shipImage->setContentMode(ContentMode::ScaleAspectFit);
    addSubview(m_shipImage);
    GoodsPriceRange::Look range = look.range;
    // A price frame 17 high at y 0 with a gap of 20 puts the line at y 37.
    range.lineY = look.priceFrame.maxY() + look.lineGap;
    m_range = std::make_unique<GoodsPriceRange>(*this, range);
    m_dash = look.dash;
    m_gap = look.gap;
}

bool GoodsPriceBlock::showsRange() const {
    return m_goods && m_goods->hasPriceRate;
}

void GoodsPriceBlock::setGoods(std::shared_ptr<GoodsModel> goods) {
    m_goods = std::move(goods);
    // Each fill makes a new struck label, so the old one must leave the view first or both would
    // be drawn.
    if (m_marketLabel) {
        m_marketLabel->removeFromSuperview();
        m_marketLabel.reset();
    }
    if (!m_goods) {
        m_range->setHidden(true);
        m_priceLabel->setText({});
        hideShipMark();
        setNeedsDisplay();
        return;
    }
    const GoodsModel& item = *m_goods;
    GoodsMoneyText::fillPriceTag(*m_priceLabel, GoodsMoneyText::text(item.price));

    m_range->setHidden(!item.hasPriceRate);
    if (item.hasPriceRate) {
        m_range->fill(item);
    }
    if (!item.hasPriceRate || marketPriceWithRange()) {
        showMarketPrice();
    }
    if (item.is_freeShip) {
        double end = m_marketLabel ? m_marketLabel->frame().maxX() : m_priceLabel->frame().maxX();
        if (m_showsShipMark) {
            placeShipMark(end);
        } else {
            hideShipMark();
        }
        // Stored even when the block's own mark is off, because the cell then places its mark from
        // shipX().
        m_shipX = end;
    } else {
        hideShipMark();
    }
    initColorWithStatus(Utils::getNightModeStatus());
    setNeedsDisplay();
}

void GoodsPriceBlock::showMarketPrice() {
    if (m_goods->marketPrice <= 0) {
        return;
    }
    // Made with no height just to learn the text's width, from which the block gives the real
    // frame.
    m_marketLabel = GoodsMoneyText::marketLabel(m_goods->marketPrice, {}, 0);
    m_marketLabel->setFrame(marketLabelFrame(m_marketLabel->frame().width()));
    addSubview(m_marketLabel);
}

void GoodsPriceBlock::reset() {
    // Taken before applyStyle(), which may replace the font; the comparison below needs the old
    // one.
    Font filledWith = m_priceLabel->font();
    applyStyle();
    // A style that draws the price in another font measures it, and what follows it, anew.
    if (m_goods && !(m_priceLabel->font() == filledWith)) {
        setGoods(m_goods);
    }
    if (showsRange()) {
        m_range->layout(*m_goods, bounds().width(), m_cellStyle);
    }
    setNeedsDisplay();
}

std::optional<std::pair<Point, Point>> GoodsPriceBlock::leaderLine() const {
    if (!showsRange()) {
        return std::nullopt;
    }
    Rect marker = m_range->potView()->frame();
    // 3 is half the marker's width of 6, so the leader ends over its middle.
    return std::pair{leaderStart(GoodsPriceMarker::leaderFromRight(*m_goods)),
                     Point{marker.x() + 3, marker.y() - leaderEndRise()}};
}

void GoodsPriceBlock::draw(Canvas& canvas, const Rect& rect) {
    View::draw(canvas, rect);
    auto line = leaderLine();
    if (!line) {
        return;
    }
    canvas.save();
    canvas.setStrokeColor(Color::fromRGB(255, 0, 0));
    canvas.setLineWidth(0.5);
    canvas.setLineDash({m_dash, m_gap});
    canvas.strokeLine(line->first, line->second);
    canvas.restore();
}
