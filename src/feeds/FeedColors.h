#pragma once
// The colours the goods feeds share: the brand red of their title bars and of the chosen sort.

#include "kit/ui/Color.h"

namespace feed_colors {

inline kit::ui::Color brandRed() {
    return kit::ui::Color::fromRGB(228, 44, 49);
}

} // namespace feed_colors
