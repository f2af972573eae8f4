#include "kit/ui/TextView.h"

#include "kit/base/Text.h"
#include "kit/ui/Canvas.h"
#include "kit/ui/Window.h"

namespace kit::ui {

namespace {
constexpr double TextInset = 8;
} // namespace

TextView::TextView(const Rect& frame) : ScrollView(frame) {
    setBackgroundColor(Color::white());
}

void TextView::setDelegate(std::weak_ptr<TextViewDelegate> delegate) {
    m_textDelegate = delegate;
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate));
}

void TextView::setText(std::string text) {
    m_text = std::move(text);
    m_selection = {utf16Length(m_text), 0};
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

void TextView::setSelectedRange(TextRange range) {
    std::size_t length = utf16Length(m_text);
    range.location = std::min(range.location, length);
    range.length = std::min(range.length, length - range.location);
    m_selection = range;
}

void TextView::updateContentSize() {
    double width = bounds().width() - 2 * TextInset;
    Size text = TextLayout::measure(m_text, m_font, {width, 0}, LineBreakMode::WordWrap, 0);
    setContentSize({bounds().width(), text.height + 2 * TextInset});
}

bool TextView::edit(TextRange range, const std::string& replacement) {
    auto keep = shared_from_this();
    auto d = textDelegate();
    if (d && !d->shouldChangeText(*this, range, replacement)) {
        return false;
    }
    std::string before = m_text;
    m_text = utf16ReplaceRange(m_text, range.location, range.length, replacement);
    m_selection = {std::min(utf16Length(m_text), range.location + utf16Length(replacement)), 0};
    if (m_text == before) {
        return false;
    }
    updateContentSize();
    setNeedsDisplay();
    if (d) {
        d->textViewDidChange(*this);
    }
    return true;
}

void TextView::insertText(const std::string& text) {
    if (m_editable) {
        edit(m_selection, text);
    }
}

void TextView::deleteBackward() {
    if (!m_editable) {
        return;
    }
    if (m_selection.length > 0) {
        edit(m_selection, "");
        return;
    }
    if (m_selection.location == 0) {
        return;
    }
    auto characters = composedCharacters(utf16SubstringTo(m_text, m_selection.location));
    std::size_t length = characters.empty() ? 1 : utf16Length(characters.back());
    edit({m_selection.location - length, length}, "");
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
    auto keep = std::static_pointer_cast<TextView>(shared_from_this());
    auto d = textDelegate();
    if (d && !d->textViewShouldBeginEditing(*this)) {
        return false;
    }
    if (!takeKeyboardFocus(keep, window(), nullptr, m_inputAccessoryView.get())) {
        return false;
    }
    m_editing = true;
    m_selection = {utf16Length(m_text), 0};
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
    m_editing = false;
    releaseKeyboardFocus(*this, window(), nullptr, m_inputAccessoryView.get());
    if (d) {
        d->textViewDidEndEditing(*this);
    }
    return true;
}

void TextView::touchesEnded(const Touches& touches) {
    if (m_editable) {
        becomeFirstResponder();
    } else {
        ScrollView::touchesEnded(touches);
    }
}

void TextView::draw(Canvas& canvas, const Rect& /*rect*/) {
    TextStyle style;
    style.font = m_font;
    style.color = m_textColor;
    style.numberOfLines = 0;
    style.lineBreakMode = LineBreakMode::WordWrap;
    Size size = contentSize();
    TextLayout(m_text, style)
        .draw(canvas,
              {TextInset, TextInset, bounds().width() - 2 * TextInset, std::max(size.height, bounds().height())},
              false);
}

} // namespace kit::ui
