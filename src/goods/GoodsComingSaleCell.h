#pragma once
// What GoodsCell06 and GoodsCellNotice03 share: a goods cell of a sale that starts at a set time,
// with its price block under the title, the free-shipping mark, a countdown to the start in the
// time label and the reminder switch. At the start the cell takes its ended look once and drops
// the goods' reminder. The two differ only in their price block and the tag row's look.

#include "ComingSaleClock.h"
#include "GoodsCell.h"

#include <memory>

class GoodsPriceBlock;

class GoodsComingSaleCell : public GoodsCell {
public:
    void setGoods(std::shared_ptr<GoodsModel> goods, int64_t cellMode) override;
    void resetWithMode(int64_t cellMode, bool animated) override;
    void setCountDown() override;
    void mmAlertView(MMCustomAlertView& alert, int64_t buttonIndex) override;

    void refreshNotifiState() { m_clock.refreshNotifiState(); }
    void tipSetAction() { m_clock.tipSetAction(); }
    const std::shared_ptr<kit::ui::Button>& timeBtn() const { return m_clock.timeBtn(); }
    const std::shared_ptr<GoodsPriceBlock>& priceBlock() const { return m_priceBlock; }

protected:
    explicit GoodsComingSaleCell(std::shared_ptr<GoodsPriceBlock> priceBlock);

private:
    void placeShipImage(int64_t cellMode, double blockTop, double blockHeight);
    void placeButtons(int64_t cellMode, double anchor);

    std::shared_ptr<GoodsPriceBlock> m_priceBlock;
    ComingSaleClock m_clock;
};
