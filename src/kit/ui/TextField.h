#pragma once
// A one-line text input. Typing goes through the delegate's should-change-characters with UTF-16
// ranges (what the app's limits count), so a refused change leaves the text as it was; becoming
// and leaving first responder asks the delegate and posts the keyboard notifications. While it is
// the first responder it shows the caret, the selection and the input method's marked text, and
// scrolls a text longer than the field so the caret stays in view.

#include "kit/ui/Control.h"
#include "kit/ui/Font.h"
#include "kit/ui/TextEditing.h"
#include "kit/ui/TextLayout.h"

#include <memory>
#include <string>

namespace kit::ui {

class TextField;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField& /*field*/) { return true; }
    virtual void textFieldDidBeginEditing(TextField& /*field*/) {}
    virtual bool textFieldShouldEndEditing(TextField& /*field*/) { return true; }
    virtual void textFieldDidEndEditing(TextField& /*field*/) {}
    virtual bool shouldChangeCharacters(TextField& /*field*/, TextRange /*range*/, const std::string& /*replacement*/) {
        return true;
    }
    virtual bool textFieldShouldReturn(TextField& /*field*/) { return true; }
    virtual bool textFieldShouldClear(TextField& /*field*/) { return true; }
};

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class KeyboardType {
    Default,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    EmailAddress,
    DecimalPad
};
enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Done };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

class TextField : public Control, public TextEditing {
public:
    explicit TextField(const Rect& frame = {});
    ~TextField() override;

    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<TextFieldDelegate> delegate() const { return m_delegate.lock(); }

    // Setting the text in code asks nobody and sends no events.
    const std::string& text() const { return m_text; }
    void setText(std::string text);
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(std::string placeholder);
    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    const Color& textColor() const { return m_textColor; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    TextBorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(TextBorderStyle style);
    bool isSecureTextEntry() const { return m_secure; }
    void setSecureTextEntry(bool secure);
    bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSize; }
    void setAdjustsFontSizeToFitWidth(bool on) { m_adjustsFontSize = on; }
    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type) { m_keyboardType = type; }
    ReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { m_returnKeyType = type; }
    // The return key is off while the field is empty.
    bool enablesReturnKeyAutomatically() const { return m_enablesReturnKeyAutomatically; }
    void setEnablesReturnKeyAutomatically(bool on) { m_enablesReturnKeyAutomatically = on; }
    bool isReturnKeyEnabled() const { return !m_enablesReturnKeyAutomatically || !m_text.empty(); }
    TextFieldViewMode clearButtonMode() const { return m_clearButtonMode; }
    void setClearButtonMode(TextFieldViewMode mode);
    // Whether the clear button shows now.
    bool isClearButtonShowing() const;
    const std::shared_ptr<View>& leftView() const { return m_leftView; }
    void setLeftView(std::shared_ptr<View> view);
    TextFieldViewMode leftViewMode() const { return m_leftViewMode; }
    void setLeftViewMode(TextFieldViewMode mode);
    const std::shared_ptr<View>& rightView() const { return m_rightView; }
    void setRightView(std::shared_ptr<View> view);
    TextFieldViewMode rightViewMode() const { return m_rightViewMode; }
    void setRightViewMode(TextFieldViewMode mode);
    // Shown instead of the keyboard (a date picker), and above it (a toolbar).
    const std::shared_ptr<View>& inputView() const { return m_inputView; }
    void setInputView(std::shared_ptr<View> view) { m_inputView = std::move(view); }
    const std::shared_ptr<View>& inputAccessoryView() const { return m_inputAccessoryView; }
    void setInputAccessoryView(std::shared_ptr<View> view) { m_inputAccessoryView = std::move(view); }
    bool isEditing() const { return m_editing; }
    // The primary language of the keyboard in use ("emoji" on the emoji keyboard).
    std::string textInputModePrimaryLanguage() const;

    // Keyboard input (through the delegate's veto). The caret and selection (selectedRange) start
    // at the end of the text.
    void insertText(const std::string& text) override;
    void paste(const std::string& text) override;
    Rect caretRect() const override;
    // The return key: asks should-return and sends EditingDidEndOnExit.
    void pressReturn();
    // The clear button.
    void clear();

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const override;

    std::string displayedText() const override;
    void draw(Canvas& canvas, const Rect& rect) override;
    void layoutSubviews() override;
    void touchesEnded(const Touches& touches) override;

protected:
    const std::string& editedText() const override { return m_text; }
    bool replaceText(TextRange range, const std::string& replacement) override;
    void editingMarksChanged() override { setNeedsDisplay(); }

private:
    // Where the text goes inside the border and the side views.
    Rect textRect() const;
    // The text as it shows while editing, and the rect it is laid out in: a text wider than the
    // field moves left so the caret stays in view.
    struct EditingLayout;
    EditingLayout editingLayout(const Shown& shown) const;
    TextStyle textStyle() const;
    void updateOverlays();

    std::weak_ptr<TextFieldDelegate> m_delegate;
    std::string m_text;
    std::string m_placeholder;
    Font m_font = Font::system(17);
    Color m_textColor = Color::black();
    TextAlignment m_alignment = TextAlignment::Left;
    TextBorderStyle m_borderStyle = TextBorderStyle::None;
    KeyboardType m_keyboardType = KeyboardType::Default;
    ReturnKeyType m_returnKeyType = ReturnKeyType::Default;
    TextFieldViewMode m_clearButtonMode = TextFieldViewMode::Never;
    TextFieldViewMode m_leftViewMode = TextFieldViewMode::Never;
    TextFieldViewMode m_rightViewMode = TextFieldViewMode::Never;
    std::shared_ptr<View> m_leftView;
    std::shared_ptr<View> m_rightView;
    std::shared_ptr<View> m_clearButton;
    std::shared_ptr<View> m_inputView;
    std::shared_ptr<View> m_inputAccessoryView;
    bool m_secure = false;
    bool m_adjustsFontSize = false;
    bool m_enablesReturnKeyAutomatically = false;
    bool m_editing = false;
};

// Moves keyboard focus to `responder` (the window's first responder), resigning the current one
// without closing the keyboard in between. Text fields and text views use it.
bool takeKeyboardFocus(const std::shared_ptr<Responder>& responder, Window* window, const View* inputView,
                       const View* accessoryView);
// Gives focus up; the keyboard hides unless another input is taking over.
void releaseKeyboardFocus(Responder& responder, Window* window, const View* inputView, const View* accessoryView);

} // namespace kit::ui
