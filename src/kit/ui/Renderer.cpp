/*
 * Walks a view tree and paints it with Cairo, back to front. For each view, drawView sets up
 * position, transform and group alpha and paints the shadow; drawContentAt then mixes in a running
 * transition, and drawLayers paints background, own drawing, subviews and border, coming back to
 * drawView for each subview. One shared pointer, s_over, narrows a walk to what lies over chosen
 * views; it is set only while drawContentOver runs. Cairo state is saved and restored around each
 * stage, so transforms and clips do not leak to siblings.
 */
#include "kit/ui/Renderer.h"

#include "kit/ui/Animation.h"
#include "kit/ui/Canvas.h"
#include "kit/ui/View.h"
#include "kit/ui/detail/ViewInternals.h"

#include <algorithm>
#include <utility>

namespace kit::ui {

namespace {

// While a picture of what lies over some views is drawn: the views under it, and whether paint
// order has reached one of them, so that what paints from then on lies over it.
struct OverFilter {
    // Borrowed from the caller of drawContentOver, so a filter must not outlive that call.
    const std::function<bool(const View&)>& isUnder;
    bool passed = false;
};
// Null means ordinary drawing, where everything paints.
OverFilter* s_over = nullptr;

// Whether the view's own layers (shadow, background, drawing, border) go into the picture drawn now.
bool paintsOwn(const View& view) {
    // Once passed is set it stays set for the rest of the walk, so the answer for one view can
    // change while its subviews are drawn.
    return !s_over || (s_over->passed && !s_over->isUnder(view));
}

void roundedPath(cairo_t* cr, const Rect& r, double radius, unsigned corners) {
    // The radius is held to half the shorter side, so that opposite arcs cannot overlap: a 100 by
    // 20 box with radius 30 gets 10.
    radius = std::max(0.0, std::min(radius, std::min(r.width(), r.height()) / 2));
    if (radius <= 0) {
        cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
        return;
    }
    auto rad = [&](unsigned corner) {
        return (corners & corner) ? radius : 0.0;
    };
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    constexpr double Pi = 3.14159265358979323846;
    cairo_new_sub_path(cr);
    double tl = rad(Corner::TopLeft), tr = rad(Corner::TopRight), br = rad(Corner::BottomRight),
           bl = rad(Corner::BottomLeft);
    cairo_move_to(cr, x0 + tl, y0);
    cairo_line_to(cr, x1 - tr, y0);
    if (tr > 0) {
        // Cairo's y axis points down, so growing angles run clockwise: -Pi/2 is the top of the
        // circle and 0 its right side. The path goes clockwise from the top left, and a corner
        // that is not rounded becomes a plain point.
        cairo_arc(cr, x1 - tr, y0 + tr, tr, -Pi / 2, 0);
    }
    cairo_line_to(cr, x1, y1 - br);
    if (br > 0) {
        cairo_arc(cr, x1 - br, y1 - br, br, 0, Pi / 2);
    }
    cairo_line_to(cr, x0 + bl, y1);
    if (bl > 0) {
        cairo_arc(cr, x0 + bl, y1 - bl, bl, Pi / 2, Pi);
    }
    cairo_line_to(cr, x0, y0 + tl);
    if (tl > 0) {
        cairo_arc(cr, x0 + tl, y0 + tl, tl, Pi, 3 * Pi / 2);
    }
    cairo_close_path(cr);
}

void setColor(cairo_t* cr, const Color& c) {
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
}

void paintImage(cairo_t* cr, const Image& image, Point at, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, at.x, at.y);
    // Brings pixels back to points: an image 200 pixels wide at scale 2 covers 100. The source has
    // to be set after this, as Cairo fixes its placement by the transform in force at that moment.
    cairo_scale(cr, 1 / image.scale(), 1 / image.scale());
    cairo_set_source_surface(cr, image.surface(), 0, 0);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

void paintPattern(cairo_t* cr, cairo_pattern_t* pattern, Point at, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, at.x, at.y);
    cairo_set_source(cr, pattern);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

void drawShadow(cairo_t* cr, const View& view, const Rect& bounds, const Color& background) {
    // The shadow follows the shape of the background, so a view with a clear background casts
    // none.
    if (view.shadowOpacity() <= 0 || view.shadowColor().isClear() || background.isClear()) {
        return;
    }
    // A soft edge made of a few widening translucent shapes.
    constexpr int Steps = 4;
    double blur = view.shadowRadius();
    Rect base = bounds.offsetBy(view.shadowOffset().width, view.shadowOffset().height);
    Color c = view.shadowColor();
    // From the widest shape to the narrowest. With a radius of 4 they reach 2, 1.5, 1 and 0.5
    // points beyond the base on each side. Where all four overlap the shadow is darkest: opacity
    // 0.4 with an opaque colour gives 0.1 each, together 1 - 0.9^4, about 0.34.
    for (int i = Steps; i >= 1; --i) {
        double grow = blur * double(i) / Steps;
        roundedPath(cr, base.insetBy(-grow / 2, -grow / 2), view.cornerRadius() + grow / 2, view.roundedCorners());
        cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * view.shadowOpacity() / Steps);
        cairo_fill(cr);
    }
}

void drawBackground(Canvas& canvas, const View& view, const Rect& bounds, const Color& background) {
    if (background.isClear()) {
        return;
    }
    cairo_t* cr = canvas.context();
    cairo_save(cr);
    roundedPath(cr, bounds, view.cornerRadius(), view.roundedCorners());
    if (background.pattern) {
        cairo_clip(cr);
        cairo_save(cr);
        // The tiles are collected in a group first, so that the colour's alpha applies once to the
        // finished pattern.
        cairo_push_group(cr);
        canvas.drawTiledImage(*background.pattern, bounds);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, background.alpha);
        cairo_restore(cr);
    } else {
        setColor(cr, background);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void clipToBounds(cairo_t* cr, const View& view, const Rect& bounds) {
    if (view.clipsToBounds()) {
        roundedPath(cr, bounds, view.cornerRadius(), view.roundedCorners());
        cairo_clip(cr);
    }
}

void drawOwnDrawing(Canvas& canvas, View& view, const Rect& bounds) {
    cairo_t* cr = canvas.context();
    // Whatever transform, clip or colour the view's drawing sets on the shared context is undone
    // afterwards, before the subviews are drawn.
    cairo_save(cr);
    {
        Canvas own(cr, canvas.scale());
        view.draw(own, bounds);
    }
    cairo_restore(cr);
}

void drawBorder(cairo_t* cr, const View& view, const Rect& bounds) {
    if (view.borderWidth() <= 0 || view.borderColor().isClear()) {
        return;
    }
    double w = view.borderWidth();
    cairo_save(cr);
    // Cairo strokes half the width to each side of the path. For width 2 and corner radius 8 the
    // path lies 1 point inside with radius 7, so the outer edge of the border falls on the bounds.
    roundedPath(cr, bounds.insetBy(w / 2, w / 2), std::max(0.0, view.cornerRadius() - w / 2), view.roundedCorners());
    setColor(cr, view.borderColor());
    cairo_set_line_width(cr, w);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawLayers(Canvas& canvas, View& view, const Rect& bounds, const Color& background) {
    cairo_t* cr = canvas.context();
    if (paintsOwn(view)) {
        drawBackground(canvas, view, bounds, background);
    }
    // The clip holds for the view's drawing and its subviews; the restore below lifts it before
    // the border is painted.
    cairo_save(cr);
    clipToBounds(cr, view, bounds);
    if (paintsOwn(view)) {
        drawOwnDrawing(canvas, view, bounds);
        // Cleared only when the drawing really ran; a walk that skips this view leaves the mark
        // for the next one.
        view.clearNeedsDisplay();
    }
    auto subviews = view.subviews();
    for (auto& sub : subviews) {
        Renderer::drawView(canvas, *sub);
    }
    cairo_restore(cr);
    // Asked again, since a picked view among the subviews may have been reached meanwhile; this
    // view's border then lies over it although its background did not.
    if (paintsOwn(view)) {
        drawBorder(cr, view, bounds);
    }
}

void drawContentAt(Canvas& canvas, View& view, const Rect& bounds, const Color& background) {
    cairo_t* cr = canvas.context();
    const ViewAnimations* anims = view.hasRunningAnimations() ? &detail::ViewInternals::animations(view) : nullptr;
    std::optional<double> progress = anims ? anims->transitionProgress(uiNow()) : std::nullopt;
    // The picture before a transition holds everything, also what lies under: over some views only
    // the new content is drawn.
    if (!progress || !anims->transition->before || s_over) {
        drawLayers(canvas, view, bounds, background);
        return;
    }
    // The new content is recorded as one picture, so that it can be moved or faded as a whole
    // below.
    cairo_push_group(cr);
    drawLayers(canvas, view, bounds, background);
    cairo_pattern_t* after = cairo_pop_group(cr);
    const Transition& t = anims->transition->transition;
    const Image& before = *anims->transition->before;
    double k = *progress;
    // Where the new content starts, relative to its final place. For FromRight with a width of 320
    // and a progress of 0.25, the new picture stands at 320 * 0.75 = 240, and an old one that
    // moves along at -80.
    Point in;
    switch (t.subtype) {
    case TransitionSubtype::FromRight:
        in = {bounds.width(), 0};
        break;
    case TransitionSubtype::FromLeft:
        in = {-bounds.width(), 0};
        break;
    case TransitionSubtype::FromTop:
        in = {0, -bounds.height()};
        break;
    case TransitionSubtype::FromBottom:
        in = {0, bounds.height()};
        break;
    }
    Point incoming{in.x * (1 - k), in.y * (1 - k)};
    Point outgoing{-in.x * k, -in.y * k};
    cairo_save(cr);
    // Keeps the sliding pictures inside the view, so they do not paint over its neighbours.
    cairo_rectangle(cr, bounds.x(), bounds.y(), bounds.width(), bounds.height());
    cairo_clip(cr);
    switch (t.type) {
    case TransitionType::Fade:
        // The old picture is an image with its corner at zero and has to be placed at the bounds'
        // origin. The recorded group keeps its own coordinates and needs no offset.
        paintImage(cr, before, bounds.origin, 1 - k);
        paintPattern(cr, after, {}, k);
        break;
    case TransitionType::MoveIn:
        paintImage(cr, before, bounds.origin, 1);
        paintPattern(cr, after, incoming, 1);
        break;
    case TransitionType::Push:
        paintImage(cr, before, bounds.origin + outgoing, 1);
        paintPattern(cr, after, incoming, 1);
        break;
    case TransitionType::Reveal:
        // The order is turned round here: the new content lies still underneath while the old
        // picture slides off it.
        paintPattern(cr, after, {}, 1);
        paintImage(cr, before, bounds.origin + outgoing, 1);
        break;
    }
    cairo_restore(cr);
    // The pattern from cairo_pop_group belongs to the caller and must be released here.
    cairo_pattern_destroy(after);
}

} // namespace

void Renderer::drawView(Canvas& canvas, View& view) {
    if (view.isHidden()) {
        return;
    }
    // Tested before the alpha, so a fully transparent view still counts as reached, while a hidden
    // one does not. Neither has its subviews drawn.
    if (s_over && s_over->isUnder(view)) {
        s_over->passed = true;
    }
    Presentation p = view.presentation();
    if (p.alpha <= 0) {
        return;
    }
    cairo_t* cr = canvas.context();
    cairo_save(cr);
    // Moves the middle of the bounds to zero, applies the transform there, so that it turns and
    // scales about the middle, then moves it to the centre point. Bounds of 100 by 40 centred at
    // (200, 100) without a transform put their corner at (150, 80).
    AffineTransform t =
        AffineTransform::translation(-(p.bounds.x() + p.bounds.width() / 2), -(p.bounds.y() + p.bounds.height() / 2))
            .concat(p.transform)
            .concat(AffineTransform::translation(p.center.x, p.center.y));
    cairo_matrix_t m{t.a, t.b, t.c, t.d, t.tx, t.ty};
    cairo_transform(cr, &m);
    bool group = p.alpha < 1;
    if (group) {
        // The view and its subviews fade as one picture, as a layer's opacity does.
        cairo_push_group(cr);
    }
    if (paintsOwn(view)) {
        // Painted here, ahead of drawLayers and its clip, since a shadow reaches beyond the
        // bounds; being inside the group, it fades with the view.
        drawShadow(cr, view, p.bounds, p.backgroundColor);
    }
    drawContentAt(canvas, view, p.bounds, p.backgroundColor);
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, p.alpha);
    }
    cairo_restore(cr);
}

