#pragma once
// Small steps the goods cell templates share when they place their price rows and the rows under
// them: moving a part keeping its size, where the time row goes in the small style, and how far
// their texts shrink to fit.

#include "kit/ui/Geometry.h"

#include <cstdint>

namespace kit::ui {
class View;
}
class GoodsCell;
class GoodsPriceBlock;

namespace goods_layout {

// The least a text of the cells that shrinks to fit its width is scaled to: it stays readable.
constexpr double ShrinkLimit = 0.5;

void moveTo(kit::ui::View& view, kit::ui::Point origin);
// The price block under the title, across the text column (10.5 narrower in two columns), laid
// out for the style. Returns where the rows under it start: 50 under its top with a price range,
// 20 without.
double placePriceBlock(GoodsPriceBlock& block, const GoodsCell& cell, int64_t cellMode);
// The row anchor (the time row goes 6 under it): in the small style never so high that the
// time row would end above the picture's bottom.
double timeRowAnchor(const GoodsCell& cell, double anchor, int64_t cellMode);
// The tag row laid out across the cell, its top 5 above `anchor` (in the small style never
// higher than the picture's bottom).
void placeTagRow(const GoodsCell& cell, double anchor, int64_t cellMode);

} // namespace goods_layout
