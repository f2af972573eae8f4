/*
 * Places the rows under a goods cell's title from frames the cell already has, so the title,
 * picture and time label need their frames first.
 */
#include "GoodsTemplateLayout.h"

#include "GoodsCell.h"
#include "GoodsPriceBlock.h"
#include "TagSetView.h"

#include "store/GoodsModel.h"

#include <algorithm>

namespace goods_layout {

void moveTo(kit::ui::View& view, kit::ui::Point origin) {
    kit::ui::Rect frame = view.frame();
    view.setFrame({origin, frame.size});
}

double placePriceBlock(GoodsPriceBlock& block, const GoodsCell& cell, int64_t cellMode) {
    double top = cell.gNameLabel()->frame().maxY() + 5;
    double width = cellMode == 2 ? cell.textWidth() - 10.5 : cell.textWidth();
    block.setCellStyle(cellMode);
    block.setFrame({cell.textLeft(), top, width, block.frame().height()});
    block.reset();
    const auto& goods = cell.goodsModel();
    return top + (goods && goods->hasPriceRate ? 50 : 20);
}

double timeRowAnchor(const GoodsCell& cell, double anchor, int64_t cellMode) {
    if (cellMode != 1) {
        return anchor;
    }
    double timeRow = cell.gTimeLabel()->frame().height() + 6;
    double pictureEnd = cell.gImageView()->frame().height() + 10;
    // A time label 14 high needs 20; with a picture 80 high and anchor 60, 80 falls short of 90,
    // so the anchor becomes 70.
    return anchor + timeRow < pictureEnd ? pictureEnd - timeRow : anchor;
}

void placeTagRow(const GoodsCell& cell, double anchor, int64_t cellMode) {
    auto& tags = *cell.tagSetView();
    // The width comes first, because the move below reads the row's frame back and keeps the size
    // found there.
    tags.setWidth(cell.bounds().width(), cellMode);
    if (cellMode == 1) {
        anchor = std::max(anchor, cell.gImageView()->frame().maxY() + 5);
    }
    moveTo(tags, {tags.frame().x(), anchor - 5});
}

} // namespace goods_layout
