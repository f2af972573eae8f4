#pragma once
// A scrolling multi-line text input. Edits go through should-change-text-in-range (UTF-16 ranges;
// the return key arrives as "\n", which screens often take to close the keyboard).

#include "kit/ui/Font.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextInput.h"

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

class TextView : public ScrollView, public TextInput {
public:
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
    TextRange selectedRange() const { return m_selection; }
    void setSelectedRange(TextRange range);
    bool isEditing() const { return m_editing; }

    bool hasText() const override { return !m_text.empty(); }
    void insertText(const std::string& text) override;
    void deleteBackward() override;

    bool canBecomeFirstResponder() const override { return m_editable; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const override;

    std::string displayedText() const override { return m_text; }
    void draw(Canvas& canvas, const Rect& rect) override;
    void touchesEnded(const Touches& touches) override;

private:
    bool edit(TextRange range, const std::string& replacement);
    void updateContentSize();

    std::weak_ptr<TextViewDelegate> m_textDelegate;
    std::string m_text;
    Font m_font = Font::system(12);
    Color m_textColor = Color::black();
    KeyboardType m_keyboardType = KeyboardType::Default;
    ReturnKeyType m_returnKeyType = ReturnKeyType::Default;
    std::shared_ptr<View> m_inputAccessoryView;
    TextRange m_selection;
    bool m_editable = true;
    bool m_editing = false;
};

} // namespace kit::ui
