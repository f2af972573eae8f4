#pragma once
// Draws a tree of views with Cairo as it shows at the run loop clock's now: backgrounds (colours
// and patterns), corner radii, clipping, borders, shadows, the views' own drawing, group alpha
// (a half-transparent view fades as one picture) and running transitions.

#include "kit/ui/Image.h"

#include <functional>

namespace kit::ui {

class Canvas;
class View;

class Renderer {
public:
    // Draws `view` with its position, transform and alpha into the canvas's current space, which
    // is its superview's coordinate space.
    static void drawView(Canvas& canvas, View& view);
    // Draws what the view shows in its own bounds coordinates (no position, transform or alpha).
    static void drawContent(Canvas& canvas, View& view);
    // Draws only what the view paints itself (its background, its drawing and its border) in its
    // bounds coordinates: none of its subviews, no shadow, no position, transform or alpha.
    static void drawOwnLayers(Canvas& canvas, View& view);
    // Draws only what lies over the views `isUnder` picks: what paints after their own layers
    // (their subviews, later siblings of them and of their superviews, a superview's border). The
    // picked views' own layers draw nothing, nor does anything painted before them.
    static void drawContentOver(Canvas& canvas, View& view, const std::function<bool(const View&)>& isUnder);
    // The view's content as an image of its bounds size.
    static ImagePtr snapshot(View& view, double scale = 2);
};

} // namespace kit::ui