void Renderer::drawContent(Canvas& canvas, View& view) {
    Presentation p = view.presentation();
    drawContentAt(canvas, view, p.bounds, p.backgroundColor);
}

// Takes no notice of s_over and leaves the needs-display mark as it is.
void Renderer::drawOwnLayers(Canvas& canvas, View& view) {
    Presentation p = view.presentation();
    cairo_t* cr = canvas.context();
    drawBackground(canvas, view, p.bounds, p.backgroundColor);
    cairo_save(cr);
    clipToBounds(cr, view, p.bounds);
    drawOwnDrawing(canvas, view, p.bounds);
    cairo_restore(cr);
    drawBorder(cr, view, p.bounds);
}

void Renderer::drawContentOver(Canvas& canvas, View& view, const std::function<bool(const View&)>& isUnder) {
    OverFilter filter{isUnder};
    // The previous filter is put back afterwards, so a call made from within another one's drawing
    // does not end the outer one.
    OverFilter* outer = std::exchange(s_over, &filter);
    drawContent(canvas, view);
    s_over = outer;
}

ImagePtr Renderer::snapshot(View& view, double scale) {
    Rect bounds = view.bounds();
    if (bounds.isEmpty()) {
        return nullptr;
    }
    Canvas canvas(bounds.size, scale);
    // Bounds need not start at zero: with an origin of (0, 50), content at y = 50 lands on the
    // image's top edge.
    cairo_translate(canvas.context(), -bounds.x(), -bounds.y());
    Presentation p = view.presentation();
    // Calls drawLayers directly, so a transition running on this view itself is left out and its
    // new content is taken; the subviews still show theirs.
    drawLayers(canvas, view, bounds, p.backgroundColor);
    return canvas.makeImage();
}

} // namespace kit::ui
