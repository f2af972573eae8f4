#pragma once
// Text entry from a keyboard: what a text field or text view takes while it is the first
// responder. The headless host types through it; the desktop host turns key presses and its input
// method's pre-edit into these calls. Positions count UTF-16 units, as the views' delegates do.

#include "kit/ui/Geometry.h"

#include <string>

namespace kit::ui {

// Where the caret keys move to. A character is what a reader sees as one (an emoji or a flag is
// one step); lines are the lines shown, so a one-line field has just one.
enum class CaretMovement {
    CharacterBackward,
    CharacterForward,
    WordBackward,
    WordForward,
    LineStart,
    LineEnd,
    LineUp,
    LineDown,
    TextStart,
    TextEnd
};

class TextInput {
public:
    virtual ~TextInput() = default;
    virtual bool hasText() const = 0;
    // Inserts at the caret as a keyboard does, replacing the selection and any marked text (the
    // view asks its delegate first).
    virtual void insertText(const std::string& text) = 0;
    // Pasted text replaces the selection as one edit. A one-line field takes its line breaks as
    // spaces (typing Return is something else: it ends editing).
    virtual void paste(const std::string& text) { insertText(text); }
    // Removes the selection, or else the character before (after) the caret.
    virtual void deleteBackward() = 0;
    virtual void deleteForward() = 0;

    // Moves the caret; with `extend` (shift held) the selection grows or shrinks from where it
    // started instead.
    virtual void moveCaret(CaretMovement movement, bool extend) = 0;
    virtual void selectAll() = 0;
    virtual std::string selectedText() const = 0;

    // The input method's unfinished text: shown at the caret, underlined, in place of the
    // selection, but not part of the text until insertText commits it. Nobody is asked.
    virtual void setMarkedText(const std::string& text) = 0;
    virtual void unmarkText() = 0;
    virtual const std::string& markedText() const = 0;

    // Where the caret shows, in the view's own coordinates (the input method's window goes there).
    virtual Rect caretRect() const = 0;
};

} // namespace kit::ui
