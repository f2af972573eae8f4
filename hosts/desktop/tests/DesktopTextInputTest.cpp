// Typing in the desktop window: which keys edit, and real X key presses editing a focused field
// with the caret keys, the selection and the desktop clipboard.
#include "DesktopTestSupport.h"

#include "desktop/KeyCommands.h"

#include "kit/services/Pasteboard.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/TextEditing.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"

#include <X11/keysym.h>
#include <gtk/gtk.h>

namespace desktop_text_input_test {

namespace {

using desktop::KeyCommand;
using kit::ui::CaretMovement;
using Kind = KeyCommand::Kind;

// Checks the mapping on its own: the table is passed straight to desktop::keyCommand, so this test
// needs no display and no window.
TEST(DesktopKeyCommands, KeysMapToEditingCommands) {
    // The cast gives a name to "no modifier held", which the GDK enum has no constant for.
    constexpr auto None = GdkModifierType(0);
    constexpr auto Shift = GDK_SHIFT_MASK;
    constexpr auto Control = GDK_CONTROL_MASK;
    struct Case {
        guint keyval;
        GdkModifierType state;
        // For a Move the last value tells whether the selection grows with the caret, which is
        // true just in the rows that hold Shift. An empty {} expects the default command: the key
        // is not an editing key.
        KeyCommand expected;
    };
    const Case cases[] = {
        {GDK_KEY_Left, None, {Kind::Move, CaretMovement::CharacterBackward, false}},
        {GDK_KEY_Right, Shift, {Kind::Move, CaretMovement::CharacterForward, true}},
        {GDK_KEY_Left, GdkModifierType(Control | Shift), {Kind::Move, CaretMovement::WordBackward, true}},
        {GDK_KEY_KP_Right, Control, {Kind::Move, CaretMovement::WordForward, false}},
        {GDK_KEY_Home, Shift, {Kind::Move, CaretMovement::LineStart, true}},
        {GDK_KEY_End, Control, {Kind::Move, CaretMovement::TextEnd, false}},
        {GDK_KEY_Up, None, {Kind::Move, CaretMovement::LineUp, false}},
        {GDK_KEY_Down, Shift, {Kind::Move, CaretMovement::LineDown, true}},
        {GDK_KEY_BackSpace, None, {Kind::DeleteBackward}},
        {GDK_KEY_Delete, None, {Kind::DeleteForward}},
        {GDK_KEY_Return, None, {Kind::Return}},
        {GDK_KEY_KP_Enter, None, {Kind::Return}},
        {GDK_KEY_a, Control, {Kind::SelectAll}},
        {GDK_KEY_c, Control, {Kind::Copy}},
        // Caps Lock gives the capital letter; it is still the command.
        {GDK_KEY_X, GdkModifierType(Control | GDK_LOCK_MASK), {Kind::Cut}},
        {GDK_KEY_v, Control, {Kind::Paste}},
        {GDK_KEY_Insert, Shift, {Kind::Paste}},
        // Letters type through the input method; Alt+Left is the host's back key; Ctrl+H is home.
        {GDK_KEY_a, None, {}},
        {GDK_KEY_Left, GDK_MOD1_MASK, {}},
        {GDK_KEY_h, Control, {}},
        {GDK_KEY_Escape, None, {}},
    };
    for (const Case& c : cases) {
        KeyCommand got = desktop::keyCommand(c.keyval, c.state);
        // One failing row does not stop the others, so the message names the key and the modifier
        // state of its row.
        EXPECT_EQ(got, c.expected) << gdk_keyval_name(c.keyval) << " with state " << c.state;
    }
}

// A screen with two text fields.
class FieldScreen : public kit::ui::ApplicationDelegate {
public:
    // The window has to exist before makeField runs, since that adds each field to it. The fields
    // span x 20 to 300 and are 40 high, so their middles are (160, 120) and (160, 220), the points
    // the tests click.
    bool didFinishLaunching(kit::ui::Application&, const kit::Value&) override {
        window = std::make_shared<kit::ui::Window>();
        window->setBackgroundColor(kit::ui::Color::white());
        field = makeField(100);
        other = makeField(200);
        window->makeKeyAndVisible();
        return true;
    }

