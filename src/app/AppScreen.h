#pragma once
// The width the screens lay themselves out to, and the one wide phone whose layouts are roomier.

#include "kit/ui/Screen.h"

namespace app_screen {

// The widest phone's application frame, in points.
constexpr double WideWidth = 414;

// The application frame's width.
inline double width() {
    return kit::ui::Screen::current().applicationFrame().width();
}

inline bool isWide() {
    return width() == WideWidth;
}

} // namespace app_screen
