/*
 * Measures and draws styled text for plain labels and for text buttons. A new TextLayout is built
 * for each drawing, so a changed prefix or press state shows the next time draw runs.
 */
#include "kit/ui/ChromeViews.h"

#include "kit/ui/Canvas.h"

#include <cmath>

namespace kit::ui {

ChromeText::ChromeText(std::string text, TextStyle style, std::string className)
    : m_text(std::move(text)), m_style(std::move(style)), m_className(std::move(className)) {
    setUserInteractionEnabled(false);
}

Size ChromeText::sizeThatFits(Size size) const {
    Size fits = TextLayout(m_text, m_style).sizeThatFits({size.width, 0});
    // Rounded up to whole points: a text 40.2 wide asks for 41, so it is not squeezed into less
    // than it needs.
    return {std::ceil(fits.width), std::ceil(fits.height)};
}

void ChromeText::draw(Canvas& canvas, const Rect&) {
    TextLayout(m_text, m_style).draw(canvas, bounds());
}

ChromeButton::ChromeButton(std::string title, TextStyle style, std::string className)
    : m_title(std::move(title)), m_style(std::move(style)), m_className(std::move(className)) {}

Size ChromeButton::sizeThatFits(Size) const {
    Size text = TextLayout::measureLine(m_prefix + m_title, m_style.font);
    return {std::ceil(text.width), std::ceil(text.height)};
}

void ChromeButton::draw(Canvas& canvas, const Rect&) {
    TextStyle style = m_style;
    // Gray wins over the pressed look; the title dims only when no highlight colour is there to
    // show the press.
    if (!isEnabled()) {
        style.color = Color::lightGray();
    } else if (isHighlighted() && m_highlightColor.isClear()) {
        style.color = style.color.withAlpha(0.3);
    }
    if (isHighlighted() && !m_highlightColor.isClear()) {
        canvas.setFillColor(m_highlightColor);
        canvas.fillRect(bounds());
    }
    TextLayout(m_prefix + m_title, style).draw(canvas, bounds());
}

} // namespace kit::ui