    // These stay null until the launch has run didFinishLaunching, so a test may dereference them
    // just after host.launch() has succeeded.
    std::shared_ptr<kit::ui::Window> window;
    std::shared_ptr<kit::ui::TextField> field;
    std::shared_ptr<kit::ui::TextField> other;

private:
    std::shared_ptr<kit::ui::TextField> makeField(double y) {
        auto made = std::make_shared<kit::ui::TextField>(kit::ui::Rect{20, y, 280, 40});
        made->setBorderStyle(kit::ui::TextBorderStyle::RoundedRect);
        window->addSubview(made);
        return made;
    }
};

TEST(DesktopTextInput, KeysEditTheFocusedFieldAndShareTheClipboard) {
    REQUIRE_DISPLAY();
    auto screen = std::make_shared<FieldScreen>();
    // The factory hands over the screen the test already holds, so the test can look at the same
    // fields the app edits.
    desktop::DesktopHost host([screen] { return screen; });
    ASSERT_TRUE(host.launch());
    ASSERT_TRUE(desktoptest::waitForWindow(host));
    auto& field = *screen->field;
    desktoptest::clickAt(host, {160, 120});
    // Keys go to the focused field, so typing waits until the click has moved the focus there.
    ASSERT_TRUE(desktoptest::spinUntil([&] { return field.isFirstResponder(); }));

    desktoptest::typeKeys(host, "abc");
    ASSERT_TRUE(desktoptest::spinUntil([&] { return field.text() == "abc"; })) << field.text();
    // The window shows the caret after the text, in the tint.
    auto caret = field.convertRectTo(field.caretRect(), nullptr);
    // The text can change before a frame with it is drawn, so the pixel at the caret's middle is
    // read again on each turn instead of once.
    ASSERT_TRUE(desktoptest::spinUntil([&] {
        return desktoptest::pixel(*host.frame(), {caret.midX(), caret.midY()}) == 0x007affu;
    }));

    // The caret stands at 3 after "abc". Left takes it to 2, and Shift+Left then selects the "b":
    // start 1, length 1.
    desktoptest::pressKey(host, XK_Left);
    desktoptest::pressKey(host, XK_Left, {XK_Shift_L});
    ASSERT_TRUE(desktoptest::spinUntil([&] { return field.selectedRange() == kit::ui::TextRange{1, 1}; }));
    desktoptest::pressKey(host, XK_x, {XK_Control_L});
    ASSERT_TRUE(desktoptest::spinUntil([&] { return field.text() == "ac"; })) << field.text();
    // The cut leaves the caret between "a" and "c". Without End the paste would give "abc" again,
    // which could not be told from a cut undone; at the end it gives "acb".
    desktoptest::pressKey(host, XK_End);
    ASSERT_TRUE(desktoptest::spinUntil([&] { return field.selectedRange() == kit::ui::TextRange{2, 0}; }));
    desktoptest::pressKey(host, XK_v, {XK_Control_L});
    ASSERT_TRUE(desktoptest::spinUntil([&] { return field.text() == "acb"; })) << field.text();

    desktoptest::pressKey(host, XK_a, {XK_Control_L});
    desktoptest::pressKey(host, XK_c, {XK_Control_L});
    // Up to here the pasteboard holds the "b" of the cut, so "acb" can only come from this copy.
    ASSERT_TRUE(desktoptest::spinUntil([&] { return kit::Pasteboard::general().string() == "acb"; }));
    // Reads the desktop's clipboard through GTK itself, not through the app's pasteboard. The
    // string returned is the caller's to free, and is null when the clipboard offers no text.
    gchar* copied = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    ASSERT_NE(copied, nullptr);
    EXPECT_STREQ(copied, "acb");
    g_free(copied);

    // Everything is still selected after the copy, so a single BackSpace empties the field.
    desktoptest::pressKey(host, XK_BackSpace);
    ASSERT_TRUE(desktoptest::spinUntil([&] { return field.text().empty(); })) << field.text();
    host.terminate();
    // The general pasteboard is shared by the whole process, so the text is cleared before another
    // test can find it.
    kit::Pasteboard::general().clear();
}

// The input method's unfinished text belongs to the field it was typed in: moving to another field
// drops it there, and the input method starts afresh in the new one.
TEST(DesktopTextInput, ComposingTextStaysBehindWhenFocusMoves) {
    REQUIRE_DISPLAY();
    // The input method built into GTK: Ctrl+Shift+U starts composing a character by its code.
    g_setenv("GTK_IM_MODULE", "gtk-im-context-simple", TRUE);
    auto screen = std::make_shared<FieldScreen>();
    desktop::DesktopHost host([screen] { return screen; });
    // The launch comes after the variable is set, so that the input method is chosen by it.
    ASSERT_TRUE(host.launch());
    ASSERT_TRUE(desktoptest::waitForWindow(host));
    auto& field = *screen->field;
    auto& other = *screen->other;
    desktoptest::clickAt(host, {160, 120});
    ASSERT_TRUE(desktoptest::spinUntil([&] { return field.isFirstResponder(); }));

    desktoptest::pressKey(host, XK_u, {XK_Control_L, XK_Shift_L});
    // Nothing ends the code, so the digits stay marked text and text() remains empty.
    desktoptest::typeKeys(host, "4e2");
    // Composing must be seen to have begun; otherwise the later check that the marked text is gone
    // would pass without proving anything.
    ASSERT_TRUE(desktoptest::spinUntil([&] { return !field.markedText().empty(); }));
    EXPECT_TRUE(field.text().empty());

    desktoptest::clickAt(host, {160, 220});
    ASSERT_TRUE(desktoptest::spinUntil([&] { return other.isFirstResponder(); }));
    ASSERT_TRUE(desktoptest::spinUntil([&] { return field.markedText().empty(); }));
    // The unfinished code is dropped, not committed: neither its digits nor a character made from
    // them may end up in the field.
    EXPECT_TRUE(field.text().empty());
    EXPECT_TRUE(other.markedText().empty());

    // Neither letter is a hexadecimal digit, so they arrive as plain text only if no composing was
    // carried over to this field.
    desktoptest::typeKeys(host, "ok");
    ASSERT_TRUE(desktoptest::spinUntil([&] { return other.text() == "ok"; })) << other.text();
    EXPECT_TRUE(field.text().empty());
    host.terminate();
    // The environment belongs to the whole process, so the setting is taken back for the tests
    // that follow.
    g_unsetenv("GTK_IM_MODULE");
}

} // namespace

} // namespace desktop_text_input_test
