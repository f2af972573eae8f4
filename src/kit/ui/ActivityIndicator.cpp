/*
 * Draws a ring of twelve spokes whose brightest one moves round with uiNow(). startAnimating notes
 * the start time, and draw() works out the current step from it, so no state changes between
 * frames. Style sets both size and colour, while visibility follows the animating and
 * hides-when-stopped flags.
 */
#include "kit/ui/ActivityIndicator.h"

#include "kit/ui/Animation.h"
#include "kit/ui/Canvas.h"

#include <cmath>

namespace kit::ui {

namespace {

Size sizeFor(ActivityIndicatorStyle style) {
    return style == ActivityIndicatorStyle::WhiteLarge ? Size{37, 37} : Size{20, 20};
}

Color colorFor(ActivityIndicatorStyle style) {
    return style == ActivityIndicatorStyle::Gray ? Color::gray() : Color::white();
}

} // namespace

ActivityIndicator::ActivityIndicator(ActivityIndicatorStyle style)
    : View({{0, 0}, sizeFor(style)}), m_style(style), m_color(colorFor(style)) {
    setOpaque(false);
    setUserInteractionEnabled(false);
    setHidden(true);
}

// Keeps the centre and drops any colour given to setColor: a 20 pt frame at (10, 10) becomes 37 pt
// at (1.5, 1.5).
void ActivityIndicator::setStyle(ActivityIndicatorStyle style) {
    m_style = style;
    m_color = colorFor(style);
    Rect f = frame();
    Size s = sizeFor(style);
    setFrame({f.midX() - s.width / 2, f.midY() - s.height / 2, s.width, s.height});
}

void ActivityIndicator::setColor(const Color& color) {
    m_color = color;
    setNeedsDisplay();
}

void ActivityIndicator::startAnimating() {
    // A second start keeps the first start time, so the spokes don't jump back.
    if (!m_animating) {
        m_animating = true;
        m_startTime = uiNow();
    }
    setHidden(false);
}

void ActivityIndicator::stopAnimating() {
    m_animating = false;
    if (m_hidesWhenStopped) {
        setHidden(true);
    }
}

void ActivityIndicator::setHidesWhenStopped(bool hides) {
    m_hidesWhenStopped = hides;
    setHidden(hides && !m_animating);
}

Size ActivityIndicator::sizeThatFits(Size) const {
    return sizeFor(m_style);
}

void ActivityIndicator::draw(Canvas& canvas, const Rect& rect) {
    constexpr int Spokes = 12;
    constexpr double Pi = 3.14159265358979323846;
    // One turn a second, in twelve steps.
    int step = m_animating ? int(std::floor((uiNow() - m_startTime) * Spokes)) % Spokes : 0;
    double radius = std::min(rect.width(), rect.height()) / 2;
    canvas.save();
    canvas.setLineWidth(radius * 0.2);
    canvas.setLineCap(LineCap::Round);
    for (int i = 0; i < Spokes; ++i) {
        double angle = 2 * Pi * i / Spokes - Pi / 2;
        // Steps since this spoke was brightest; adding Spokes keeps it from going negative. At
        // step 3, spoke 5 has age 10 and 30% of the colour's alpha.
        int age = (step - i + Spokes) % Spokes;
        canvas.setStrokeColor(m_color.withAlpha(m_color.alpha * (1 - 0.07 * age)));
        Point c{rect.midX(), rect.midY()};
        // The round cap adds half the line width, 0.1 of the radius, so spokes end at the circle's
        // edge.
        canvas.strokeLine({c.x + std::cos(angle) * radius * 0.5, c.y + std::sin(angle) * radius * 0.5},
                          {c.x + std::cos(angle) * radius * 0.9, c.y + std::sin(angle) * radius * 0.9});
    }
    canvas.restore();
}

} // namespace kit::ui
