#pragma once
// The ring of one share of the goods statistics panel: a grey annulus with the share's part, from
// the top clockwise, in the share's colour.

#include "kit/ui/View.h"

class PercentLayer : public kit::ui::View {
public:
    explicit PercentLayer(const kit::ui::Rect& frame) : View(frame) {}
    std::string className() const override { return "PercentLayer"; }

    void setPercent(double percent, const kit::ui::Color& fontColor);
    double percent() const { return m_percent; }
    const kit::ui::Color& fontColor() const { return m_fontColor; }

    void draw(kit::ui::Canvas& canvas, const kit::ui::Rect& rect) override;

private:
    double m_percent = 0;
    kit::ui::Color m_fontColor = kit::ui::Color::black();
};
