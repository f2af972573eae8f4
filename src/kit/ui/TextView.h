#pragma once
// A scrolling multi-line text input. Edits go through should-change-text-in-range (UTF-16 ranges;
// the return key arrives as "\n", which screens often take to close the keyboard). While it is the
// first responder it shows the caret, the selection and the input method's marked text; up and
// down move by the lines shown.

#include "kit/ui/Font.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextEditing.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextLayout.h"

namespace kit::ui {

class TextView;

class TextViewDelegate : public ScrollViewDelegate {
public:
    virtual bool textViewShouldBeginEditing(TextView& /*view*/) { return true; }
    virtual void textViewDidBeginEditing(TextView& /*view*/) {}
    virtual bool textViewShouldEndEditing(TextView& /*view*/) { return true; }
    virtual void textViewDidEndEditing(TextView& /*view*/) {}
    virtual bool shouldChangeText(TextView& /*view*/, TextRange /*range*/, const std::string& /*replacement*/) {
        return true;
    }
    virtual void textViewDidChange(TextView& /*view*/) {}
};

class TextView : public ScrollView, public TextEditing {
public:
    // The blank between the view's edges and its text.
    static constexpr double TextInset = 8;

    explicit TextView(const Rect& frame = {});

    void setDelegate(std::weak_ptr<TextViewDelegate> delegate);
    std::shared_ptr<TextViewDelegate> textDelegate() const { return m_textDelegate.lock(); }

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    const Color& textColor() const { return m_textColor; }
    void setTextColor(const Color& color);
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable) { m_editable = editable; }
    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type) { m_keyboardType = type; }
    ReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { m_returnKeyType = type; }
    const std::shared_ptr<View>& inputAccessoryView() const { return m_inputAccessoryView; }
    void setInputAccessoryView(std::shared_ptr<View> view) { m_inputAccessoryView = std::move(view); }
    bool isEditing() const { return m_editing; }

    void insertText(const std::string& text) override;
    Rect caretRect() const override;

    bool canBecomeFirstResponder() const override { return m_editable; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const override;

    std::string displayedText() const override { return m_text; }
    void draw(Canvas& canvas, const Rect& rect) override;
    void touchesEnded(const Touches& touches) override;

protected:
    const std::string& editedText() const override { return m_text; }
    bool replaceText(TextRange range, const std::string& replacement) override;
    bool acceptsEditing() const override { return m_editable; }
    std::size_t lineTarget(CaretMovement movement, std::size_t caret) const override;
    void editingMarksChanged() override;

private:
    void updateContentSize();
    // The text's box inside the insets, in content coordinates, and how it is laid out.
    Rect textRect() const;
    TextStyle textStyle() const;

    std::weak_ptr<TextViewDelegate> m_textDelegate;
    std::string m_text;
    Font m_font = Font::system(12);
    Color m_textColor = Color::black();
    KeyboardType m_keyboardType = KeyboardType::Default;
    ReturnKeyType m_returnKeyType = ReturnKeyType::Default;
    std::shared_ptr<View> m_inputAccessoryView;
    bool m_editable = true;
    bool m_editing = false;
};

} // namespace kit::ui
