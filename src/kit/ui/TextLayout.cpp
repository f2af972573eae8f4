#include "TextLayout.h"

#include "Canvas.h"

namespace kit::ui {

TextLayout::TextLayout(std::string text, TextStyle style) : m_text(std::move(text)), m_style(std::move(style)) {}
TextLayout::TextLayout(AttributedString text, TextStyle style) : m_text(std::move(text)), m_style(std::move(style)) {}
Size TextLayout::measureLine(std::string_view, const Font&) {
    return {};
}
Size TextLayout::measure(std::string_view, const Font&, Size, LineBreakMode, int) {
    return {};
}
Size TextLayout::sizeThatFits(Size) const {
    return {};
}
std::vector<std::string> TextLayout::visibleLines(Size) const {
    return {};
}
double TextLayout::fittingScale(double) const {
    return 1;
}
void TextLayout::draw(Canvas&, Rect) const {}

} // namespace kit::ui
