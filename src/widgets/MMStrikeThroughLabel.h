#pragma once
// The old price crossed out in goods cells, price blocks and the gift pages: a label that draws a
// one-point grey line through the middle, exactly as long as its text on one line.

#include "kit/ui/Label.h"

class MMStrikeThroughLabel : public kit::ui::Label {
public:
    using kit::ui::Label::Label;

    bool strikeThroughEnabled() const { return m_strikeThroughEnabled; }
    void setStrikeThroughEnabled(bool enabled);

    // Where the line goes within the text rect `rect` (none when the flag is off).
    std::optional<kit::ui::Rect> strikeLineRect(const kit::ui::Rect& rect) const;
    void drawText(kit::ui::Canvas& canvas, const kit::ui::Rect& rect) override;

private:
    bool m_strikeThroughEnabled = false;
};
