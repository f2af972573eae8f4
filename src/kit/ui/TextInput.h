#pragma once
// Text entry from a keyboard: what a text field or text view takes while it is the first
// responder. The headless host types through it; the desktop host forwards key presses to it.

#include <string>

namespace kit::ui {

class TextInput {
public:
    virtual ~TextInput() = default;
    virtual bool hasText() const = 0;
    // Inserts at the caret as a keyboard does (the view asks its delegate first).
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;
};

} // namespace kit::ui
