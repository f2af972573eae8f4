#pragma once
// What the goods cell templates with a price label (05 free trial, 08 discount, 09 advance notice,
// 10 paper book) have in common: the red price label under the title, texts after it on the same
// row, the free-shipping mark, and the rows below (time, sales, the overlay button, the tag row)
// placed from the price row. Each template says what its price row holds.

#include "GoodsCell.h"

#include "widgets/MMStrikeThroughLabel.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>

class GoodsLabelPriceCell : public GoodsCell {
public:
    // The base's fill, then the price row, the layout step and the colour step.
    void setGoods(std::shared_ptr<GoodsModel> goods, int64_t cellMode) override;
    void resetWithMode(int64_t cellMode, bool animated) override;
    void initColorWithStatus(bool night) override;

    const std::shared_ptr<kit::ui::Label>& priceLabel() const { return m_priceLabel; }
    // The struck market price of the templates that show one; null without a market price.
    const std::shared_ptr<MMStrikeThroughLabel>& marketLabel() const { return m_marketLabel; }

protected:
    // `shipPicture` is the free-shipping mark's picture at creation.
    explicit GoodsLabelPriceCell(const char* shipPicture = "freeShip_red.png");

    // Sets the texts of the price row for the goods item.
    virtual void fillPriceRow(const GoodsModel& goods) = 0;
    // Places the texts after the price label (whose frame is `price`); returns where the last
    // text on the row ends.
    virtual double placeTextsAfterPrice(const kit::ui::Rect& price) { return price.maxX(); }
    // Where the free-shipping mark goes after the last text on the row (small and big styles).
    virtual kit::ui::Point shipOffset() const { return {10, 0}; }
    // How far above the row anchor the overlay button sits.
    virtual double rightButtonRise() const { return 0; }
    // The width the overlay is placed off.
    virtual double overlayOffWidth() const { return bounds().width(); }
    // What the tag row hangs under (before the small style's picture rule).
    virtual double tagRowAnchor() const;
    // The price label turns pale once the sale has ended.
    virtual bool palesWhenEnded() const { return true; }
    // The fill lays the cell out with animation.
    virtual bool animatesFill() const { return true; }
    // The day and night colours of the price label and the free-shipping mark.
    virtual bool colorsPriceRow() const { return true; }

    // The price label shows `text`, as wide as it plus 5.
    void setPriceText(const std::string& text);
    // Replaces the struck market price: a new one after the price label, `rise` above its top,
    // when the goods item has a market price.
    void replaceMarketLabel(const GoodsModel& goods, double rise);
    // Places a text 5 after `left`'s right end, top-aligned with the price label.
    void placeAfter(kit::ui::View& text, double left);

    std::shared_ptr<kit::ui::Label> m_priceLabel;
    std::shared_ptr<MMStrikeThroughLabel> m_marketLabel;
};
