#pragma once
// The colours every part of the app shares.

#include "kit/ui/Color.h"

namespace app_colors {

// The brand red: prices, marked tabs and tags, and the buttons and texts that stand out.
inline kit::ui::Color brandRed() {
    return kit::ui::Color::fromRGB(228, 44, 49);
}

// The green of a countdown to a sale's start or end, and of the reminder strip's cancel title.
inline kit::ui::Color countdownGreen() {
    return kit::ui::Color::fromRGB(46, 188, 50);
}

} // namespace app_colors
