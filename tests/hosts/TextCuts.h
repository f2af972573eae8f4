#pragma once
// What a person sees cut of the texts on a window: every text a shown view draws (not hidden, not
// transparent, on the window) whose glyphs reach past the window's edge or the bounds of a view that
// clips them, the view itself included, or that another view covers in part. A text a list or other
// scroll view holds, cut by that scroll view's own edge, is a row scrolled part way out and not cut;
// so is a text no part of which shows. The walks' text check reads every screen through this.
//
// A view covers a text where it paints over the text's glyph box: a view drawn after it (inside it,
// a later sibling, or a later branch of a view above it) whose own pixels (its background colour,
// the opaque part of its picture, a label's glyphs, whatever it draws) hide what lies under them
// there. Transparent containers draw nothing, and a see-through layer such as the night cover hides
// nothing. A button lays its picture beside its title, so its picture covers the title wherever they
// meet, whichever of the two paints first. What waits under a layer that takes the screen (an
// alert's, a panel's) is not read then, and the focused field's own input views lie at the
// keyboard's place over the screen as the keyboard does: neither covers.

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
    // The class of the view whose bounds cut it, or "the window", or that covers it, and the classes
    // of the views that hold that one, nearest first.
    std::string cutBy;
    std::vector<std::string> cutByHolders;
    bool covered = false;
    // What the covering view shows: its picture's name in the app's bundle, or its text.
    std::string coverShows;
    // The box of the text's glyphs on the window (the part its lists leave in their bounds), and the
    // bounds that cut it there, or the part of the box the covering view hides.
    kit::ui::Rect ink;
    kit::ui::Rect cutAt;

    // One line: the text, who draws it, what cuts it and how far it reaches past which edges, or
    // where it is covered.
    std::string describe() const;
};

// Glyphs that reach less than this past an edge are not cut to the eye: one pixel of the picture.
inline constexpr double CutTolerance = 0.5;

std::vector<CutText> cutTexts(kit::ui::Window& window);

} // namespace text_cuts
