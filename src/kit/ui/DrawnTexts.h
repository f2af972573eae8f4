#pragma once
// Where the texts a view draws lie: learnt by drawing the view as the renderer does, so each is
// where a person sees it (shrunk to fit, truncated and aligned as drawn, a label's line centred in
// its height, a text a view draws by hand). Checks of what a screen shows read them.

#include "kit/ui/Geometry.h"

#include <string>
#include <vector>

namespace kit::ui {

class View;

struct DrawnText {
    std::string text;
    // The box the text's glyphs fill, in the view's bounds coordinates.
    Rect ink;
};

// The texts `view` draws itself (its subviews draw their own), in drawing order.
std::vector<DrawnText> textsDrawnBy(View& view);

} // namespace kit::ui
