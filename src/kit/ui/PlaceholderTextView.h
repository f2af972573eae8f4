#pragma once
// A text view that shows a grey hint where the text goes while it has none ("写评论..."), as forms
// with a free text do; the hint is no part of the text.

#include "kit/ui/TextView.h"

#include <string>

namespace kit::ui {

class PlaceholderTextView : public TextView {
public:
    explicit PlaceholderTextView(const Rect& frame = {});

    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(std::string placeholder);
    const Color& placeholderColor() const { return m_placeholderColor; }
    void setPlaceholderColor(const Color& color);
    // Whether the hint shows: no text and nothing being composed.
    bool isShowingPlaceholder() const;

    void draw(Canvas& canvas, const Rect& rect) override;

private:
    std::string m_placeholder;
    Color m_placeholderColor = Color::fromRGB(199, 199, 205);
};

} // namespace kit::ui
