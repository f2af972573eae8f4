#pragma once
// The plain text and text buttons of the system's own chrome (navigation bar, alerts, action
// sheets): what they show is a text in a style, and people find and tap them by that text.

#include "kit/ui/Control.h"
#include "kit/ui/TextLayout.h"

#include <string>

namespace kit::ui {

// The colours of the system's alerts and action sheets.
inline const Color ChromeButtonBlue = Color::fromRGB(0, 122, 255);
inline const Color ChromeSeparatorGray = Color::fromWhite(0.8);
inline const Color ChromePressedGray = Color::fromWhite(0.85);

class ChromeText : public View {
public:
    ChromeText(std::string text, TextStyle style, std::string className = "ChromeText");
    std::string className() const override { return m_className; }
    std::string displayedText() const override { return m_text; }
    const TextStyle& style() const { return m_style; }
    // Wrapped within the width (width ≤ 0: one line).
    Size sizeThatFits(Size size) const override;
    void draw(Canvas& canvas, const Rect& rect) override;

private:
    std::string m_text;
    TextStyle m_style;
    std::string m_className;
};

class ChromeButton : public Control {
public:
    ChromeButton(std::string title, TextStyle style, std::string className = "ChromeButton");
    std::string className() const override { return m_className; }
    std::string displayedText() const override { return m_title; }
    // Drawn before the title but not part of it (the back button's chevron).
    void setPrefix(std::string prefix) { m_prefix = std::move(prefix); }
    // Shown behind the title while the finger is down (clear: the title dims instead).
    void setHighlightColor(const Color& color) { m_highlightColor = color; }
    Size sizeThatFits(Size size) const override;
    void draw(Canvas& canvas, const Rect& rect) override;

private:
    std::string m_title;
    std::string m_prefix;
    TextStyle m_style;
    std::string m_className;
    Color m_highlightColor = Color::clear();
};

} // namespace kit::ui
