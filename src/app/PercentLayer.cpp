/*
 * Draws a full grey ring and, over it, a coloured band for the share. setPercent only stores the
 * values and asks for a redraw; draw does the rest.
 */
#include "PercentLayer.h"

#include "kit/ui/Canvas.h"
#include "kit/ui/Screen.h"

#include <algorithm>
#include <numbers>

void PercentLayer::setPercent(double percent, const kit::ui::Color& fontColor) {
    m_percent = percent;
    m_fontColor = fontColor;
    setNeedsDisplay();
}

void PercentLayer::draw(kit::ui::Canvas& canvas, const kit::ui::Rect&) {
    double s = kit::ui::Screen::current().bounds().size.width / 320;
    kit::ui::Point centre{bounds().size.width / 2, bounds().size.height / 2};
    double inner = 45 * s;
    double outer = 49 * s;
    canvas.setAntialias(true);
    canvas.setFillColor(kit::ui::Color::fromRGB(211, 207, 191));
    canvas.fillRing(centre, outer, inner);
    // Values outside 0 to 1 are limited here, while percent() still returns what was set.
    double share = std::clamp(m_percent, 0.0, 1.0);
    if (share <= 0) {
        return;
    }
    constexpr double Top = -std::numbers::pi / 2;
    // A share of 0.25 ends at angle 0, the ring's right-hand side.
    double end = Top + 2 * std::numbers::pi * share;
    canvas.setFillColor(m_fontColor);
    canvas.beginPath();
    canvas.addArc(centre, outer, Top, end, false);
    // The inner arc runs back from end to Top, so the closed path encloses just the band.
    canvas.addArc(centre, inner, end, Top, true);
    canvas.closePath();
    canvas.fillPath();
}
