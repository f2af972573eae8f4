/*
 * Shows and edits wrapped text inside a scroll view. Text, font and width give the content height;
 * the same text box and style then serve drawing, caret placement, taps and line movement, so
 * these agree on where a character is. User edits come in through insertText and replaceText,
 * where the delegate may refuse them, while setText bypasses it. Focus changes ask the delegate
 * first, switch m_editing, and report afterwards.
 */
#include "kit/ui/TextView.h"

#include "kit/base/Text.h"
#include "kit/ui/Canvas.h"
#include "kit/ui/Window.h"

namespace kit::ui {

TextView::TextView(const Rect& frame) : ScrollView(frame) {
    setBackgroundColor(Color::white());
}

// One delegate is kept twice, weakly both times: typed here for the text calls, and in ScrollView
// for the scrolling ones.
void TextView::setDelegate(std::weak_ptr<TextViewDelegate> delegate) {
    m_textDelegate = delegate;
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate));
}

void TextView::setText(std::string text) {
    m_text = std::move(text);
    resetEditing();
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setFont(const Font& font) {
    m_font = font;
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setTextColor(const Color& color) {
    m_textColor = color;
    setNeedsDisplay();
}

// A box height of 0 means no limit, so the full text is measured. In a view 320 wide, text wraps
// at 304; if it comes out 60 tall, the content is 320 × 76.
void TextView::updateContentSize() {
    double width = bounds().width() - 2 * TextInset;
    Size text = TextLayout::measure(m_text, m_font, {width, 0}, LineBreakMode::WordWrap, 0);
    setContentSize({bounds().width(), text.height + 2 * TextInset});
}

bool TextView::replaceText(TextRange range, const std::string& replacement) {
    // Holds the view through the delegate calls, which may drop its last other owner.
    auto keep = shared_from_this();
    auto d = textDelegate();
    if (d && !d->shouldChangeText(*this, range, replacement)) {
        return false;
    }
    std::string before = m_text;
    m_text = utf16ReplaceRange(m_text, range.location, range.length, replacement);
    updateContentSize();
    placeCaretAfter(range, replacement);
    // Replacing "a" with "a" is accepted and moves the caret, but textViewDidChange is not sent.
    // False is kept for a refusal by the delegate.
    if (m_text == before) {
        return true;
    }
    updateContentSize();
    setNeedsDisplay();
    if (d) {
        d->textViewDidChange(*this);
    }
    return true;
}

void TextView::insertText(const std::string& text) {
    replaceSelection(text);
}

Rect TextView::textRect() const {
    // The height is a limit, not a fit: text is laid out from the top, and the content height
    // already exceeds the text's by both insets, so no line is dropped.
    return {TextInset, TextInset, bounds().width() - 2 * TextInset, std::max(contentSize().height, bounds().height())};
}

TextStyle TextView::textStyle() const {
    TextStyle style;
    style.font = m_font;
    style.color = m_textColor;
    style.numberOfLines = 0;
    style.lineBreakMode = LineBreakMode::WordWrap;
    return style;
}

std::size_t TextView::lineTarget(CaretMovement movement, std::size_t caret) const {
    TextLayout layout(m_text, textStyle());
    switch (movement) {
    case CaretMovement::LineStart:
        return layout.lineRange(caret, textRect()).first;
    case CaretMovement::LineEnd:
        return layout.lineRange(caret, textRect()).second;
    case CaretMovement::LineUp:
        return layout.indexOnAdjacentLine(caret, -1, textRect());
    case CaretMovement::LineDown:
        return layout.indexOnAdjacentLine(caret, 1, textRect());
    default:
        return TextEditing::lineTarget(movement, caret);
    }
}

Rect TextView::caretRect() const {
    Shown shown = shownText(false);
    Rect caret = TextLayout(shown.text, textStyle()).caretRect(shown.caret, textRect(), false);
    // Two points wide, centred on the layout's caret position: x 50 covers 49 to 51.
    return {caret.x() - 1, caret.y(), 2, caret.height()};
}

void TextView::editingMarksChanged() {
    setNeedsDisplay();
    if (m_editing) {
        // The caret stays in view as it moves down a long text.
        scrollRectToVisible(caretRect(), false);
    }
}

bool TextView::isFirstResponder() const {
    Window* w = window();
    return w && w->firstResponder().get() == this;
}

bool TextView::becomeFirstResponder() {
    if (isFirstResponder()) {
        return true;
    }
    if (!m_editable || !window()) {
        return false;
    }
    auto keep = sharedSelf<TextView>();
    auto d = textDelegate();
    if (d && !d->textViewShouldBeginEditing(*this)) {
        return false;
    }
    if (!takeKeyboardFocus(keep, window(), nullptr, m_inputAccessoryView.get())) {
        return false;
    }
    resetEditing();
    // Set before the delegate hears of it, so isEditing() is already true in
    // textViewDidBeginEditing.
    m_editing = true;
    if (d) {
        d->textViewDidBeginEditing(*this);
    }
    return true;
}

bool TextView::resignFirstResponder() {
    if (!isFirstResponder()) {
        return true;
    }
    auto keep = shared_from_this();
    auto d = textDelegate();
    if (d && !d->textViewShouldEndEditing(*this)) {
        return false;
    }
    // Cleared first, so a change of marks from here on no longer scrolls to the caret.
    m_editing = false;
    unmarkText();
    setNeedsDisplay();
    releaseKeyboardFocus(*this, window(), nullptr, m_inputAccessoryView.get());
    if (d) {
        d->textViewDidEndEditing(*this);
    }
    return true;
}

void TextView::touchesEnded(const Touches& touches) {
    // While the input method has marked text, a tap goes to the next branch, where
    // becomeFirstResponder returns at once for a view already in focus, and the caret stays put.
    if (m_editable && m_editing && markedText().empty() && !touches.empty()) {
        // A tap in the text being edited puts the caret at the tapped character.
        Point at = touches.front()->locationIn(this);
        placeCaret(textIndex(TextLayout(m_text, textStyle()).indexAt(at, textRect(), false), false));
    } else if (m_editable) {
        becomeFirstResponder();
    } else {
        ScrollView::touchesEnded(touches);
    }
}

void TextView::draw(Canvas& canvas, const Rect& /*rect*/) {
    if (!m_editing) {
        TextLayout(m_text, textStyle()).draw(canvas, textRect(), false);
        return;
    }
    Shown shown = shownText(false);
    TextLayout layout(shown.text, textStyle());
    // Painted in this order so the selection lies behind the glyphs and the caret and marks lie
    // over them.
    drawSelection(canvas, layout, shown, textRect(), false);
    layout.draw(canvas, textRect(), false);
    drawCaretAndMarks(canvas, layout, shown, textRect(), false);
}

} // namespace kit::ui
