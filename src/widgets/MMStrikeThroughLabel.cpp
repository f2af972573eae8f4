/*
 * Draws the text as a plain label does and then fills a thin bar over it, placed by the text's
 * measured width and alignment.
 */
#include "MMStrikeThroughLabel.h"

#include "kit/ui/Canvas.h"

using namespace kit::ui;

void MMStrikeThroughLabel::setStrikeThroughEnabled(bool enabled) {
    m_strikeThroughEnabled = enabled;
    // Setting the text again makes the label draw anew; a label without text stays without.
    std::string text = this->text();
    setText("");
    setText(text);
}

std::optional<Rect> MMStrikeThroughLabel::strikeLineRect(const Rect& rect) const {
    if (!m_strikeThroughEnabled) {
        return std::nullopt;
    }
    // In a rect 100 wide and 20 high, text 40 wide gets its line at x 60 when right-aligned, 30
    // when centred and 0 otherwise, at y 10.
    double textWidth = TextLayout::measureLine(text(), font()).width;
    double x = 0;
    if (textAlignment() == TextAlignment::Right) {
        x = rect.size.width - textWidth;
    } else if (textAlignment() == TextAlignment::Center) {
        x = (rect.size.width - textWidth) / 2;
    }
    return Rect{x, rect.size.height / 2, textWidth, 1};
}

void MMStrikeThroughLabel::drawText(Canvas& canvas, const Rect& rect) {
    Label::drawText(canvas, rect);
    if (auto line = strikeLineRect(rect)) {
        canvas.setFillColor(Color::fromRGB(152, 152, 152));
        canvas.fillRect(*line);
    }
}
