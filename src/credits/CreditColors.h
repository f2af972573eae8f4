#pragma once
// The colours the credit pages, their rows and the gift pages share, day and night.

#include "kit/ui/Color.h"

namespace credit_colors {

inline kit::ui::Color brandRed() {
    return kit::ui::Color::fromRGB(228, 44, 49);
}
inline kit::ui::Color dayPageGrey() {
    return kit::ui::Color::fromRGB(239, 239, 244);
}
inline kit::ui::Color nightPage() {
    return kit::ui::Color::fromRGB(32, 32, 32);
}
inline kit::ui::Color nightPanel() {
    return kit::ui::Color::fromRGB(36, 36, 36);
}
inline kit::ui::Color nightText() {
    return kit::ui::Color::fromRGB(128, 128, 128);
}
inline kit::ui::Color nightLine() {
    return kit::ui::Color::fromRGB(92, 92, 92);
}
// The sign-in pages' plain text and the orange of a streak.
inline kit::ui::Color plainText() {
    return kit::ui::Color::fromRGB(83, 83, 83);
}
inline kit::ui::Color streakOrange() {
    return kit::ui::Color::fromRGB(255, 168, 26);
}
// Gift texts, the overlays' lines and a gift with none left.
inline kit::ui::Color mutedGrey() {
    return kit::ui::Color::fromRGB(123, 123, 123);
}

} // namespace credit_colors
