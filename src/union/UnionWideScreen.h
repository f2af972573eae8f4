#pragma once
// The wide phone, an application frame 414 points across, on which the union screens lay out
// larger than on the narrower ones.

#include "kit/ui/Screen.h"

namespace union_wide {

constexpr double ScreenWidth = 414;
// A seller's profile, as a row of the seller list and on its own page: the wide screen's sizes are
// the narrow ones' design values divided by this.
constexpr double ProfileScale = 1.3;

inline bool isWideScreen() {
    return kit::ui::Screen::current().applicationFrame().width() == ScreenWidth;
}

} // namespace union_wide
