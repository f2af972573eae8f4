#pragma once
// The coming-sale cell of template 7: the price on the red tag with the paper-book price beside it
// and the free-shipping mark, a countdown to the sale's start and then to its end, and the
// reminder switch. The goods' reminder goes when the sale ends.

#include "ComingSaleClock.h"
#include "GoodsCell10.h"

class GoodsCell07 : public GoodsCell10 {
public:
    static constexpr double TimeLabelWidth = 100;
    static constexpr double TimeLabelWidthWithClock = 140;

    GoodsCell07();
    static double heightForRowWithGoods(const GoodsModel& goods, int64_t cellMode);

    void resetWithMode(int64_t cellMode, bool animated) override;
    void setCountDown() override;
    void mmAlertView(MMCustomAlertView& alert, int64_t buttonIndex) override;
    // The base's colours, with the time in the colour of the sale's state.
    void initColorWithStatus(bool night) override;

    // The clock button, and the time label as wide as the button leaves room for.
    void refreshNotifiState();
    void tipSetAction();
    const std::shared_ptr<kit::ui::Button>& timeBtn() const { return m_clock.timeBtn(); }
    // The paper-book price.
    const std::shared_ptr<kit::ui::Label>& marketLabel() const { return paperPriceLabel(); }

protected:
    void fillPriceRow(const GoodsModel& goods) override;
    double tagRowAnchor() const override { return GoodsLabelPriceCell::tagRowAnchor(); }

private:
    kit::ui::Color timeColor() const;

    ComingSaleClock m_clock;
};
