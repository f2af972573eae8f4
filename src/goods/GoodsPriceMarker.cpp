/*
 * Works out from the prices alone where the marker stands and which side the leader leaves from.
 */
#include "GoodsPriceMarker.h"

#include "store/GoodsModel.h"

#include <algorithm>
#include <cmath>

kit::ui::Rect GoodsPriceMarker::frame(const GoodsModel& goods, const kit::ui::Rect& line) {
    double span = goods.radar_mprice - goods.radar_lprice;
    double share = 1;
    if (span > 0) {
        share = (goods.price - goods.radar_lprice) / span;
        share = std::isfinite(share) ? std::clamp(share, 0.0, 1.0) : 1;
    }
    double width = line.width();
    double x = share * width;
    if (x + Width > width) {
        x -= Width;
    }
    return {line.x() + x, line.y() - Height, Width, Height};
}

bool GoodsPriceMarker::leaderFromRight(const GoodsModel& goods) {
    return !(goods.price < (goods.radar_lprice + goods.radar_mprice) / 2);
}
