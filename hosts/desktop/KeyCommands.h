#pragma once
// What a key press asks of the focused text field or text view in the desktop window, as desktop
// text boxes behave: arrows, Home and End move the caret (Shift extends the selection, Ctrl moves
// by word or to the ends of the text), BackSpace and Delete delete, Return returns, and Ctrl+A,
// Ctrl+C, Ctrl+X and Ctrl+V select all and use the clipboard. A pure function of the key, so it
// is the same with or without a display.

#include "kit/ui/TextInput.h"

#include <gdk/gdk.h>

namespace desktop {

struct KeyCommand {
    enum class Kind { None, Move, DeleteBackward, DeleteForward, Return, SelectAll, Copy, Cut, Paste };
    Kind kind = Kind::None;
    kit::ui::CaretMovement movement = kit::ui::CaretMovement::CharacterForward;
    bool extend = false;
    friend bool operator==(const KeyCommand&, const KeyCommand&) = default;
};

// `state` is the event's modifier state; Caps Lock and Num Lock play no part.
KeyCommand keyCommand(guint keyval, GdkModifierType state);

} // namespace desktop
