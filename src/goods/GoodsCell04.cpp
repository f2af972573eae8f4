/*
 * Lays out the cell with the tagged price block and a free-shipping mark owned by the cell itself.
 * The base class fills and places the shared parts first; the price block's bottom then decides
 * where the mark, sales count, time row and tags go. The time label is placed before the tag row,
 * which starts 6 below it.
 */
#include "GoodsCell04.h"

#include "GoodsCellHeight.h"
#include "GoodsTemplateLayout.h"

#include "store/GoodsModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"

using namespace kit::ui;
using goods_layout::moveTo;

GoodsCell04::GoodsCell04() {
    m_priceView = GoodsPriceView::make({0, 0, 0, 50});
    // The cell places its own free-shipping mark; the block's would stand beside or under it.
    m_priceView->setShowsShipMark(false);
    contentView()->addSubview(m_priceView);
    m_shipImage = std::make_shared<ImageView>(bundlePicture("freeShip_red.png"));
    m_shipImage->setBackgroundColor(Color::clear());
    contentView()->addSubview(m_shipImage);
}

// Static, so it is not dispatched by cell type: a list has to ask the same class that it fills, or
// the row gets another template's height.
double GoodsCell04::heightForRowWithGoods(const GoodsModel& goods, int64_t cellMode) {
    return GoodsCellHeight::heightForRow(GoodsCellHeight::Template::Cell04, &goods, cellMode,
                                         kit::AppContext::current().now());
}

void GoodsCell04::setGoods(std::shared_ptr<GoodsModel> goods, int64_t cellMode) {
    GoodsCell::setGoods(std::move(goods), cellMode);
    if (!goodsModel()) {
        return;
    }
    m_priceView->setGoods(goodsModel());
    // The block has its goods only now, and the mark's place depends on the block, so the layout
    // has to run after the block is filled.
    resetWithMode(cellMode, true);
    initColorWithStatus(Utils::getNightModeStatus());
}

void GoodsCell04::resetWithMode(int64_t cellMode, bool animated) {
    GoodsCell::resetWithMode(cellMode, animated);
    double x = textLeft();
    double blockBottom = goods_layout::placePriceBlock(*m_priceView, *this, cellMode);
    const GoodsModel* goods = goodsModel().get();
    bool freeShip = goods && goods->is_freeShip;
    m_shipImage->setHidden(!freeShip);
    if (freeShip) {
        double top = m_priceView->frame().y();
        // Two columns leave no room beside the price, so the mark goes 3 under the block.
        // Otherwise it shares the block's top: with text at 100 and shipX at 80 it starts at 190.
        Point origin = cellMode == 2 ? Point{x, blockBottom + 3} : Point{x + m_priceView->shipX() + 10, top};
        moveTo(*m_shipImage, origin);
    }

    double anchor = goods_layout::timeRowAnchor(*this, blockBottom, cellMode);
    double timeAnchor = anchor;
    if (cellMode == 2) {
        // The sales count shares the mark's row: a mark from 8 to 48 puts it at 58, and without a
        // mark it starts at the text's left edge.
        double salesX = freeShip ? m_shipImage->frame().maxX() + 10 : x;
        moveTo(*saleCntLabel(), {salesX, blockBottom + 3});
        // The sales row shows from 100 sold, so the time row makes room from the same count.
        if (freeShip || (goods && goods->saleCount >= 100)) {
            timeAnchor += 20;
        }
    } else {
        moveTo(*saleCntLabel(), {x + gTimeLabel()->frame().width() + 5, anchor + 6});
    }
    moveTo(*gTimeLabel(), {x, timeAnchor + 6});
    moveTo(*gRightBtn(), {gRightBtn()->frame().x(), timeAnchor - 2});

    goods_layout::placeTagRow(*this, gTimeLabel()->frame().maxY() + 6, cellMode);
    contentView()->bringSubviewToFront(gRightBtn());
}

void GoodsCell04::initColorWithStatus(bool night) {
    GoodsCell::initColorWithStatus(night);
    if (m_shipImage) {
        // Each fill runs the colour step too, so a reused cell takes the mark that suits the
        // current mode.
        m_shipImage->setImage(bundlePicture(night ? "freeShip_night.png" : "freeShip_red.png"));
    }
}
