#pragma once
// What hides part of a window: the pixels views paint over it that are opaque enough to hide what
// lies under them. The text check (TextCuts) and the control check (ControlsSeen) ask through this.

#include "kit/ui/Geometry.h"

#include <cairo.h>

#include <vector>

namespace kit::ui {
class View;
class Window;
} // namespace kit::ui

namespace covering {

// A pixel at least this opaque hides what lies under it: black glyphs on white under a white layer
// this opaque stand out less than 3:1 (the night cover, at one half, dims without hiding).
inline constexpr double CoveringAlpha = 0.6;

// Which pixels of an area of the window (window points, drawn at scale 2) the views added hide.
class HiddenPixels {
public:
    explicit HiddenPixels(const kit::ui::Rect& area);

    // Adds what `view` paints itself (its background, its drawing, its border) within `clip` (where
    // the views that clip it let it show, window points) at `alpha` (its own and that of every view
    // above it): whether that hides any pixel of the area.
    bool add(kit::ui::View& view, const kit::ui::Rect& clip, double alpha);
    // Adds everything the window paints over `under`: what is drawn after its own layers.
    void addWhatLiesOver(kit::ui::Window& window, const kit::ui::View& under);

    bool isEmpty() const { return m_hidden.empty(); }
    bool hidesAll() const;
    // The share of the area's pixels hidden, 0 to 1.
    double hiddenShare() const;

private:
    static constexpr double Scale = 2;
    // Marks the pixels of `surface` (the area's size) opaque enough to hide: whether there were any.
    bool take(cairo_surface_t* surface);

    kit::ui::Rect m_area;
    int m_width;
    int m_height;
    std::vector<bool> m_hidden;
};

} // namespace covering
