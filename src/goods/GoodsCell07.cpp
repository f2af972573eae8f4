/*
 * Shows a sale through its three phases: countdown to the start, countdown to the end, then the
 * ended look. The price row and basic layout come from the parent cell, while a clock helper keeps
 * the reminder and its switch. Fills, taps and alert answers all end in refreshNotifiState(),
 * which keeps the time label's width in step with the clock. Text and colour are both worked out
 * from the current time.
 */
#include "GoodsCell07.h"

#include "CollectGoodsView.h"
#include "GoodsCellHeight.h"
#include "GoodsTemplateLayout.h"
#include "MMDateManager.h"

#include "store/GoodsModel.h"

#include "kit/base/AppContext.h"

using namespace kit::ui;
using goods_layout::moveTo;

GoodsCell07::GoodsCell07() : m_clock(*this) {
    // A coming sale shows no sales count.
    saleCntLabel()->removeFromSuperview();
}

double GoodsCell07::heightForRowWithGoods(const GoodsModel& goods, int64_t cellMode) {
    return GoodsCellHeight::heightForRow(GoodsCellHeight::Template::Cell07, &goods, cellMode,
                                         kit::AppContext::current().now());
}

void GoodsCell07::fillPriceRow(const GoodsModel& goods) {
    GoodsCell10::fillPriceRow(goods);
    refreshNotifiState();
}

void GoodsCell07::refreshNotifiState() {
    bool shown = m_clock.refreshNotifiState();
    Rect time = gTimeLabel()->frame();
    // Only the width changes, so the label stays where the layout put it whether or not the clock
    // shows.
    gTimeLabel()->setFrame({time.origin, {shown ? TimeLabelWidthWithClock : TimeLabelWidth, time.height()}});
}

void GoodsCell07::tipSetAction() {
    m_clock.tipSetAction();
    refreshNotifiState();
}

void GoodsCell07::resetWithMode(int64_t cellMode, bool animated) {
    GoodsCell10::resetWithMode(cellMode, animated);
    // The parent layout must have run by now, since the clock and button are placed from the time
    // label and price it positioned.
    double anchor = gTimeLabel()->frame().y() - 6;
    double priceTop = m_priceLabel->frame().y();
    double buttonX = gRightBtn()->frame().x();
    Point clock;
    double buttonTop = anchor;
    if (cellMode == 1) {
        // In a small cell 320 wide the clock starts at 285 on the time row, and the overlay button
        // moves up to 5 above the price to leave it that corner.
        clock = {bounds().width() - 35, anchor};
        buttonTop = priceTop - 5;
    } else if (cellMode == 2) {
        clock = {buttonX - 30, anchor - 20};
        buttonTop = anchor - 20;
    } else {
        clock = {buttonX - 50, anchor};
    }
    timeBtn()->setFrame({clock, {ComingSaleClock::Side, ComingSaleClock::Side}});
    moveTo(*gRightBtn(), {buttonX, buttonTop});
    // The overlay waits 5 beyond the cell's right edge, its top 22 above the button's, so it has
    // to follow each move of the button.
    collectView()->setFrame(
        {bounds().width() + 5, buttonTop + 8 - 30, CollectGoodsView::Width, CollectGoodsView::Height});
    contentView()->bringSubviewToFront(gRightBtn());
}

// The start is tested first, so a sale starting in 60 seconds counts down to its start whatever
// its end time. At exactly 0 it switches to the time left. Once the ended look is set, later ticks
// leave the label alone, and the reminder is removed a single time.
void GoodsCell07::setCountDown() {
    const auto& goods = goodsModel();
    if (!goods) {
        return;
    }
    double start = double(goods->publish_time) - now();
    if (start > 0) {
        gTimeLabel()->setTextColor(timeColor());
        ComingSaleClock::showCountdown(*gTimeLabel(), "开抢倒计时", start);
        return;
    }
    if (actEnd()) {
        return;
    }
    double left = double(goods->goods_endtime) - now();
    if (left > 0) {
        gTimeLabel()->setTextColor(timeColor());
        ComingSaleClock::showCountdown(*gTimeLabel(), "仅剩", left);
        return;
    }
    applyEndedLook();
    ComingSaleClock::removeReminder(goods);
    gTimeLabel()->setTextColor(timeColor());
    gTimeLabel()->setText(MMDateManager::dateManager()->startTimeStringWithGoods(*goods));
}

void GoodsCell07::mmAlertView(MMCustomAlertView& alert, int64_t buttonIndex) {
    // The clock takes only the answers to its own alerts; others, such as the unwatch
    // confirmation, go on to the parent.
    if (m_clock.answer(alert)) {
        refreshNotifiState();
    } else {
        GoodsCell10::mmAlertView(alert, buttonIndex);
    }
}

// Green before the start, red while the sale runs and grey afterwards or without goods, using the
// same time limits as the countdown.
Color GoodsCell07::timeColor() const {
    const auto& goods = goodsModel();
    if (goods && double(goods->publish_time) > now()) {
        return Color::fromRGB(46, 188, 50);
    }
    if (goods && !actEnd() && double(goods->goods_endtime) > now()) {
        return Color::fromRGB(228, 44, 49);
    }
    return Color::fromRGB(132, 132, 132);
}

void GoodsCell07::initColorWithStatus(bool night) {
    GoodsCell10::initColorWithStatus(night);
    // Set after the parent's colours, so a switch between day and night keeps the colour of the
    // sale's phase.
    gTimeLabel()->setTextColor(timeColor());
}
