/*
 * Plain value types for view layout and hit-testing, with the arithmetic that combines them. Rect
 * builds on Point and Size, EdgeInsets shrinks a Rect, and AffineTransform maps points and
 * rectangles. The operations shown return new values and leave their operands alone, and equality
 * compares the stored doubles exactly, without a tolerance.
 */
#pragma once
// Points, sizes, rectangles, insets and affine transforms of the view layer, in points
// (the screen draws them at scale 2).

#include <algorithm>
#include <cmath>

namespace kit::ui {

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
    Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
};

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// Width and height may be negative. width() and height() return them as stored, while the min and
// max accessors put the edges in order: x 10 with width -4 spans 6 to 10. isEmpty() counts such a
// rectangle as empty.
struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}
    Rect(Point o, Size s) : origin(o), size(s) {}
    friend bool operator==(const Rect&, const Rect&) = default;

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
    // Half-open, as the platform's hit-testing: the right and bottom edges are outside.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    // The comparisons are strict, so rectangles that merely share an edge do not intersect.
    bool intersects(const Rect& o) const {
        return !isEmpty() && !o.isEmpty() && minX() < o.maxX() && o.minX() < maxX() && minY() < o.maxY() &&
               o.minY() < maxY();
    }
    Rect intersection(const Rect& o) const {
        if (!intersects(o)) {
            return {};
        }
        // {0, 0, 10, 10} and {6, 4, 10, 10} meet in {6, 4, 4, 6}. The test above guarantees a
        // positive width and height here.
        double x0 = std::max(minX(), o.minX()), y0 = std::max(minY(), o.minY());
        return {x0, y0, std::min(maxX(), o.maxX()) - x0, std::min(maxY(), o.maxY()) - y0};
    }
    // An empty operand is ignored wherever it lies; otherwise a default Rect would stretch the
    // union to the origin.
    Rect unionWith(const Rect& o) const {
        if (isEmpty()) {
            return o;
        }
        if (o.isEmpty()) {
            return *this;
        }
        double x0 = std::min(minX(), o.minX()), y0 = std::min(minY(), o.minY());
        return {x0, y0, std::max(maxX(), o.maxX()) - x0, std::max(maxY(), o.maxY()) - y0};
    }
    Rect offsetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }
    // Each side moves by the full amount, so the size shrinks by twice that. Nothing is clamped: a
    // width of 10 inset by 6 becomes -2, which isEmpty() reports; negative amounts grow the
    // rectangle.
    Rect insetBy(double dx, double dy) const {
        return {origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy};
    }
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
    // Like insetBy(), this can yield a negative size when the insets exceed the rectangle.
    Rect apply(const Rect& r) const {
        return {r.origin.x + left, r.origin.y + top, r.size.width - left - right, r.size.height - top - bottom};
    }
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    friend bool operator==(const AffineTransform&, const AffineTransform&) = default;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Turns the x axis towards the y axis: a quarter turn takes (1, 0) to (0, 1), which is
    // clockwise where y grows downwards.
    static AffineTransform rotation(double radians) {
        double cs = std::cos(radians), sn = std::sin(radians);
        return {cs, sn, -sn, cs, 0, 0};
    }
    bool isIdentity() const { return *this == AffineTransform{}; }
    // Applies `this` first, then `next`.
    AffineTransform concat(const AffineTransform& next) const {
        // Order matters: translation(10, 0) followed by scale(2, 2) takes x = 1 to 22, the other
        // way round to 12.
        return {a * next.a + b * next.c,
                a * next.b + b * next.d,
                c * next.a + d * next.c,
                c * next.b + d * next.d,
                tx * next.a + ty * next.c + next.tx,
                tx * next.b + ty * next.d + next.ty};
    }
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    AffineTransform inverted() const {
        double det = a * d - b * c;
        // A transform that flattens the plane has no inverse and comes back unchanged, so callers
        // that need a true inverse must rule this out first.
        if (det == 0) {
            return *this;
        }
        // For x' = 2x + 10, y' = 2y the determinant is 4, giving a = 0.5 and tx = -20 / 4 = -5,
        // that is x = 0.5x' - 5.
        return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }
    // Bounding box of a transformed rectangle.
    Rect apply(const Rect& r) const {
        // All four corners are needed, since rotation can make any of them the extreme one. A
        // quarter turn takes {0, 0, 10, 20} to about {-20, 0, 20, 10}.
        Point p[4] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                      apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
        double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (const Point& q : p) {
            x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

} // namespace kit::ui
