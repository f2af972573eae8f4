/*
 * A one-line text field: it keeps the text, takes and gives up the keyboard, and draws itself.
 * Typed and pasted text and deletions arrive through TextEditing and end in replaceText, which
 * asks the delegate, stores the text, moves the caret and then announces the change. Focus is
 * recorded in the window, while m_editing decides which overlays show and how the field draws, so
 * both change together when focus moves. Drawing, caretRect and taps share editingLayout, which
 * keeps the visible caret and the tapped character in agreement.
 */
#include "kit/ui/TextField.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Text.h"
#include "kit/ui/Button.h"
#include "kit/ui/Canvas.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/Window.h"

#include <optional>

namespace kit::ui {

namespace {

// Set while one responder resigns in favour of another, so that releaseKeyboardFocus does not
// announce the keyboard as hidden just before it is shown again.
bool g_handingOver = false;

bool modeShows(TextFieldViewMode mode, bool editing) {
    switch (mode) {
    case TextFieldViewMode::Never:
        return false;
    case TextFieldViewMode::WhileEditing:
        return editing;
    case TextFieldViewMode::UnlessEditing:
        return !editing;
    case TextFieldViewMode::Always:
        return true;
    }
    return false;
}

} // namespace

// Asks the current responder to resign before installing the new one. If it refuses, the window
// keeps it and the result is false. A responder that already has the focus gets true, and no
// second show is posted.
bool takeKeyboardFocus(const std::shared_ptr<Responder>& responder, Window* window, const View* inputView,
                       const View* accessoryView) {
    if (!window) {
        return false;
    }
    auto current = window->firstResponder();
    if (current == responder) {
        return true;
    }
    if (current) {
        g_handingOver = true;
        bool resigned = current->resignFirstResponder();
        g_handingOver = false;
        if (!resigned) {
            return false;
        }
    }
    window->setFirstResponder(responder);
    Keyboard::postShow(inputView, accessoryView);
    return true;
}

void releaseKeyboardFocus(Responder& responder, Window* window, const View* inputView, const View* accessoryView) {
    // The focus is cleared only if this responder still holds it, so a late call cannot take it
    // from another.
    if (window && window->firstResponder().get() == &responder) {
        window->setFirstResponder(nullptr);
    }
    if (!g_handingOver) {
        Keyboard::postHide(inputView, accessoryView);
    }
}

// A layout together with the rectangle it must be drawn and measured in, which for long text is
// shifted left of the field's text area.
struct TextField::EditingLayout {
    TextLayout layout;
    Rect rect;
};

TextField::TextField(const Rect& frame) : Control(frame) {}

TextField::~TextField() = default;

// Setting the text from code asks no delegate and sends no EditingChanged. The text is stored
// first because resetEditing puts the caret at its end.
void TextField::setText(std::string text) {
    m_text = std::move(text);
    resetEditing();
    updateOverlays();
    setNeedsDisplay();
}

void TextField::setPlaceholder(std::string placeholder) {
    m_placeholder = std::move(placeholder);
    setNeedsDisplay();
}

void TextField::setFont(const Font& font) {
    m_font = font;
    setNeedsDisplay();
}

void TextField::setTextColor(const Color& color) {
    m_textColor = color;
    setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment) {
    m_alignment = alignment;
    setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle style) {
    m_borderStyle = style;
    // White is filled in only over a fully transparent background, so a colour already chosen is
    // kept.
    if (style == TextBorderStyle::RoundedRect && backgroundColor().alpha == 0) {
        setBackgroundColor(Color::white());
    }
    setNeedsDisplay();
}

void TextField::setSecureTextEntry(bool secure) {
    m_secure = secure;
    setNeedsDisplay();
}

void TextField::setClearButtonMode(TextFieldViewMode mode) {
    m_clearButtonMode = mode;
    updateOverlays();
}

bool TextField::isClearButtonShowing() const {
    return !m_text.empty() && modeShows(m_clearButtonMode, m_editing);
}

void TextField::setLeftView(std::shared_ptr<View> view) {
    // updateOverlays knows only the current view, so the old one has to be detached before it is
    // replaced.
    if (m_leftView) {
        m_leftView->removeFromSuperview();
    }
    m_leftView = std::move(view);
    updateOverlays();
}

void TextField::setLeftViewMode(TextFieldViewMode mode) {
    m_leftViewMode = mode;
    updateOverlays();
}

void TextField::setRightView(std::shared_ptr<View> view) {
    if (m_rightView) {
        m_rightView->removeFromSuperview();
    }
    m_rightView = std::move(view);
    updateOverlays();
}

void TextField::setRightViewMode(TextFieldViewMode mode) {
    m_rightViewMode = mode;
    updateOverlays();
}

// Brings the subviews in line with the modes, the text and the editing state. It attaches or
// detaches a view only when that differs from the present state, so it can be called after any
// change.
void TextField::updateOverlays() {
    // Adding subviews needs the field to be owned by a shared_ptr. Until then nothing is attached,
    // and a later call catches up.
    if (weak_from_this().expired()) {
        return;
    }
    auto place = [this](const std::shared_ptr<View>& view, bool show) {
        if (!view) {
            return;
        }
        if (show && view->superview().get() != this) {
            addSubview(view);
        } else if (!show && view->superview().get() == this) {
            view->removeFromSuperview();
        }
    };
    place(m_leftView, modeShows(m_leftViewMode, m_editing));
    // The clear button takes the right side, so the right view gives way while the button shows.
    place(m_rightView, modeShows(m_rightViewMode, m_editing) && !isClearButtonShowing());
    if (isClearButtonShowing() && !m_clearButton) {
        auto button = Button::make(ButtonType::Custom);
        button->setTitle("\u2715");
        button->setTitleColor(Color::gray());
        // The field holds the button and the button holds this action; a strong pointer here would
        // make a cycle and keep the field alive.
        std::weak_ptr<TextField> weak = weakSelf<TextField>();
        button->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
            if (auto self = weak.lock()) {
                self->clear();
            }
        });
        m_clearButton = button;
    }
    place(m_clearButton, isClearButtonShowing());
    setNeedsLayout();
}

