#pragma once
// What a person sees cut of the texts on a window: every text a shown view draws (not hidden, not
// transparent, on the window) whose glyphs reach past the window's edge or the bounds of a view that
// clips them, the view itself included. A text a list or other scroll view holds, cut by that
// scroll view's own edge, is a row scrolled part way out and not cut; so is a text no part of which
// shows. The walks' text check reads every screen through this.

#include "kit/ui/Geometry.h"

#include <string>
#include <vector>

namespace kit::ui {
class Window;
}

namespace text_cuts {

struct CutText {
    std::string text;
    // The class of the view that draws the text, and of the views that hold it, nearest first.
    std::string drawnBy;
    std::vector<std::string> holders;
    // The class of the view whose bounds cut it, or "the window".
    std::string cutBy;
    // The box of the text's glyphs on the window (the part its lists leave in their bounds), and the
    // bounds that cut it there.
    kit::ui::Rect ink;
    kit::ui::Rect cutAt;

    // One line: the text, who draws it, what cuts it and how far it reaches past which edges.
    std::string describe() const;
};

// Glyphs that reach less than this past an edge are not cut to the eye: one pixel of the picture.
inline constexpr double CutTolerance = 0.5;

std::vector<CutText> cutTexts(kit::ui::Window& window);

} // namespace text_cuts
