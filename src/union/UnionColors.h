#pragma once
// The colours the union screens share.

#include "kit/ui/Color.h"

namespace union_colors {

// The brand red of the join button and the "独家" badge.
inline kit::ui::Color brandRed() {
    return kit::ui::Color::fromRGB(228, 44, 49);
}

} // namespace union_colors