// Side views keep their own size and are centred vertically: a view 15 high in a field 31 high
// sits at y = 8. The clear button's width of 29 is the same figure textRect reserves.
void TextField::layoutSubviews() {
    Rect b = bounds();
    if (m_leftView) {
        Rect f = m_leftView->frame();
        m_leftView->setFrame({0, (b.height() - f.height()) / 2, f.width(), f.height()});
    }
    if (m_rightView) {
        Rect f = m_rightView->frame();
        m_rightView->setFrame({b.width() - f.width(), (b.height() - f.height()) / 2, f.width(), f.height()});
    }
    if (m_clearButton) {
        m_clearButton->setFrame({b.width() - 29, (b.height() - 29) / 2, 29, 29});
    }
}

std::string TextField::textInputModePrimaryLanguage() const {
    return Keyboard::primaryLanguage();
}

bool TextField::replaceText(TextRange range, const std::string& replacement) {
    // The delegate, the actions and the notification's observers may drop the last outside
    // reference to the field; this one keeps it alive until the method returns.
    auto keep = shared_from_this();
    if (auto d = delegate(); d && !d->shouldChangeCharacters(*this, range, replacement)) {
        return false;
    }
    std::string before = m_text;
    m_text = utf16ReplaceRange(m_text, range.location, range.length, replacement);
    // The caret moves even if the text comes out the same, as when a selected "a" is replaced by
    // "a". In that case no change is announced, but the result is still true because the delegate
    // agreed.
    placeCaretAfter(range, replacement);
    if (m_text == before) {
        return true;
    }
    updateOverlays();
    setNeedsDisplay();
    sendActions(ControlEvent::EditingChanged);
    if (AppContext* app = AppContext::currentOrNull()) {
        // This pointer shares ownership with `keep` but points to the field as a TextField.
        app->notifications().post("TextFieldTextDidChangeNotification", std::shared_ptr<TextField>(keep, this));
    }
    return true;
}

void TextField::insertText(const std::string& text) {
    // A newline on its own is the Return key and is not inserted.
    if (text == "\n") {
        pressReturn();
        return;
    }
    replaceSelection(text);
}

// The field has one line, so each line break becomes a space: "a\r\nb" turns into "a b". Going
// byte by byte is fine in UTF-8, where these two values never occur inside a longer character.
void TextField::paste(const std::string& text) {
    std::string oneLine;
    oneLine.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue; // "\r\n" is one break
        }
        oneLine += (text[i] == '\n' || text[i] == '\r') ? ' ' : text[i];
    }
    replaceSelection(oneLine);
}

