/*
 * Paints a hint inside the text view's insets while there is neither text nor marked text, then
 * lets the base class draw as usual. Whether it shows is worked out at each draw, so no flag has
 * to follow the text.
 */
#include "kit/ui/PlaceholderTextView.h"

#include "kit/ui/TextLayout.h"

namespace kit::ui {

PlaceholderTextView::PlaceholderTextView(const Rect& frame) : TextView(frame) {}

void PlaceholderTextView::setPlaceholder(std::string placeholder) {
    m_placeholder = std::move(placeholder);
    setNeedsDisplay();
}

void PlaceholderTextView::setPlaceholderColor(const Color& color) {
    m_placeholderColor = color;
    setNeedsDisplay();
}

bool PlaceholderTextView::isShowingPlaceholder() const {
    return text().empty() && markedText().empty() && !m_placeholder.empty();
}

void PlaceholderTextView::draw(Canvas& canvas, const Rect& rect) {
    // The hint goes first so that whatever the base class draws lies over it.
    if (isShowingPlaceholder()) {
        TextStyle style;
        style.font = font();
        style.color = m_placeholderColor;
        style.numberOfLines = 0;
        style.lineBreakMode = LineBreakMode::WordWrap;
        // The inset is taken off at both sides, hence twice from the width and height.
        Rect box{TextInset, TextInset, bounds().width() - 2 * TextInset, bounds().height() - 2 * TextInset};
        TextLayout(m_placeholder, style).draw(canvas, box, false);
    }
    TextView::draw(canvas, rect);
}

} // namespace kit::ui
