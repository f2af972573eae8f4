#include "AttributedString.h"

#include "kit/base/Text.h"

namespace kit::ui {

TextAttributes TextAttributes::mergedWith(const TextAttributes& over) const {
    TextAttributes merged = *this;
    if (over.font) {
        merged.font = over.font;
    }
    if (over.color) {
        merged.color = over.color;
    }
    if (over.strikethrough) {
        merged.strikethrough = over.strikethrough;
    }
    if (over.strikethroughColor) {
        merged.strikethroughColor = over.strikethroughColor;
    }
    return merged;
}

AttributedString::AttributedString(std::string text, TextAttributes attributes)
    : m_text(std::move(text)), m_length(utf16Length(m_text)) {
    m_spans.push_back({0, m_length, std::move(attributes)});
}
void AttributedString::addAttributes(const TextAttributes&, std::size_t, std::size_t) {}
void AttributedString::setFont(const Font&, std::size_t, std::size_t) {}
void AttributedString::setColor(const Color&, std::size_t, std::size_t) {}
void AttributedString::setStrikethrough(bool, std::size_t, std::size_t) {}
void AttributedString::append(const AttributedString&) {}
void AttributedString::append(const std::string&, TextAttributes) {}
TextAttributes AttributedString::attributesAt(std::size_t) const {
    return {};
}
std::vector<AttributedString::Run> AttributedString::runs() const {
    return {};
}
void AttributedString::splitAt(std::size_t) {}

} // namespace kit::ui
