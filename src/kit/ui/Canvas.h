#pragma once
// The drawing context handed to views' draw hooks and used by the window's renderer: a cairo
// context whose user units are points, drawing at the screen's scale (2) into an image. State
// (colours, line style, alpha, clip, transform) is saved and restored as a stack.

#include "Color.h"
#include "Geometry.h"
#include "Image.h"

#include <cairo.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit::ui {

class AttributedString;
class Font;
struct TextStyle;

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };

class Canvas {
public:
    // A new transparent image of `size` points at `scale`.
    explicit Canvas(Size size, double scale = 2);
    // Draws on an existing context (takes a reference); `scale` is the pixels per user unit at the
    // context's current transform.
    Canvas(cairo_t* context, double scale);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    double scale() const { return m_scale; }
    // The alpha set by setAlpha (1 at first).
    double alpha() const { return m_states.back().alpha; }
    cairo_t* context() const { return m_cr; }
    // A copy of what has been drawn so far (canvases made with a size only; else nullptr).
    ImagePtr makeImage() const;

    void save();
    void restore();
    void translate(double dx, double dy);
    void scaleBy(double sx, double sy);
    void rotate(double radians);
    void concat(const AffineTransform& transform);
    AffineTransform currentTransform() const;

    void clipToRect(Rect rect);
    void clipToRoundedRect(Rect rect, double radius);

    void setFillColor(const Color& color);
    void setStrokeColor(const Color& color);
    void setLineWidth(double width);
    // Lengths on/off in points; empty = solid.
    void setLineDash(std::vector<double> lengths, double phase = 0);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    // Multiplies everything drawn after it (0..1), like the platform's context alpha.
    void setAlpha(double alpha);
    void setAntialias(bool on);

    void fillRect(Rect rect);
    void strokeRect(Rect rect);
    // Makes the rect transparent.
    void clearRect(Rect rect);
    void fillRoundedRect(Rect rect, double radius);
    void strokeRoundedRect(Rect rect, double radius);
    void fillEllipse(Rect rect);
    void strokeEllipse(Rect rect);
    void strokeLine(Point from, Point to);
    // A full annulus between the radii, filled with the fill colour.
    void fillRing(Point centre, double outerRadius, double innerRadius);

    // The current path.
    void beginPath();
    void moveTo(Point p);
    void lineTo(Point p);
    void curveTo(Point control1, Point control2, Point end);
    // Angles in radians from the +x axis, growing towards +y (down on screen). `clockwise` as the
    // platform's drawing calls pass it: false sweeps with growing angles (clockwise on screen),
    // true the other way.
    void addArc(Point centre, double radius, double startAngle, double endAngle, bool clockwise);
    // Tangent arc from the current point towards `corner` and then `to`.
    void addArcToPoint(Point corner, Point to, double radius);
    void addRect(Rect rect);
    void closePath();
    void fillPath();
    void strokePath();

    // Draws the image stretched into `rect` (nine-slice when the image has caps).
    void drawImage(const Image& image, Rect rect);
    // At its natural size.
    void drawImage(const Image& image, Point origin);
    // Tiles the image from the current origin over `rect` (pattern colours).
    void drawTiledImage(const Image& image, Rect rect);

    // From the top of `rect`, wrapped and truncated as the style says (no vertical centring).
    void drawText(const std::string& text, Rect rect, const TextStyle& style);
    void drawText(const AttributedString& text, Rect rect, const TextStyle& style);

    // Told of each text drawn from now on, with the box its ink fills in the canvas's own space
    // (its user space when it was made): where a view's texts show, learnt from its drawing.
    using TextObserver = std::function<void(const std::string& text, Rect ink)>;
    void setTextObserver(TextObserver observer) { m_textObserver = std::move(observer); }
    // Whether anyone is told: text drawing works out its ink only then.
    bool observesTexts() const { return bool(m_textObserver); }
    // Text drawing reports here: `ink` in the current user space.
    void noteTextDrawn(const std::string& text, Rect ink) const;

private:
    struct State {
        Color fill = Color::black();
        Color stroke = Color::black();
        double alpha = 1;
    };
    void setSource(const Color& color);
    cairo_t* m_cr = nullptr;
    cairo_surface_t* m_ownSurface = nullptr;
    double m_scale = 1;
    std::vector<State> m_states;
    cairo_matrix_t m_ownSpace{};
    TextObserver m_textObserver;
};

} // namespace kit::ui