// Does not give up the focus itself; that is left to the delegate or an action. The delegate's
// answer is not used, and the event is sent either way.
void TextField::pressReturn() {
    if (!isReturnKeyEnabled()) {
        return;
    }
    auto keep = shared_from_this();
    if (auto d = delegate()) {
        d->textFieldShouldReturn(*this);
    }
    sendActions(ControlEvent::EditingDidEndOnExit);
}

// Asks textFieldShouldClear, not the delegate's check for character changes, and asks even when
// the text is empty. An empty field then sends no event.
void TextField::clear() {
    auto keep = shared_from_this();
    if (auto d = delegate(); d && !d->textFieldShouldClear(*this)) {
        return;
    }
    if (m_text.empty()) {
        return;
    }
    m_text.clear();
    resetEditing();
    updateOverlays();
    setNeedsDisplay();
    sendActions(ControlEvent::EditingChanged);
}

bool TextField::isFirstResponder() const {
    Window* w = window();
    return w && w->firstResponder().get() == this;
}

// The delegate is asked before the focus moves, so its veto leaves the previous responder
// untouched. If that responder refuses to resign, this field has changed nothing either.
bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) {
        return true;
    }
    if (!canBecomeFirstResponder() || !window()) {
        return false;
    }
    auto keep = sharedSelf<TextField>();
    if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) {
        return false;
    }
    if (!takeKeyboardFocus(keep, window(), m_inputView.get(), m_inputAccessoryView.get())) {
        return false;
    }
    Keyboard::presentInputViews(*window(), m_inputView, m_inputAccessoryView);
    // Set before updateOverlays, which reads it to pick the views shown while editing.
    m_editing = true;
    resetEditing();
    updateOverlays();
    if (auto d = delegate()) {
        d->textFieldDidBeginEditing(*this);
    }
    sendActions(ControlEvent::EditingDidBegin);
    setNeedsDisplay();
    return true;
}

// A field without the focus counts as resigned and returns true. A delegate's refusal returns
// false before anything has changed, and takeKeyboardFocus then leaves the focus here.
bool TextField::resignFirstResponder() {
    if (!isFirstResponder()) {
        return true;
    }
    auto keep = shared_from_this();
    if (auto d = delegate(); d && !d->textFieldShouldEndEditing(*this)) {
        return false;
    }
    m_editing = false;
    // Unfinished input method text is dropped, not added to the field's text.
    unmarkText();
    Keyboard::dismissInputViews(m_inputView, m_inputAccessoryView);
    releaseKeyboardFocus(*this, window(), m_inputView.get(), m_inputAccessoryView.get());
    updateOverlays();
    if (auto d = delegate()) {
        d->textFieldDidEndEditing(*this);
    }
    sendActions(ControlEvent::EditingDidEnd);
    setNeedsDisplay();
    return true;
}

void TextField::touchesEnded(const Touches& touches) {
    Point at = touches.empty() ? Point{} : touches.front()->locationIn(this);
    bool inside = !touches.empty() && pointInside(at);
    // Read before the base class handles the touch, as its actions may move the focus. The caret
    // is placed only if the field was being edited both before and after; otherwise the tap asks
    // for the focus.
    bool wasEditing = m_editing;
    auto keep = shared_from_this();
    Control::touchesEnded(touches);
    if (!inside || !isEnabled()) {
        return;
    }
    if (wasEditing && m_editing && markedText().empty()) {
        // A tap in the field being edited puts the caret at the tapped character.
        Shown shown = shownText(m_secure);
        EditingLayout placed = editingLayout(shown);
        // indexAt gives a position in the shown text, dots included; textIndex turns it into one
        // in the real text.
        placeCaret(textIndex(placed.layout.indexAt(at, placed.rect), m_secure));
    } else {
        becomeFirstResponder();
    }
}

std::string TextField::displayedText() const {
    return m_secure ? editing::dotted(m_text) : m_text;
}

