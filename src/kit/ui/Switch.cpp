/*
 * Draws a two-state switch and flips it when a finger lifts inside it. The new state is stored
 * before ValueChanged goes out, so handlers read the new value.
 */
#include "kit/ui/Switch.h"

#include "kit/ui/Canvas.h"

namespace kit::ui {

// Only the frame's origin is used; the size is fixed.
Switch::Switch(const Rect& frame) : Control(Rect{frame.origin, Size{51, 31}}) {}

void Switch::setOn(bool on, bool /*animated*/) {
    m_on = on;
    setNeedsDisplay();
}

void Switch::setOnTintColor(const Color& color) {
    m_onTint = color;
    setNeedsDisplay();
}

void Switch::endTracking(const Touch& touch) {
    Control::endTracking(touch);
    if (pointInside(touch.locationIn(this))) {
        m_on = !m_on;
        setNeedsDisplay();
        sendActions(ControlEvent::ValueChanged);
    }
}

void Switch::draw(Canvas& canvas, const Rect& /*rect*/) {
    Rect b = bounds();
    canvas.setFillColor(m_on ? m_onTint : Color::fromRGB(229, 229, 229));
    canvas.fillRoundedRect(b, b.height() / 2);
    canvas.setFillColor(Color::white());
    double d = b.height() - 4;
    // At 51 by 31 the knob is 27 wide and sits at x 2 when off, 22 when on.
    canvas.fillEllipse({m_on ? b.width() - d - 2 : 2, 2, d, d});
}

} // namespace kit::ui
