#pragma once
// An on/off switch: a tap flips it and sends ValueChanged; setting it in code sends nothing.

#include "kit/ui/Control.h"

namespace kit::ui {

class Switch : public Control {
public:
    explicit Switch(const Rect& frame = {});
    bool isOn() const { return m_on; }
    void setOn(bool on, bool animated = false);
    const Color& onTintColor() const { return m_onTint; }
    void setOnTintColor(const Color& color);
    void draw(Canvas& canvas, const Rect& rect) override;

protected:
    void endTracking(const Touch& touch) override;

private:
    Color m_onTint = Color::fromRGB(76, 217, 100);
    bool m_on = false;
};

} // namespace kit::ui