// The left view replaces the border's inset, and a side view that is not attached takes no room. A
// field 200 wide with a rounded border and the clear button leaves 200 - 7 - 29 = 164 for the
// text.
Rect TextField::textRect() const {
    Rect b = bounds();
    double left = m_borderStyle == TextBorderStyle::None ? 0 : 7;
    if (m_leftView && m_leftView->superview().get() == this) {
        left = m_leftView->frame().maxX();
    }
    double right = isClearButtonShowing()
                       ? 29
                       : (m_rightView && m_rightView->superview().get() == this ? m_rightView->frame().width() : 0);
    return {left, 0, b.width() - left - right, b.height()};
}

TextStyle TextField::textStyle() const {
    TextStyle style;
    style.font = m_font;
    style.color = m_textColor;
    style.alignment = m_alignment;
    style.numberOfLines = 1;
    style.adjustsFontSizeToFitWidth = m_adjustsFontSize;
    style.minimumScaleFactor = 0.5;
    return style;
}

TextField::EditingLayout TextField::editingLayout(const Shown& shown) const {
    Rect box = textRect();
    TextStyle style = textStyle();
    // The size it shows at when not being edited, so the text does not jump on focus.
    double scale = TextLayout(shown.text, style).fittingScale(box.width());
    style.font = style.font.withSize(style.font.pointSize() * scale);
    // The scale is already in the font; left on, the fitting would hide whether the text is really
    // too wide at this size.
    style.adjustsFontSizeToFitWidth = false;
    TextLayout fitted(shown.text, style);
    if (fitted.sizeThatFits({0, 0}).width <= box.width()) {
        return {std::move(fitted), box};
    }
    // Too long for the field: one unbounded line, moved left far enough to show the caret.
    style.lineBreakMode = LineBreakMode::Clip;
    style.alignment = TextAlignment::Left;
    TextLayout line(shown.text, style);
    Rect unbounded{box.x(), box.y(), 0, box.height()};
    double caretX = line.caretRect(shown.caret, unbounded).x();
    // Keeps one point free for the right half of the caret. If the text area ends at 107 and the
    // caret is at 150, the shift is 44 and the caret lands at 106, drawn from 105 to 107. A caret
    // already in view gives no shift.
    double shift = std::max(0.0, caretX + 1 - box.maxX());
    return {std::move(line), unbounded.offsetBy(-shift, 0)};
}

Rect TextField::caretRect() const {
    Shown shown = shownText(m_secure);
    EditingLayout placed = editingLayout(shown);
    Rect caret = placed.layout.caretRect(shown.caret, placed.rect);
    return {caret.x() - 1, caret.y(), 2, caret.height()};
}

void TextField::draw(Canvas& canvas, const Rect& /*rect*/) {
    Rect b = bounds();
    if (m_borderStyle == TextBorderStyle::RoundedRect || m_borderStyle == TextBorderStyle::Bezel) {
        canvas.setStrokeColor(Color::fromRGB(204, 204, 204));
        canvas.setLineWidth(0.5);
        // Inset by half the line width, so the whole stroke falls inside the bounds.
        canvas.strokeRoundedRect(b.insetBy(0.25, 0.25), m_borderStyle == TextBorderStyle::RoundedRect ? 5 : 0);
    } else if (m_borderStyle == TextBorderStyle::Line) {
        canvas.setStrokeColor(Color::black());
        canvas.setLineWidth(1);
        canvas.strokeRect(b.insetBy(0.5, 0.5));
    }
    Rect box = textRect();
    TextStyle style = textStyle();
    std::optional<Shown> shown;
    if (m_editing) {
        shown = shownText(m_secure);
    }
    // The placeholder stays while an empty field is being edited, until the input method marks
    // some text. The code below then still draws the caret over it.
    if (m_text.empty() && (!shown || shown->marked.length == 0)) {
        style.color = Color::fromRGB(199, 199, 205);
        TextLayout(m_placeholder, style).draw(canvas, box);
    } else if (!shown) {
        TextLayout(displayedText(), style).draw(canvas, box);
    }
    if (!shown) {
        return;
    }
    EditingLayout placed = editingLayout(*shown);
    canvas.save();
    // One point wider on each side, so the two-point caret is not cut in half at either edge of
    // the text area.
    canvas.clipToRect({box.x() - 1, 0, box.width() + 2, b.height()});
    drawSelection(canvas, placed.layout, *shown, placed.rect, true);
    placed.layout.draw(canvas, placed.rect);
    drawCaretAndMarks(canvas, placed.layout, *shown, placed.rect, true);
    canvas.restore();
}

} // namespace kit::ui
