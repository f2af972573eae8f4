/*
 * Holds a text with its style settings and turns them into a TextLayout, built on first use and
 * then kept. Setters that change the look end in textChanged, which drops the kept layout and asks
 * for a redraw. Measuring, listing the visible lines and drawing share that one layout, so they
 * agree on where the text breaks.
 */
#include "kit/ui/Label.h"

#include "kit/ui/Canvas.h"

namespace kit::ui {

Label::Label(const Rect& frame) : View(frame) {
    setOpaque(false);
    setUserInteractionEnabled(false);
}

const std::string& Label::text() const {
    return m_attributed ? m_attributed->text() : m_text;
}

void Label::setText(std::string text) {
    m_attributed.reset();
    m_text = std::move(text);
    textChanged();
}

void Label::setAttributedText(AttributedString text) {
    // Copied out before the move below, after which `text` can no longer be relied on.
    m_text = text.text();
    m_attributed = std::move(text);
    textChanged();
}

void Label::setFont(const Font& font) {
    m_font = font;
    textChanged();
}

void Label::setTextColor(const Color& color) {
    m_textColor = color;
    textChanged();
}

void Label::setHighlighted(bool highlighted) {
    // An unchanged state keeps the layout, sparing a rebuild when highlighting is set repeatedly.
    if (highlighted == m_highlighted) {
        return;
    }
    m_highlighted = highlighted;
    textChanged();
}

void Label::setEnabled(bool enabled) {
    m_enabled = enabled;
    textChanged();
}

void Label::setTextAlignment(TextAlignment alignment) {
    m_alignment = alignment;
    textChanged();
}

void Label::setNumberOfLines(int lines) {
    // A negative count is stored as 0, which means no fixed limit.
    m_numberOfLines = lines < 0 ? 0 : lines;
    textChanged();
}

void Label::setLineBreakMode(LineBreakMode mode) {
    m_lineBreakMode = mode;
    textChanged();
}

void Label::setAdjustsFontSizeToFitWidth(bool on) {
    m_adjustsFontSize = on;
    textChanged();
}

void Label::setMinimumScaleFactor(double factor) {
    m_minimumScaleFactor = factor;
    textChanged();
}

void Label::setMinimumFontSize(double size) {
    m_minimumFontSize = size;
    textChanged();
}

TextStyle Label::textStyle() const {
    TextStyle style;
    style.font = m_font;
    style.color = m_textColor;
    // Without a highlighted colour of its own, a highlighted label keeps its normal one.
    if (m_highlighted && m_highlightedTextColor) {
        style.color = *m_highlightedTextColor;
    }
    // Comes after the highlight, so a label that is both disabled and highlighted is grey.
    if (!m_enabled) {
        style.color = Color::fromWhite(0.56);
    }
    style.alignment = m_alignment;
    style.lineBreakMode = m_lineBreakMode;
    style.numberOfLines = m_numberOfLines;
    style.adjustsFontSizeToFitWidth = m_adjustsFontSize;
    style.minimumScaleFactor = m_minimumScaleFactor;
    style.minimumFontSize = m_minimumFontSize;
    return style;
}

// The reference is good only until the next textChanged, which destroys the layout it points to.
const TextLayout& Label::textLayout() const {
    if (!m_layout) {
        m_layout = m_attributed ? TextLayout(*m_attributed, textStyle()) : TextLayout(m_text, textStyle());
    }
    return *m_layout;
}

void Label::textChanged() {
    m_layout.reset();
    setNeedsDisplay();
}

std::vector<std::string> Label::visibleLines() const {
    return textLayout().visibleLines(bounds().size);
}

Size Label::sizeThatFits(Size size) const {
    if (text().empty()) {
        return {0, 0};
    }
    // Width 0 sets no limit: a one-line label offered 100 points still reports the full width of
    // its text.
    double width = m_numberOfLines == 1 ? 0 : size.width;
    return textLayout().sizeThatFits({width, 0});
}

void Label::draw(Canvas& canvas, const Rect& rect) {
    drawText(canvas, rect);
}

void Label::drawText(Canvas& canvas, const Rect& rect) {
    if (!text().empty()) {
        textLayout().draw(canvas, rect);
    }
}

} // namespace kit::ui
