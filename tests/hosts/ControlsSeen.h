#pragma once
// Whether a person sees the controls on a window: each picture and title a shown control holds (its
// image views that show a picture of the app's own, its labels, a text it draws itself) against what
// lies behind it, measured on the window's own picture (testing_support::standingOut) against the
// floor testing_support::SeenContrast. What a person does not look at is left out: a control that is
// off (dimmed on purpose, as WCAG leaves inactive controls out), one a cover in front of it takes the
// touches from, a part that does not show whole or that a view laid over it hides. A see-through
// layer laid over a part and its ground alike (the night cover) dims both, and the parts are measured
// without it. The title colours the app's design sets below the floor on their grounds are named in
// the check with where they are, and taken as they are. The walks' control check reads every screen
// through this.

#include "kit/ui/Color.h"
#include "kit/ui/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kit::ui {
class Window;
}

namespace controls_seen {

struct ControlPart {
    // "the title \"筛选\"", "the picture cell_style_big.png" (a picture of the app's bundle, by name)
    // or "a picture" (one drawn by the app's code).
    std::string what;
    // The bundle picture's name; empty for a title or another picture.
    std::string picture;
    // A title's text and colour.
    std::string title;
    kit::ui::Color titleColour;
    // The class of the control, and of the views that hold it, nearest first.
    std::string control;
    std::vector<std::string> holders;
    // The colour most of its area shows without it (0xRRGGBB).
    std::uint32_t ground = 0;
    // Where it shows on the window, and how far it stands out there.
    kit::ui::Rect area;
    double contrast = 1;

    // One line: what, which control and holders, where, the contrast measured.
    std::string describe() const;
};

// Every picture and title of a shown control that stands out less than the floor, but the titles
// designed so.
std::vector<ControlPart> unseenParts(kit::ui::Window& window);

} // namespace controls_seen
