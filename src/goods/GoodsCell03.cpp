/*
 * Fills and lays out the default cell by running the base class first and then adding its own
 * price-curve block. A fill hands the goods to that block and lays everything out again, as the
 * block's content is new by then. The layout runs downwards: the block's bottom gives the time
 * row's anchor, and the tag row reads the time label's final frame.
 */
#include "GoodsCell03.h"

#include "GoodsCellHeight.h"
#include "GoodsTemplateLayout.h"
#include "TagSetView.h"

#include "store/GoodsModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/Utils.h"

#include "kit/base/AppContext.h"

#include <algorithm>

using namespace kit::ui;
using goods_layout::moveTo;

GoodsCell03::GoodsCell03() {
    m_priceView = GoodsPricecurve03::make({0, 0, 0, GoodsPricecurve03::Height});
    contentView()->addSubview(m_priceView);
}

double GoodsCell03::heightForRowWithGoods(const GoodsModel& goods, int64_t cellMode) {
    return GoodsCellHeight::heightForRow(GoodsCellHeight::Template::Cell03, &goods, cellMode,
                                         kit::AppContext::current().now());
}

void GoodsCell03::setGoods(std::shared_ptr<GoodsModel> goods, int64_t cellMode) {
    tagSetView()->setShoWeak(true);
    GoodsCell::setGoods(std::move(goods), cellMode);
    if (!goodsModel()) {
        return;
    }
    // A best seller is shown from its adjusted copy, without price range or market price, so the
    // block matches the row height that lists work out from the same copy.
    m_priceView->setGoods(shownGoods());
    resetWithMode(cellMode, true);
    dingImage()->setImage(goodsModel()->collection_status != 0 ? bundlePicture("show_ding.png") : nullptr);
    initColorWithStatus(Utils::getNightModeStatus());
    // Set after the colour step, so this grey holds by day and by night.
    gTimeLabel()->setTextColor(Color::fromRGB(123, 123, 123));
    gTimeLabel()->setBackgroundColor(Color::clear());
    gTimeLabel()->setTextAlignment(TextAlignment::Left);
}

void GoodsCell03::resetWithMode(int64_t cellMode, bool animated) {
    GoodsCell::resetWithMode(cellMode, animated);
    double blockBottom = goods_layout::placePriceBlock(*m_priceView, *this, cellMode);
    double anchor = goods_layout::timeRowAnchor(*this, blockBottom, cellMode);
    // In two columns the sales count has a row of its own directly under the price block, so from
    // 100 sold the time row moves down: an anchor of 80 puts the time label at 106 instead of 86.
    if (cellMode == 2 && goodsModel() && goodsModel()->saleCount >= 100) {
        anchor += 20;
    }
    placeSalesLabel(cellMode, blockBottom, anchor);
    moveTo(*gTimeLabel(), {textLeft(), anchor + 6});
    placeTagRow(cellMode);
    placeCornerButtons();
    contentView()->bringSubviewToFront(gRightBtn());
}

void GoodsCell03::placeSalesLabel(int64_t cellMode, double blockBottom, double anchor) {
    auto& sales = *saleCntLabel();
    double x = textLeft();
    double height = sales.frame().height();
    if (cellMode == 2) {
        sales.setTextAlignment(TextAlignment::Left);
        sales.setFrame({x, blockBottom, SalesLabelWidth, height});
        return;
    }
    double afterTime = gTimeLabel()->isHidden() ? x : x + gTimeLabel()->frame().width() + 5;
    if (cellMode != 1) {
        sales.setTextAlignment(TextAlignment::Left);
        sales.setFrame({afterTime, anchor + 8, SalesLabelWidth, height});
        return;
    }
    // Right-aligned 40 from the cell's edge; on a narrow cell it would start inside the time
    // text, so it starts after it and its text shrinks into what is left.
    sales.setTextAlignment(TextAlignment::Right);
    double right = bounds().width() - 40;
    // In a cell 320 wide the right edge is 280 and the label starts at 215. If the time text
    // pushes the start to 235, 45 of the 65 remain; past 280 the width stops at 0 rather than
    // going negative.
    double salesX = std::max(right - SalesLabelWidth, afterTime);
    sales.setFrame({salesX, anchor + 8, std::max(0.0, right - salesX), height});
}

// A hidden time label keeps its frame, so the row then starts at that label's top instead of its
// bottom. In the small style it must also clear the picture: with the picture ending at 90 and the
// time at 86, the tags start at 90.
void GoodsCell03::placeTagRow(int64_t cellMode) {
    Rect time = gTimeLabel()->frame();
    double top = gTimeLabel()->isHidden() ? time.y() : time.maxY();
    if (cellMode == 1) {
        double picture = gImageView()->frame().maxY();
        bool noTimeRow = gTimeLabel()->isHidden() && saleCntLabel()->isHidden();
        top = std::max(picture, noTimeRow ? time.y() : time.maxY());
    }
    auto& tags = *tagSetView();
    tags.setWidth(bounds().width() - gRightBtn()->frame().width(), cellMode);
    moveTo(tags, {tags.frame().x(), top});
}

void GoodsCell03::placeCornerButtons() {
    Size cell = bounds().size;
    Rect button = gRightBtn()->frame();
    moveTo(*gRightBtn(), {cell.width - button.width(), cell.height - button.height() - 2});
    // Read again after the move, because the watched mark takes its place from the button's new
    // position.
    button = gRightBtn()->frame();
    dingImage()->setFrame({button.x() - 13, button.y(), button.width(), button.height()});
}
