#pragma once
// Keyboard editing shared by the text field and the text view: the caret and selection, moving
// them by character, word, line and text, deleting, the input method's marked text, and drawing
// the caret, the selection highlight and the marked text's underline. The views supply their
// text, their delegate's veto on changes and their layout; everything else lives here once.

#include "kit/ui/Color.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/TextInput.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kit::ui {

class Canvas;
class TextLayout;

// A UTF-16 range: location and length in UTF-16 code units.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    std::size_t end() const { return location + length; }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

namespace editing {

// Neighbouring caret positions in UTF-16 units; a caret never lands inside a composed character.
std::size_t previousCharacter(std::string_view text, std::size_t index);
std::size_t nextCharacter(std::string_view text, std::size_t index);
// Words are runs of letters and digits; each Chinese or Japanese character is a word of its own.
std::size_t previousWord(std::string_view text, std::size_t index);
std::size_t nextWord(std::string_view text, std::size_t index);
// The nearest character boundary at or before `index`.
std::size_t characterBoundary(std::string_view text, std::size_t index);
// What a secure field shows: a dot for every character.
std::string dotted(std::string_view text);

} // namespace editing

class TextEditing : public TextInput {
public:
    TextRange selectedRange() const;
    // Clamped to the text; the caret goes to the range's end.
    void setSelectedRange(TextRange range);

    bool hasText() const override { return !editedText().empty(); }
    void deleteBackward() override;
    void deleteForward() override;
    void moveCaret(CaretMovement movement, bool extend) override;
    void selectAll() override;
    std::string selectedText() const override;
    void setMarkedText(const std::string& text) override;
    void unmarkText() override;
    const std::string& markedText() const override { return m_marked; }

    // The colour of the caret and, lightened, of the selection.
    static Color caretColor();

protected:
    // What the view shows while editing: the marked text in place of the selection, and where
    // the caret, the selection and the marked text are in it (UTF-16 units of `text`).
    struct Shown {
        std::string text;
        std::size_t caret = 0;
        TextRange selection;
        TextRange marked;
    };

    virtual const std::string& editedText() const = 0;
    // Replaces the range through the delegate; true when the delegate agreed.
    virtual bool replaceText(TextRange range, const std::string& replacement) = 0;
    virtual bool acceptsEditing() const { return true; }
    // Where a line movement goes from `caret`; by default the whole text is one line.
    virtual std::size_t lineTarget(CaretMovement movement, std::size_t caret) const;
    // The caret, selection or marked text changed: the view redraws.
    virtual void editingMarksChanged() = 0;

    // Typing: the marked text goes, the selection is replaced through the delegate.
    void replaceSelection(const std::string& text);
    // After an accepted edit of `range`: the caret follows the replacement.
    void placeCaretAfter(TextRange range, const std::string& replacement);
    void placeCaret(std::size_t index);
    // A new text or the end of editing: the caret at the end, no marked text.
    void resetEditing();

    // With `secure` every character shows as a dot and so does the marked text.
    Shown shownText(bool secure) const;
    // A position in the shown text back to one in the text.
    std::size_t textIndex(std::size_t shownIndex, bool secure) const;
    // The selection behind the text, drawn before it; the caret and marked text's underline over it.
    static void drawSelection(Canvas& canvas, const TextLayout& layout, const Shown& shown, Rect rect, bool centred);
    static void drawCaretAndMarks(Canvas& canvas, const TextLayout& layout, const Shown& shown, Rect rect,
                                  bool centred);

private:
    void select(std::size_t anchor, std::size_t caret);
    std::size_t movedCaret(CaretMovement movement, bool extend) const;

    std::size_t m_anchor = 0;
    std::size_t m_caret = 0;
    std::string m_marked;
};

} // namespace kit::ui
