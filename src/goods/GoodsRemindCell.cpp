/*
 * Adds a price block and a reminder strip to the goods-cell base and takes out the base parts it
 * does not show. setGoods fills the base first, then the strip and the price block, and then lays
 * everything out. resetWithMode works downwards: the price block hangs from the title, the strip
 * from the price block and the right button from the strip, so its steps must keep that order.
 */
#include "GoodsRemindCell.h"

#include "CollectGoodsView.h"
#include "GoodsTemplateLayout.h"
#include "TagSetView.h"

#include "app/AppScreen.h"
#include "store/GoodsModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/Utils.h"

#include "kit/ui/Screen.h"

#include <algorithm>

using namespace kit::ui;
using goods_layout::moveTo;

double GoodsRemindCell::textColumnLeft(double screenWidth) {
    // Only the exact widths 414 and 375 have their own column; any other width gets 132.
    return screenWidth == 414 ? 158.46153846153845 : screenWidth == 375 ? 160 : 132;
}

GoodsRemindCell::GoodsRemindCell() {
    double left = textColumnLeft(app_screen::width());
    saleCntLabel()->removeFromSuperview();
    m_priceView = GoodsPricecurve03::make({left, 0, 0, GoodsPricecurve03::Height});
    contentView()->addSubview(m_priceView);
    m_timeSet = RemindTimeSet::initWithPoint({left, 0});
    contentView()->addSubview(m_timeSet);
    gTimeLabel()->removeFromSuperview();
    tagSetView()->removeFromSuperview();
}

void GoodsRemindCell::setGoods(std::shared_ptr<GoodsModel> goods, int64_t cellMode) {
    if (!m_timeSet->hasDelegate()) {
        // A cell is owned only once it is made, so the strip learns its owner at the first fill.
        m_timeSet->setDelegate(sharedSelf<GoodsRemindCell>());
    }
    GoodsCell::setGoods(std::move(goods), cellMode);
    // The calls below dereference the item, so a cell without one stops after the base's fill.
    if (!goodsModel()) {
        return;
    }
    m_timeSet->setGoods(goodsModel());
    m_priceView->setGoods(goodsModel());
    resetWithMode(cellMode, true);
    dingImage()->setImage(goodsModel()->collection_status != 0 ? bundlePicture("show_ding.png") : nullptr);
    initColorWithStatus(Utils::getNightModeStatus());
}

void GoodsRemindCell::resetWithMode(int64_t cellMode, bool animated) {
    GoodsCell::resetWithMode(cellMode, animated);
    Size cell = bounds().size;
    // The range needs 30 more: a price block at y 60 puts the strip at 60 + 55 + 5 = 120 with a
    // range and at 90 without.
    double below = goodsModel() && goodsModel()->hasPriceRate ? 55 : 25;
    double width = cellMode == 2 ? textWidth() - 10.5 : textWidth();
    m_priceView->setFrame({textLeft(), gNameLabel()->frame().maxY() + 5, width, m_priceView->frame().height()});
    m_priceView->setCellStyle(cellMode);
    // reset() reads the block's width and style, so both are set before it.
    m_priceView->reset();
    moveTo(*m_timeSet, {m_timeSet->frame().x(), m_priceView->frame().y() + below + 5});
    Rect button = gRightBtn()->frame();
    moveTo(*gRightBtn(), {button.x(), m_timeSet->frame().maxY() - 15});
    button = gRightBtn()->frame();
    dingImage()->setFrame(
        {cell.width - button.width() - 17, cell.height - button.height(), button.width(), button.height()});
    Rect overlay = collectView()->frame();
    // Parks the overlay 5 beyond the screen's right edge, out of sight after each layout.
    collectView()->setFrame({app_screen::width() + 5, overlay.y(), CollectGoodsView::Width, CollectGoodsView::Height});
    contentView()->bringSubviewToFront(gRightBtn());
}

void GoodsRemindCell::setCountDown() {
    if (m_timeSet) {
        m_timeSet->countDown();
    }
}

double GoodsRemindCell::heightForRowWithGoods(const GoodsModel& goods, int64_t) {
    double screenWidth = app_screen::width();
    double picture = screenWidth == 414 ? 158.46153846153845 : screenWidth == 375 ? 160 : 130;
    double title = Utils::sizeWithString("    " + goods.title, {screenWidth - 142, 60}, Font::system(15)).height;
    double column = title + 45 + (goods.hasPriceRate ? 55 : 20);
    // On a screen 320 wide, a title 36 high with a range gives 36 + 45 + 55 = 136, more than the
    // picture's 130, so the row is 148; without a range the column is 101 and the row 142.
    return std::max(picture, column) + 12;
}
