/*
 * Fills, lays out and ticks the cell of a sale that has yet to start, building on GoodsCell at
 * each step. New goods go to the base cell and the price block, then the reminder state, the
 * layout and the colours are refreshed in that order. The layout works downwards from the title,
 * each part reading the frame of the one above, so its steps can't be swapped. The countdown tick
 * writes the time left until the start has passed, then turns the cell to its ended look.
 */
#include "GoodsComingSaleCell.h"

#include "CollectGoodsView.h"
#include "GoodsPriceBlock.h"
#include "GoodsTemplateLayout.h"
#include "MMDateManager.h"

#include "app/AppColors.h"
#include "store/GoodsModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/Utils.h"

using namespace kit::ui;
using goods_layout::moveTo;

namespace {

constexpr double TimeLabelWidth = 120;

} // namespace

GoodsComingSaleCell::GoodsComingSaleCell(std::shared_ptr<GoodsPriceBlock> priceBlock)
    : m_priceBlock(std::move(priceBlock)), m_clock(*this) {
    // The cell places its own free-shipping mark after the block's prices.
    m_priceBlock->setShowsShipMark(false);
    contentView()->addSubview(m_priceBlock);
    // A coming sale shows no sales count.
    saleCntLabel()->removeFromSuperview();
    // The overlay button is 30 wide here: its icon keeps inside it.
    gRightBtn()->setImageEdgeInsets({0, 6, 0, 0});
}

// The pointer is moved into the base call, so everything after it reads goodsModel(). With null
// goods only the base step runs.
void GoodsComingSaleCell::setGoods(std::shared_ptr<GoodsModel> goods, int64_t cellMode) {
    GoodsCell::setGoods(std::move(goods), cellMode);
    if (!goodsModel()) {
        return;
    }
    m_priceBlock->setGoods(goodsModel());
    if (goodsModel()->is_freeShip) {
        // The mark is made for the first goods that ship free and afterwards only hidden or shown,
        // as the cell may get other goods later. It must exist before resetWithMode, which places
        // it.
        if (!m_shipImage) {
            m_shipImage = std::make_shared<ImageView>(bundlePicture("freeShip_red.png"));
            m_shipImage->setBackgroundColor(Color::clear());
            contentView()->addSubview(m_shipImage);
        }
        m_shipImage->setHidden(false);
    } else if (m_shipImage) {
        m_shipImage->setHidden(true);
    }
    m_clock.refreshNotifiState();
    resetWithMode(cellMode, true);
    initColorWithStatus(Utils::getNightModeStatus());
    // Green also once the sale has started; the colour step would paint the time red.
    gTimeLabel()->setTextColor(app_colors::countdownGreen());
}

void GoodsComingSaleCell::setCountDown() {
    const auto& goods = goodsModel();
    if (!goods) {
        return;
    }
    // Seconds to the start: publish_time 1000 at time 940 leaves 60. Exactly 0 already counts as
    // started.
    double start = double(goods->publish_time) - now();
    if (start > 0) {
        ComingSaleClock::showCountdown(*gTimeLabel(), "开抢倒计时", start);
        return;
    }
    // Once the cell has ended, ticks stop here, so the reminder removal and the start text are not
    // repeated.
    if (actEnd()) {
        return;
    }
    // The sale has started: the cell looks ended, once, and keeps its green time text.
    Color color = gTimeLabel()->textColor();
    applyEndedLook();
    gTimeLabel()->setTextColor(color);
    ComingSaleClock::removeReminder(goods);
    gTimeLabel()->setText(MMDateManager::dateManager()->startTimeStringWithGoods(*goods));
}

void GoodsComingSaleCell::resetWithMode(int64_t cellMode, bool animated) {
    GoodsCell::resetWithMode(cellMode, animated);
    // Read after the base layout, which has to place the title first.
    double blockTop = gNameLabel()->frame().maxY() + 5;
    goods_layout::placePriceBlock(*m_priceBlock, *this, cellMode);
    double blockHeight = goodsModel() && goodsModel()->hasPriceRate ? 55 : 25;
    placeShipImage(cellMode, blockTop, blockHeight);

    double anchor = blockTop + blockHeight;
    double timeHeight = gTimeLabel()->frame().height();
    // In mode 1 a short text column is lined up with the picture's foot. With a picture 100 high,
    // a time label 20 high and an anchor of 70, 90 is below 110, so the anchor becomes 84 and
    // placeButtons puts the label at 92.
    if (cellMode == 1 && anchor + timeHeight < gImageView()->frame().height() + 10) {
        anchor = gImageView()->frame().height() + 10 - (timeHeight + 6);
    } else if (cellMode == 2) {
        // Leaves the row where placeShipImage puts the mark in mode 2, whether or not the goods
        // ship free.
        anchor += 20;
    }
    placeButtons(cellMode, anchor);
    // Needs the time label's new frame, so it follows placeButtons.
    goods_layout::placeTagRow(*this, gTimeLabel()->frame().maxY() + 6, cellMode);
    contentView()->bringSubviewToFront(gRightBtn());
}

void GoodsComingSaleCell::placeShipImage(int64_t cellMode, double blockTop, double blockHeight) {
    if (!m_shipImage) {
        return;
    }
    if (cellMode == 2) {
        moveTo(*m_shipImage, {textLeft(), blockTop + blockHeight + 3});
    } else {
        moveTo(*m_shipImage, {textLeft() + m_priceBlock->shipX() + 10, blockTop});
    }
}

// The anchor is the bottom of the price block as adjusted by resetWithMode. Mode 1 stacks the
// watch button and the clock in one right-hand column; the other modes set them side by side, the
// clock 30 or 50 further left.
void GoodsComingSaleCell::placeButtons(int64_t cellMode, double anchor) {
    double width = bounds().width();
    double blockTop = m_priceBlock->frame().y();
    double right = width - ComingSaleClock::Side;
    Point button;
    Point clock;
    double overlayAnchor = 0;
    double timeTop = anchor + 8;
    if (cellMode == 1) {
        button = {right, blockTop - 5};
        clock = {right, anchor + 5};
        overlayAnchor = blockTop - 3;
    } else if (cellMode == 2) {
        button = {right, anchor - 20};
        clock = {right - 30, anchor - 20};
        overlayAnchor = anchor - 18;
    } else {
        button = {right, anchor - 4};
        clock = {right - 50, anchor - 4};
        overlayAnchor = anchor - 13;
        timeTop = anchor;
    }
    gRightBtn()->setFrame({button, {ComingSaleClock::Side, ComingSaleClock::Side}});
    timeBtn()->setFrame({clock, {ComingSaleClock::Side, ComingSaleClock::Side}});
    gTimeLabel()->setFrame({textLeft(), timeTop, TimeLabelWidth, gTimeLabel()->frame().height()});
    // Starts 5 beyond the cell's right edge, so each layout puts this view back outside the cell's
    // bounds.
    collectView()->setFrame({width + 5, overlayAnchor - 30, CollectGoodsView::Width, CollectGoodsView::Height});
}

void GoodsComingSaleCell::mmAlertView(MMCustomAlertView& alert, int64_t buttonIndex) {
    // The clock is asked first and false means the alert is not its own. Passing its alerts on as
    // well would make a reminder answer toggle the watch.
    if (!m_clock.answer(alert)) {
        GoodsCell::mmAlertView(alert, buttonIndex);
    }
}
