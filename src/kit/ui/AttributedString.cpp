/*
 * Keeps a UTF-8 text together with a list of attribute spans counted in UTF-16 units. The spans
 * are sorted, touch without overlapping and cover the text from 0 to its length; an empty text has
 * none. Setting attributes first cuts spans at the range's edges and then merges into the spans
 * inside, while appending shifts the other text's spans behind the existing ones. Cuts are not
 * joined again when they are made: runs() does that when it turns the spans into byte ranges.
 */
#include "AttributedString.h"

#include "kit/base/Text.h"

#include <algorithm>

namespace kit::ui {

namespace {

// A range edge inside a surrogate pair moves to the start of the character.
std::size_t byteOffsetOfUtf16(const std::string& text, std::size_t utf16Index) {
    if (auto offset = utf8OffsetOfUtf16Index(text, utf16Index)) {
        return *offset;
    }
    // Steps back one unit at a time until an index maps to a byte offset, and ends at 0 if none
    // does.
    return utf16Index > 0 ? byteOffsetOfUtf16(text, utf16Index - 1) : 0;
}

} // namespace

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
    if (m_length > 0) {
        m_spans.push_back({0, m_length, std::move(attributes)});
    }
}

// Cuts the span that has index strictly inside it, so 0..10 cut at 4 becomes 0..4 and 4..10 with
// equal attributes. An index already on an edge changes nothing, which keeps empty spans out.
void AttributedString::splitAt(std::size_t index) {
    for (std::size_t i = 0; i < m_spans.size(); ++i) {
        Span& span = m_spans[i];
        if (index > span.start && index < span.end) {
            Span tail{index, span.end, span.attributes};
            // Shorten the span before inserting: the insertion can move the vector's storage and
            // leave this reference dangling.
            span.end = index;
            m_spans.insert(m_spans.begin() + std::ptrdiff_t(i) + 1, tail);
            return;
        }
    }
}

void AttributedString::addAttributes(const TextAttributes& attributes, std::size_t location, std::size_t length) {
    if (location >= m_length || length == 0) {
        return;
    }
    // Clipping the length before adding keeps a huge length from overflowing: location 3 with the
    // largest size_t in a text of 10 ends at 10.
    std::size_t end = location + std::min(length, m_length - location);
    splitAt(location);
    splitAt(end);
    // After both cuts no span straddles an edge, so a span is either wholly inside the range or
    // untouched.
    for (Span& span : m_spans) {
        if (span.start >= location && span.end <= end) {
            span.attributes = span.attributes.mergedWith(attributes);
        }
    }
}

void AttributedString::setFont(const Font& font, std::size_t location, std::size_t length) {
    TextAttributes attributes;
    attributes.font = font;
    addAttributes(attributes, location, length);
}

void AttributedString::setColor(const Color& color, std::size_t location, std::size_t length) {
    TextAttributes attributes;
    attributes.color = color;
    addAttributes(attributes, location, length);
}

void AttributedString::setStrikethrough(bool on, std::size_t location, std::size_t length) {
    TextAttributes attributes;
    attributes.strikethrough = on;
    addAttributes(attributes, location, length);
}

void AttributedString::append(const AttributedString& other) {
    for (const Span& span : other.m_spans) {
        // m_length must still be the old length here, as it is the shift for the new spans; it
        // grows after the loop.
        m_spans.push_back({span.start + m_length, span.end + m_length, span.attributes});
    }
    m_text += other.m_text;
    m_length += other.m_length;
}

void AttributedString::append(const std::string& text, TextAttributes attributes) {
    append(AttributedString(text, std::move(attributes)));
}

TextAttributes AttributedString::attributesAt(std::size_t index) const {
    for (const Span& span : m_spans) {
        if (index >= span.start && index < span.end) {
            return span.attributes;
        }
    }
    return {};
}

std::vector<AttributedString::Run> AttributedString::runs() const {
    std::vector<Run> runs;
    for (const Span& span : m_spans) {
        std::size_t start = byteOffsetOfUtf16(m_text, span.start);
        std::size_t end = byteOffsetOfUtf16(m_text, span.end);
        // A span over the first half of a surrogate pair shrinks to nothing. With a four-byte
        // character cut at unit 1, span 0..1 gives bytes 0..0 and is dropped, and span 1..2 gives
        // 0..4, so the later span styles the character.
        if (start == end) {
            continue;
        }
        if (!runs.empty() && runs.back().attributes == span.attributes && runs.back().byteEnd == start) {
            runs.back().byteEnd = end;
        } else {
            runs.push_back({start, end, span.attributes});
        }
    }
    return runs;
}

} // namespace kit::ui
