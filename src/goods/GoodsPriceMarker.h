#pragma once
// The marker of the price blocks that stands on the two-month price range line where the current
// price lies between the lowest and the highest, and which end of the price text the dashed
// leader to it starts from.

#include "kit/ui/Geometry.h"

class GoodsModel;

class GoodsPriceMarker {
public:
    static constexpr double Width = 6;
    static constexpr double Height = 7;

    // Standing on `line`, inside its right end. A price outside the range stays at the nearer end;
    // a range whose lowest and highest prices are equal puts the marker at the right end.
    static kit::ui::Rect frame(const GoodsModel& goods, const kit::ui::Rect& line);
    // The price is at or above the middle of the range: the leader starts at the text's right.
    static bool leaderFromRight(const GoodsModel& goods);
};
