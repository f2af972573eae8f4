#pragma once
// A text on screen: plain or attributed (font and colour per range, strike-through), aligned,
// over a number of lines, wrapped by word or character, truncated at the head, middle or tail,
// optionally shrunk to fit its width (down to a legible floor, before it is cut). It measures and
// draws through TextLayout, the one measurement the app's text-size helper also uses.

#include "kit/ui/AttributedString.h"
#include "kit/ui/TextLayout.h"
#include "kit/ui/View.h"

#include <optional>
#include <string>

namespace kit::ui {

class Label : public View {
public:
    explicit Label(const Rect& frame = {});

    const std::string& text() const;
    void setText(std::string text);
    // Set: the label shows these runs over its own font and colour. Setting plain text drops them.
    const std::optional<AttributedString>& attributedText() const { return m_attributed; }
    void setAttributedText(AttributedString text);

    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    const Color& textColor() const { return m_textColor; }
    void setTextColor(const Color& color);
    const std::optional<Color>& highlightedTextColor() const { return m_highlightedTextColor; }
    void setHighlightedTextColor(const Color& color) {
        m_highlightedTextColor = color;
        textChanged();
    }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    // A disabled label draws its text grey.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    // 0 = as many as the height holds.
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode);
    // On a one-line label: the font shrinks as far as the text needs to fit the width before it is
    // cut, down to the minimum scale factor when set, else the minimum font size when set, else
    // kit's ShrinkFloor. Measuring the label (sizeThatFits) never shrinks it.
    bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSize; }
    void setAdjustsFontSizeToFitWidth(bool on);
    double minimumScaleFactor() const { return m_minimumScaleFactor; }
    void setMinimumScaleFactor(double factor);
    double minimumFontSize() const { return m_minimumFontSize; }
    void setMinimumFontSize(double size);

    // The style the text is laid out with now.
    TextStyle textStyle() const;
    // Kept, with its arrangements, until the text or a part of its style changes.
    const TextLayout& textLayout() const;
    // The lines a person sees in the current bounds (with the ellipsis where cut).
    std::vector<std::string> visibleLines() const;

    // One line: as wide as the text; more lines: within the given width.
    Size sizeThatFits(Size size) const override;
    void draw(Canvas& canvas, const Rect& rect) override;
    // Draws the text into `rect`; subclasses draw around it (a strike line over a price).
    virtual void drawText(Canvas& canvas, const Rect& rect);
    std::string displayedText() const override { return text(); }

protected:
    // Drops the kept layout and redraws; subclasses call it when what they draw changes with it.
    void textChanged();

private:
    mutable std::optional<TextLayout> m_layout;
    std::string m_text;
    std::optional<AttributedString> m_attributed;
    Font m_font = Font::system(17);
    Color m_textColor = Color::black();
    std::optional<Color> m_highlightedTextColor;
    TextAlignment m_alignment = TextAlignment::Left;
    LineBreakMode m_lineBreakMode = LineBreakMode::TruncateTail;
    int m_numberOfLines = 1;
    double m_minimumScaleFactor = 0;
    double m_minimumFontSize = 0;
    bool m_adjustsFontSize = false;
    bool m_highlighted = false;
    bool m_enabled = true;
};

} // namespace kit::ui
