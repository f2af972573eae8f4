#pragma once
// Text with attributes on ranges counted in UTF-16 units, as the app's attributed labels set them
// (a bold price inside a grey sentence, a struck-through old price). Unset attributes fall back to
// the label's font and colour.

#include "Color.h"
#include "Font.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {

struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> color;
    std::optional<bool> strikethrough;
    std::optional<Color> strikethroughColor;
    // Later attributes win where set.
    TextAttributes mergedWith(const TextAttributes& over) const;
    friend bool operator==(const TextAttributes&, const TextAttributes&) = default;
};

class AttributedString {
public:
    struct Run {
        std::size_t byteStart = 0; // UTF-8 offsets into text()
        std::size_t byteEnd = 0;
        TextAttributes attributes;
    };

    AttributedString() = default;
    explicit AttributedString(std::string text, TextAttributes attributes = {});

    const std::string& text() const { return m_text; }
    // In UTF-16 units.
    std::size_t length() const { return m_length; }
    bool empty() const { return m_text.empty(); }

    // Ranges are in UTF-16 units and clipped to the text; an out-of-range call changes nothing.
    void addAttributes(const TextAttributes& attributes, std::size_t location, std::size_t length);
    void setFont(const Font& font, std::size_t location, std::size_t length);
    void setColor(const Color& color, std::size_t location, std::size_t length);
    void setStrikethrough(bool on, std::size_t location, std::size_t length);
    void append(const AttributedString& other);
    void append(const std::string& text, TextAttributes attributes = {});

    // The attributes at a UTF-16 index (empty outside).
    TextAttributes attributesAt(std::size_t index) const;
    // Maximal runs of equal attributes covering the whole text, in order.
    std::vector<Run> runs() const;

private:
    struct Span {
        std::size_t start = 0; // UTF-16 units
        std::size_t end = 0;
        TextAttributes attributes;
    };
    void splitAt(std::size_t index);
    std::string m_text;
    std::size_t m_length = 0;
    std::vector<Span> m_spans;
};

} // namespace kit::ui
