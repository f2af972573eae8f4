/*
 * Draws shapes, images and text through a cairo context, either on a surface of its own or on one
 * handed in. The transform, clip and line style live in cairo's state, while fill colour, stroke
 * colour and alpha live in m_states, so save() and restore() move both stacks together. Shape
 * methods build a path and finish in fillPath() or strokePath(), which pick the colour at that
 * moment and use the path up. Text goes through TextLayout, and noteTextDrawn() reports where its
 * ink landed in the canvas's starting coordinates.
 */
#include "Canvas.h"

#include "AttributedString.h"
#include "TextLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kit::ui {

namespace {

void roundedRectPath(cairo_t* cr, Rect rect, double radius) {
    // The radius is held to half the shorter side so that opposite corners cannot overlap: 30 on a
    // 100x40 rectangle becomes 20.
    double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    // Starting a new sub-path keeps cairo from drawing a line from an earlier point to the first
    // arc. The straight sides need no calls, since cairo_arc joins itself to the previous arc's
    // end.
    cairo_new_sub_path(cr);
    if (r <= 0) {
        cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
        return;
    }
    double x0 = rect.minX(), y0 = rect.minY(), x1 = rect.maxX(), y1 = rect.maxY();
    cairo_arc(cr, x1 - r, y0 + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x1 - r, y1 - r, r, 0, M_PI / 2);
    cairo_arc(cr, x0 + r, y1 - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x0 + r, y0 + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Paints the source rectangle `from` (image points) of the image into `to` (user points).
void paintPart(cairo_t* cr, const Image& image, Rect from, Rect to, double alpha) {
    // An empty part would give a zero scale or a division by zero below. drawImage() also relies
    // on this to skip unused parts.
    if (from.isEmpty() || to.isEmpty()) {
        return;
    }
    double scale = image.scale();
    Rect pixels(from.x() * scale, from.y() * scale, from.width() * scale, from.height() * scale);
    // The sub-surface confines smoothing to this part, so neighbouring pixels of the image do not
    // bleed into its edges.
    cairo_surface_t* part =
        cairo_surface_create_for_rectangle(image.surface(), pixels.x(), pixels.y(), pixels.width(), pixels.height());
    cairo_save(cr);
    cairo_rectangle(cr, to.x(), to.y(), to.width(), to.height());
    // The clip is needed because a padded source has no end: without it the paint would spread
    // over the whole canvas.
    cairo_clip(cr);
    cairo_translate(cr, to.x(), to.y());
    cairo_scale(cr, to.width() / pixels.width(), to.height() / pixels.height());
    cairo_set_source_surface(cr, part, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Padding repeats the edge pixels, so a scaled part does not fade out at its border and show
    // seams next to the other parts.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
    cairo_surface_destroy(part);
}

void ellipsePath(cairo_t* cr, Rect rect) {
    cairo_new_path(cr);
    // Scaling by zero would put the cairo context into a lasting error state. The path stays
    // empty, so nothing is drawn.
    if (rect.isEmpty()) {
        return;
    }
    cairo_save(cr);
    cairo_translate(cr, rect.midX(), rect.midY());
    cairo_scale(cr, rect.width() / 2, rect.height() / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // The path survives the restore, but the scale must be gone before stroking, or the line would
    // be thicker along the longer axis.
    cairo_restore(cr);
}

// Repeats the image from the user origin, one image point per user unit.
void setTiledSource(cairo_t* cr, const Image& image) {
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image.surface());
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_matrix_t m;
    // A pattern matrix maps from user space to the image, so at an image scale of 2 the user point
    // 10 reads pixel 20.
    cairo_matrix_init_scale(&m, image.scale(), image.scale());
    cairo_pattern_set_matrix(pattern, &m);
    cairo_set_source(cr, pattern);
    // The context holds its own reference to the pattern by now.
    cairo_pattern_destroy(pattern);
}

cairo_matrix_t toCairo(const AffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

} // namespace

Canvas::Canvas(Size size, double scale) : m_scale(scale > 0 ? scale : 1) {
    // The surface is sized in whole pixels, so a width of 10.3 at scale 2 becomes 21. The device
    // scale then lets the drawing calls work in points.
    m_ownSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(std::lround(size.width * m_scale)),
                                              int(std::lround(size.height * m_scale)));
    cairo_surface_set_device_scale(m_ownSurface, m_scale, m_scale);
    m_cr = cairo_create(m_ownSurface);
    // One state must exist from the start, since the setters and painters use m_states.back()
    // without checking.
    m_states.emplace_back();
    cairo_get_matrix(m_cr, &m_ownSpace);
}

// Shares the caller's context by taking a reference, which the destructor drops. m_ownSurface is
// not set here, and that is what makeImage() and the destructor test for. The matrix found now
// becomes the origin for noteTextDrawn().
Canvas::Canvas(cairo_t* context, double scale) : m_cr(cairo_reference(context)), m_scale(scale) {
    m_states.emplace_back();
    cairo_get_matrix(m_cr, &m_ownSpace);
}

Canvas::~Canvas() {
    cairo_destroy(m_cr);
    if (m_ownSurface) {
        cairo_surface_destroy(m_ownSurface);
    }
}

ImagePtr Canvas::makeImage() const {
    if (!m_ownSurface) {
        return nullptr;
    }
    // Cairo may hold back drawing, so it must be flushed before the surface's pixels are read.
    cairo_surface_flush(m_ownSurface);
    return Image::fromSurface(m_ownSurface, m_scale);
}

void Canvas::save() {
    cairo_save(m_cr);
    m_states.push_back(m_states.back());
}

void Canvas::restore() {
    // The first state is never popped. An extra restore is ignored as a whole, which keeps cairo's
    // stack and m_states at the same depth.
    if (m_states.size() > 1) {
        cairo_restore(m_cr);
        m_states.pop_back();
    }
}

void Canvas::translate(double dx, double dy) {
    cairo_translate(m_cr, dx, dy);
}
void Canvas::scaleBy(double sx, double sy) {
    cairo_scale(m_cr, sx, sy);
}
void Canvas::rotate(double radians) {
    cairo_rotate(m_cr, radians);
}

void Canvas::concat(const AffineTransform& transform) {
    cairo_matrix_t m = toCairo(transform);
    cairo_transform(m_cr, &m);
}

// The matrix leaves out the device scale of the canvas's own surface, as cairo keeps that
// separately.
AffineTransform Canvas::currentTransform() const {
    cairo_matrix_t m;
    cairo_get_matrix(m_cr, &m);
    return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

// Intersects with the clip already in force, so a clip can shrink but not grow until restore().
// Any path under construction is dropped.
void Canvas::clipToRect(Rect rect) {
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_clip(m_cr);
}

void Canvas::clipToRoundedRect(Rect rect, double radius) {
    cairo_new_path(m_cr);
    roundedRectPath(m_cr, rect, radius);
    cairo_clip(m_cr);
}

void Canvas::setFillColor(const Color& color) {
    // Cairo has one source for both filling and stroking, so the two colours are kept here and
    // chosen when painting.
    m_states.back().fill = color;
}
void Canvas::setStrokeColor(const Color& color) {
    m_states.back().stroke = color;
}
void Canvas::setLineWidth(double width) {
    cairo_set_line_width(m_cr, width);
}

void Canvas::setLineDash(std::vector<double> lengths, double phase) {
    // Cairo treats an all-zero dash list as an error, so such a list means a solid line. An empty
    // list passes the test as well.
    bool solid = std::all_of(lengths.begin(), lengths.end(), [](double l) { return l <= 0; });
    if (solid) {
        cairo_set_dash(m_cr, nullptr, 0, 0);
        return;
    }
    cairo_set_dash(m_cr, lengths.data(), int(lengths.size()), phase);
}

void Canvas::setLineCap(LineCap cap) {
    cairo_set_line_cap(m_cr, cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                             : cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                      : CAIRO_LINE_CAP_BUTT);
}

void Canvas::setLineJoin(LineJoin join) {
    cairo_set_line_join(m_cr, join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                              : join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                        : CAIRO_LINE_JOIN_MITER);
}

void Canvas::setAlpha(double alpha) {
    // Replaces the alpha instead of multiplying it: 0.5 set inside a saved state of 0.5 is still
    // 0.5.
    m_states.back().alpha = std::clamp(alpha, 0.0, 1.0);
}

void Canvas::setAntialias(bool on) {
    cairo_set_antialias(m_cr, on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void Canvas::setSource(const Color& color) {
    if (color.pattern) {
        setTiledSource(m_cr, *color.pattern);
        return;
    }
    // The two alphas multiply, so a half-transparent colour at canvas alpha 0.5 is painted at
    // 0.25.
    cairo_set_source_rgba(m_cr, color.red, color.green, color.blue, color.alpha * m_states.back().alpha);
}

void Canvas::fillRect(Rect rect) {
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, rect.x(), rect.y(), rect.width(), rect.height());
    fillPath();
}

void Canvas::strokeRect(Rect rect) {
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, rect.x(), rect.y(), rect.width(), rect.height());
    strokePath();
}

void Canvas::clearRect(Rect rect) {
    cairo_save(m_cr);
    // This operator erases to transparent instead of painting a colour. It belongs to cairo's
    // state, so the restore below brings back normal drawing.
    cairo_set_operator(m_cr, CAIRO_OPERATOR_CLEAR);
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_fill(m_cr);
    cairo_restore(m_cr);
}

void Canvas::fillRoundedRect(Rect rect, double radius) {
    cairo_new_path(m_cr);
    roundedRectPath(m_cr, rect, radius);
    fillPath();
}

void Canvas::strokeRoundedRect(Rect rect, double radius) {
    cairo_new_path(m_cr);
    roundedRectPath(m_cr, rect, radius);
    strokePath();
}

void Canvas::fillEllipse(Rect rect) {
    ellipsePath(m_cr, rect);
    fillPath();
}

void Canvas::strokeEllipse(Rect rect) {
    ellipsePath(m_cr, rect);
    strokePath();
}

void Canvas::strokeLine(Point from, Point to) {
    cairo_new_path(m_cr);
    cairo_move_to(m_cr, from.x, from.y);
    cairo_line_to(m_cr, to.x, to.y);
    strokePath();
}

void Canvas::fillRing(Point centre, double outerRadius, double innerRadius) {
    cairo_new_path(m_cr);
    cairo_arc(m_cr, centre.x, centre.y, outerRadius, 0, 2 * M_PI);
    // Without a new sub-path a line would join the two circles.
    cairo_new_sub_path(m_cr);
    cairo_arc_negative(m_cr, centre.x, centre.y, std::max(0.0, innerRadius), 2 * M_PI, 0);
    cairo_save(m_cr);
    // With the even-odd rule the inner circle is a hole: radii 10 and 6 leave a band 4 wide. An
    // inner radius of 0 or less fills the whole disc.
    cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
    fillPath();
    cairo_restore(m_cr);
}

void Canvas::beginPath() {
    cairo_new_path(m_cr);
}
void Canvas::moveTo(Point p) {
    cairo_move_to(m_cr, p.x, p.y);
}

void Canvas::lineTo(Point p) {
    if (!cairo_has_current_point(m_cr)) {
        cairo_move_to(m_cr, p.x, p.y);
        return;
    }
    cairo_line_to(m_cr, p.x, p.y);
}

void Canvas::curveTo(Point control1, Point control2, Point end) {
    cairo_curve_to(m_cr, control1.x, control1.y, control2.x, control2.y, end.x, end.y);
}

void Canvas::addArc(Point centre, double radius, double startAngle, double endAngle, bool clockwise) {
    // True makes the angle fall from start to end, which looks counter-clockwise on cairo's
    // default axes, where y points down.
    if (clockwise) {
        cairo_arc_negative(m_cr, centre.x, centre.y, radius, startAngle, endAngle);
    } else {
        cairo_arc(m_cr, centre.x, centre.y, radius, startAngle, endAngle);
    }
}

// Rounds a corner: draws a line to where the arc touches the first side, then the arc to where it
// touches the side toward `to`. From (0,0) with corner (10,0), `to` (10,10) and radius 5, the half
// angle is 45 degrees, so the arc runs from (5,0) to (10,5) around (5,5). The path ends at the
// second tangent point, not at `to`.
void Canvas::addArcToPoint(Point corner, Point to, double radius) {
    if (!cairo_has_current_point(m_cr)) {
        cairo_move_to(m_cr, corner.x, corner.y);
        return;
    }
    double x0 = 0, y0 = 0;
    cairo_get_current_point(m_cr, &x0, &y0);
    double ax = x0 - corner.x, ay = y0 - corner.y, bx = to.x - corner.x, by = to.y - corner.y;
    double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    double cross = ax * by - ay * bx;
    // With a side of no length, or both sides on one line, no such arc exists and the divisions
    // below would fail, so the path goes straight to the corner.
    if (la == 0 || lb == 0 || std::abs(cross) < 1e-12 || radius <= 0) {
        cairo_line_to(m_cr, corner.x, corner.y);
        return;
    }
    ax /= la, ay /= la, bx /= lb, by /= lb;
    // Rounding can push the dot product just past 1, where acos gives NaN.
    double angle = std::acos(std::clamp(ax * bx + ay * by, -1.0, 1.0));
    double distance = radius / std::tan(angle / 2);
    Point start{corner.x + ax * distance, corner.y + ay * distance};
    Point end{corner.x + bx * distance, corner.y + by * distance};
    // The centre lies along the bisector, radius away from both tangent points.
    double bisectorX = ax + bx, bisectorY = ay + by, bl = std::hypot(bisectorX, bisectorY);
    double centreDistance = radius / std::sin(angle / 2);
    Point centre{corner.x + bisectorX / bl * centreDistance, corner.y + bisectorY / bl * centreDistance};
    double a0 = std::atan2(start.y - centre.y, start.x - centre.x);
    double a1 = std::atan2(end.y - centre.y, end.x - centre.x);
    cairo_line_to(m_cr, start.x, start.y);
    // The sign tells which way the path turns, and so which direction gives the short arc. In the
    // example the cross product is -100 and the angle rises from -90 to 0 degrees.
    if (cross > 0) {
        cairo_arc_negative(m_cr, centre.x, centre.y, radius, a0, a1);
    } else {
        cairo_arc(m_cr, centre.x, centre.y, radius, a0, a1);
    }
}

void Canvas::addRect(Rect rect) {
    cairo_rectangle(m_cr, rect.x(), rect.y(), rect.width(), rect.height());
}
void Canvas::closePath() {
    cairo_close_path(m_cr);
}

void Canvas::fillPath() {
    // This reference stays valid because cairo_save() below leaves m_states alone; the canvas's
    // own save() could move its storage.
    const Color& fill = m_states.back().fill;
    setSource(fill);
    if (!fill.pattern) {
        cairo_fill(m_cr);
        return;
    }
    // A pattern has no colour to carry the alpha: paint it through the path instead.
    cairo_save(m_cr);
    // Clipping uses up the path just as filling does, and the restore removes the clip again.
    cairo_clip(m_cr);
    cairo_paint_with_alpha(m_cr, fill.alpha * m_states.back().alpha);
    cairo_restore(m_cr);
}

void Canvas::strokePath() {
    setSource(m_states.back().stroke);
    cairo_stroke(m_cr);
}

void Canvas::drawImage(const Image& image, Rect rect) {
    double alpha = m_states.back().alpha;
    Size natural = image.size();
    if (!image.hasCaps()) {
        paintPart(m_cr, image, {0, 0, natural.width, natural.height}, rect, alpha);
        return;
    }
    // Nine parts: the caps keep their size, the one-point middle stretches. A cap of 0 stretches
    // the whole image that way.
    auto cuts = [](double cap, double length, double target) {
        if (cap <= 0) {
            // The whole length sits in the middle band, and the two empty bands are skipped by
            // paintPart().
            return std::array<std::pair<double, double>, 6>{{{0, 0}, {0, 0}, {0, length}, {0, target}, {0, 0}, {0, 0}}};
        }
        double middle = std::min(1.0, length - cap);
        double far = length - cap - middle;
        double stretched = std::max(0.0, target - cap - far);
        return std::array<std::pair<double, double>, 6>{
            {{0, cap}, {0, cap}, {cap, middle}, {cap, stretched}, {cap + middle, far}, {cap + stretched, far}}};
    };
    auto columns = cuts(image.leftCap(), natural.width, rect.width());
    auto rows = cuts(image.topCap(), natural.height, rect.height());
    for (int row = 0; row < 3; ++row) {
        // Even entries hold the source band and odd ones the target band, for rows and columns
        // alike.
        auto [sy, sh] = rows[std::size_t(row) * 2];
        auto [dy, dh] = rows[std::size_t(row) * 2 + 1];
        for (int column = 0; column < 3; ++column) {
            auto [sx, sw] = columns[std::size_t(column) * 2];
            auto [dx, dw] = columns[std::size_t(column) * 2 + 1];
            paintPart(m_cr, image, {sx, sy, sw, sh}, {rect.x() + dx, rect.y() + dy, dw, dh}, alpha);
        }
    }
}

void Canvas::drawImage(const Image& image, Point origin) {
    drawImage(image, Rect(origin, image.size()));
}

void Canvas::drawTiledImage(const Image& image, Rect rect) {
    cairo_save(m_cr);
    // Tiles start at the user origin, not at the rectangle's corner: with a 10-wide image, a
    // rectangle at x 5 begins halfway through a tile. Translate the canvas first to move the
    // pattern.
    setTiledSource(m_cr, image);
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_clip(m_cr);
    cairo_paint_with_alpha(m_cr, m_states.back().alpha);
    cairo_restore(m_cr);
}

void Canvas::drawText(const std::string& text, Rect rect, const TextStyle& style) {
    TextLayout(text, style).draw(*this, rect, false);
}

void Canvas::drawText(const AttributedString& text, Rect rect, const TextStyle& style) {
    TextLayout(text, style).draw(*this, rect, false);
}

// Reports drawn text as an upright box in the coordinates the canvas began with. If the context
// arrived moved by (100,50) and the canvas then moved by (10,0), ink at (0,0) is reported at
// (10,0).
void Canvas::noteTextDrawn(const std::string& text, Rect ink) const {
    if (!m_textObserver || ink.isEmpty()) {
        return;
    }
    // User space now, then back from device space to the canvas's own.
    cairo_matrix_t fromOwn = m_ownSpace;
    cairo_matrix_invert(&fromOwn);
    cairo_matrix_t now;
    cairo_get_matrix(m_cr, &now);
    cairo_matrix_t toOwn;
    // Cairo applies the first matrix first, so the order matters: user to device, then device to
    // the canvas's own space.
    cairo_matrix_multiply(&toOwn, &now, &fromOwn);
    double x0 = ink.minX(), y0 = ink.minY(), x1 = ink.maxX(), y1 = ink.maxY();
    constexpr double Far = std::numeric_limits<double>::infinity();
    double left = Far, top = Far, right = -Far, bottom = -Far;
    // All four corners are needed, since under a rotation any of them can be the outermost one.
    for (Point corner : {Point{x0, y0}, Point{x1, y0}, Point{x0, y1}, Point{x1, y1}}) {
        cairo_matrix_transform_point(&toOwn, &corner.x, &corner.y);
        left = std::min(left, corner.x), right = std::max(right, corner.x);
        top = std::min(top, corner.y), bottom = std::max(bottom, corner.y);
    }
    m_textObserver(text, {left, top, right - left, bottom - top});
}

} // namespace kit::ui
