#pragma once
// What the two price blocks of the goods rows share (the red-tag block of template 04 and the
// details, and the price-curve block of the default template, the notice and the reminder cells):
// the current price, the struck market price, the free-shipping mark after the prices, the
// two-month range with its marker, the dashed leader from the price to the marker, and following
// night mode. Each block gives its own look, places and colours.

#include "GoodsPriceRange.h"

#include "widgets/MMStrikeThroughLabel.h"

#include "kit/base/NotificationCenter.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

class GoodsModel;

class GoodsPriceBlock : public kit::ui::View {
public:
    // Fills the texts, the range, the market price and the mark for a goods item, then takes the
    // current day or night colours.
    void setGoods(std::shared_ptr<GoodsModel> goods);
    const std::shared_ptr<GoodsModel>& goods() const { return m_goods; }
    // The owner's list style (2 puts the span text above the line's right end).
    void setCellStyle(int64_t style) { m_cellStyle = style; }
    int64_t cellStyle() const { return m_cellStyle; }
    // Lays the range out again for the block's width and style (after the owner moved it).
    void reset();
    virtual void initColorWithStatus(bool night) = 0;
    // Where the price texts end; kept from the last goods item with free shipping.
    double shipX() const { return m_shipX; }
    // Off for the cells that place a free-shipping mark of their own from shipX(): two marks
    // would stand over each other.
    void setShowsShipMark(bool shows) { m_showsShipMark = shows; }

    // The dashed leader from the price to the marker, when the range shows.
    std::optional<std::pair<kit::ui::Point, kit::ui::Point>> leaderLine() const;
    void draw(kit::ui::Canvas& canvas, const kit::ui::Rect& rect) override;

    const std::shared_ptr<kit::ui::Label>& priceLabel() const { return m_priceLabel; }
    // Null when the goods item shows no struck market price.
    const std::shared_ptr<MMStrikeThroughLabel>& marketLabel() const { return m_marketLabel; }
    const std::shared_ptr<kit::ui::ImageView>& shipImage() const { return m_shipImage; }
    // The range: line, marker, lowest, highest and span texts.
    const GoodsPriceRange& range() const { return *m_range; }

protected:
    struct Look {
        // The price label as built.
        kit::ui::Rect priceFrame;
        // Between the price's bottom and the range line.
        double lineGap = 0;
        GoodsPriceRange::Look range;
        // The leader's dash: drawn, then blank.
        double dash = 3;
        double gap = 3;
    };

    explicit GoodsPriceBlock(const kit::ui::Rect& frame);
    // Builds the parts; the block then styles them (a view gets its subviews once it is owned).
    void buildParts(const Look& look);

    // The struck market price shows also while the range does.
    virtual bool marketPriceWithRange() const = 0;
    // The struck price's frame for a text `width` wide.
    virtual kit::ui::Rect marketLabelFrame(double width) const = 0;
    // Shows the mark after price texts that end at `end`, or hides it.
    virtual void placeShipMark(double end) = 0;
    virtual void hideShipMark() = 0;
    // Where the leader starts when the price lies below the middle of the range, and above.
    virtual kit::ui::Point leaderStart(bool fromRight) const = 0;
    // How far above the marker's top the leader ends.
    virtual double leaderEndRise() const = 0;
    // What the style changes of the block's own look.
    virtual void applyStyle() {}

    std::shared_ptr<kit::ui::Label> m_priceLabel;
    std::shared_ptr<MMStrikeThroughLabel> m_marketLabel;
    std::shared_ptr<kit::ui::ImageView> m_shipImage;
    std::unique_ptr<GoodsPriceRange> m_range;

private:
    bool showsRange() const;
    void showMarketPrice();

    std::shared_ptr<GoodsModel> m_goods;
    kit::ObserverToken m_nightModeObserver;
    int64_t m_cellStyle = 0;
    double m_shipX = 0;
    bool m_showsShipMark = true;
    double m_dash = 3;
    double m_gap = 3;
};
