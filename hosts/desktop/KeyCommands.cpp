/*
 * Turns one key press and its modifiers into an editing command, keeping no state between calls.
 * Keys held with Alt or a logo-type modifier are dropped first, then caret keys are tried, then
 * Ctrl shortcuts, then the plain editing keys. A command of kind None means the key asks nothing
 * of the text.
 */
#include "desktop/KeyCommands.h"

namespace desktop {

namespace {

using kit::ui::CaretMovement;
using Kind = KeyCommand::Kind;

KeyCommand move(CaretMovement movement, bool extend) {
    return {Kind::Move, movement, extend};
}

// Leaves movement and extend at their defaults, so two commands of the same kind compare equal.
KeyCommand command(Kind kind) {
    return {kind};
}

// Arrows, Home and End, with Shift extending and Ctrl going by word or to the text's ends.
KeyCommand caretKey(guint keyval, bool control, bool shift) {
    switch (keyval) {
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
        return move(control ? CaretMovement::WordBackward : CaretMovement::CharacterBackward, shift);
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
        return move(control ? CaretMovement::WordForward : CaretMovement::CharacterForward, shift);
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
        // With Ctrl the result is None, which keyCommand takes as no caret key; controlKey has no
        // case for it either, so Ctrl+Up ends as None.
        return control ? KeyCommand{} : move(CaretMovement::LineUp, shift);
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
        return control ? KeyCommand{} : move(CaretMovement::LineDown, shift);
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
        return move(control ? CaretMovement::TextStart : CaretMovement::LineStart, shift);
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
        return move(control ? CaretMovement::TextEnd : CaretMovement::LineEnd, shift);
    default:
        return {};
    }
}

KeyCommand controlKey(guint keyval) {
    // With Caps Lock on, Ctrl+A arrives as GDK_KEY_A; lowering it lets the one case match.
    switch (gdk_keyval_to_lower(keyval)) {
    case GDK_KEY_a:
        return command(Kind::SelectAll);
    case GDK_KEY_c:
    case GDK_KEY_Insert:
    case GDK_KEY_KP_Insert:
        return command(Kind::Copy);
    case GDK_KEY_x:
        return command(Kind::Cut);
    case GDK_KEY_v:
        return command(Kind::Paste);
    default:
        return {};
    }
}

} // namespace

KeyCommand keyCommand(guint keyval, GdkModifierType state) {
    bool shift = state & GDK_SHIFT_MASK;
    bool control = state & GDK_CONTROL_MASK;
    // Alt and the logo key belong to the host and the desktop.
    if (state & (GDK_MOD1_MASK | GDK_SUPER_MASK | GDK_META_MASK | GDK_HYPER_MASK)) {
        return {};
    }
    // Must come before the Ctrl branch, which would otherwise swallow Ctrl+Left and
    // Ctrl+Shift+End.
    if (KeyCommand caret = caretKey(keyval, control, shift); caret.kind != Kind::None) {
        return caret;
    }
    if (control) {
        // Returns for every remaining Ctrl key, so Ctrl+BackSpace gives None rather than deleting
        // a character.
        return shift ? KeyCommand{} : controlKey(keyval);
    }
    switch (keyval) {
    case GDK_KEY_BackSpace:
        return command(Kind::DeleteBackward);
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete:
        return command(shift ? Kind::Cut : Kind::DeleteForward);
    case GDK_KEY_Insert:
    case GDK_KEY_KP_Insert:
        return shift ? command(Kind::Paste) : KeyCommand{};
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
        return command(Kind::Return);
    default:
        return {};
    }
}

} // namespace desktop
