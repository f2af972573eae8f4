#include "kit/ui/DrawnTexts.h"

#include "kit/ui/Canvas.h"
#include "kit/ui/View.h"

namespace kit::ui {

std::vector<DrawnText> textsDrawnBy(View& view) {
    std::vector<DrawnText> texts;
    // The drawing itself goes nowhere: one pixel is enough to draw on.
    Canvas canvas(Size{1, 1}, 1);
    canvas.setTextObserver([&](const std::string& text, Rect ink) { texts.push_back({text, ink}); });
    view.draw(canvas, view.bounds());
    return texts;
}

} // namespace kit::ui
