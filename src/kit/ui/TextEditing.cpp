/*
 * Turns caret movements, deletions and input method text into positions and range replacements on
 * a text the view owns. The text is UTF-8 but positions count UTF-16 units, so the free functions
 * split it into composed characters and work on their boundaries. The state is an anchor, a caret
 * and the marked text; the selection is worked out from the first two. An edit only calls
 * replaceText: the view stores the new text, then calls placeCaretAfter, in that order, because
 * positions are clamped to the stored text. For drawing, shownText splices in the marked text, and
 * textIndex maps a position back.
 */
#include "kit/ui/TextEditing.h"

#include "kit/base/Text.h"
#include "kit/ui/Button.h"
#include "kit/ui/Canvas.h"
#include "kit/ui/TextLayout.h"

#include <glib.h>

#include <algorithm>
#include <vector>

namespace kit::ui {

namespace editing {

namespace {

// Caret positions: 0, the end of every composed character.
std::vector<std::size_t> characterEnds(std::string_view text) {
    // The list starts at 0 and rises, so it is never empty and can be binary searched. "a"
    // followed by a two-unit emoji gives {0, 1, 3}.
    std::vector<std::size_t> ends{0};
    for (const std::string& character : composedCharacters(text)) {
        ends.push_back(ends.back() + utf16Length(character));
    }
    return ends;
}

enum class CharacterKind { Separator, Letter, Ideograph };

// Only the first code point decides, so a letter with a combining accent is still a letter.
// Invalid or cut-off UTF-8 counts as a separator and is caught before the Unicode lookups. The
// ideograph test comes before the alphanumeric one, which ideographs would pass too.
CharacterKind kindOf(std::string_view character) {
    gunichar c = g_utf8_get_char_validated(character.data(), gssize(character.size()));
    if (c == gunichar(-1) || c == gunichar(-2)) {
        return CharacterKind::Separator;
    }
    if (g_unichar_break_type(c) == G_UNICODE_BREAK_IDEOGRAPHIC) {
        return CharacterKind::Ideograph;
    }
    return g_unichar_isalnum(c) || c == '_' ? CharacterKind::Letter : CharacterKind::Separator;
}

// A composed character's half-open range in UTF-16 units, with its kind for the word searches.
struct Character {
    std::size_t start;
    std::size_t end;
    CharacterKind kind;
};

std::vector<Character> characters(std::string_view text) {
    std::vector<Character> result;
    std::size_t at = 0;
    for (const std::string& character : composedCharacters(text)) {
        std::size_t length = utf16Length(character);
        result.push_back({at, at + length, kindOf(character)});
        at += length;
    }
    return result;
}

} // namespace

// lower_bound finds the first boundary at or after the index, so the one before it is strictly
// smaller. With boundaries {0, 1, 3}, both 3 and 2 (inside the emoji) go to 1, and 0 stays 0.
std::size_t previousCharacter(std::string_view text, std::size_t index) {
    auto ends = characterEnds(text);
    auto before = std::lower_bound(ends.begin(), ends.end(), index);
    return before == ends.begin() ? 0 : *(before - 1);
}

// At the end of the text this returns the end again, which deleteForward takes as nothing to
// delete.
std::size_t nextCharacter(std::string_view text, std::size_t index) {
    auto ends = characterEnds(text);
    auto after = std::upper_bound(ends.begin(), ends.end(), index);
    return after == ends.end() ? ends.back() : *after;
}

std::size_t characterBoundary(std::string_view text, std::size_t index) {
    auto ends = characterEnds(text);
    auto after = std::upper_bound(ends.begin(), ends.end(), index);
    // The first boundary is 0 and no index is below it, so upper_bound never returns the beginning
    // and stepping back is valid.
    return *(after - 1);
}

// Skips separators backwards, then takes one ideograph or a whole run of letters. In "ab cd" index
// 5 goes to 3, and index 3 skips the space and goes to 0.
std::size_t previousWord(std::string_view text, std::size_t index) {
    auto all = characters(text);
    auto i = std::size_t(std::count_if(all.begin(), all.end(), [&](const Character& c) { return c.end <= index; }));
    while (i > 0 && all[i - 1].kind == CharacterKind::Separator) {
        --i;
    }
    if (i > 0 && all[i - 1].kind == CharacterKind::Ideograph) {
        return all[i - 1].start;
    }
    while (i > 0 && all[i - 1].kind == CharacterKind::Letter) {
        --i;
    }
    // With i above 0 at least one letter was stepped over, so all[i] exists.
    return i == 0 ? 0 : all[i].start;
}

// Stops at the end of the next word, not at the start of the one after: in "ab cd" 0 goes to 2,
// and 2 goes to 5. An index inside a character starts from the character after it.
std::size_t nextWord(std::string_view text, std::size_t index) {
    auto all = characters(text);
    auto i = std::size_t(std::count_if(all.begin(), all.end(), [&](const Character& c) { return c.start < index; }));
    while (i < all.size() && all[i].kind == CharacterKind::Separator) {
        ++i;
    }
    if (i < all.size() && all[i].kind == CharacterKind::Ideograph) {
        return all[i].end;
    }
    while (i < all.size() && all[i].kind == CharacterKind::Letter) {
        ++i;
    }
    return i == all.size() ? utf16Length(text) : all[i].start;
}

// A dot is one UTF-16 unit, so an index into the dots is also a count of characters; textIndex
// relies on this.
std::string dotted(std::string_view text) {
    std::string dots;
    for (std::size_t i = 0, n = composedCharacters(text).size(); i < n; ++i) {
        dots += "\u2022";
    }
    return dots;
}

} // namespace editing

namespace {

std::string shownPart(std::string_view text, bool secure) {
    return secure ? editing::dotted(text) : std::string(text);
}

} // namespace

Color TextEditing::caretColor() {
    return Button::systemTint();
}

// The caret may lie before the anchor: anchor 5 and caret 2 give location 2, length 3.
TextRange TextEditing::selectedRange() const {
    return {std::min(m_anchor, m_caret), std::max(m_anchor, m_caret) - std::min(m_anchor, m_caret)};
}

// Does not clamp; callers pass positions within the text. Setting the same pair again causes no
// redraw.
void TextEditing::select(std::size_t anchor, std::size_t caret) {
    if (anchor == m_anchor && caret == m_caret) {
        return;
    }
    m_anchor = anchor;
    m_caret = caret;
    editingMarksChanged();
}

void TextEditing::setSelectedRange(TextRange range) {
    std::size_t length = utf16Length(editedText());
    std::size_t start = std::min(range.location, length);
    // Comparing with the room left, instead of adding location and length, keeps a huge length
    // from overflowing. On five units, {3, 100} selects 3 to 5.
    select(start, start + std::min(range.length, length - start));
}

void TextEditing::placeCaret(std::size_t index) {
    index = std::min(index, utf16Length(editedText()));
    select(index, index);
}

void TextEditing::placeCaretAfter(TextRange range, const std::string& replacement) {
    placeCaret(range.location + utf16Length(replacement));
}

// Call it once the new text is stored, since the caret goes to that text's end. It clears the
// marked text directly, so the view hears of one change, not two.
void TextEditing::resetEditing() {
    m_marked.clear();
    std::size_t end = utf16Length(editedText());
    m_anchor = m_caret = end;
    editingMarksChanged();
}

std::size_t TextEditing::lineTarget(CaretMovement movement, std::size_t /*caret*/) const {
    bool backward = movement == CaretMovement::LineStart || movement == CaretMovement::LineUp;
    return backward ? 0 : utf16Length(editedText());
}

std::size_t TextEditing::movedCaret(CaretMovement movement, bool extend) const {
    const std::string& text = editedText();
    TextRange selection = selectedRange();
    // Without extending, a movement first collapses the selection to the edge it heads for: with 2
    // to 5 selected, a character back gives 2 and a character forward gives 5. Word and line
    // movements start from that edge.
    bool collapsing = !extend && selection.length > 0;
    switch (movement) {
    case CaretMovement::CharacterBackward:
        return collapsing ? selection.location : editing::previousCharacter(text, m_caret);
    case CaretMovement::CharacterForward:
        return collapsing ? selection.end() : editing::nextCharacter(text, m_caret);
    case CaretMovement::WordBackward:
        return editing::previousWord(text, collapsing ? selection.location : m_caret);
    case CaretMovement::WordForward:
        return editing::nextWord(text, collapsing ? selection.end() : m_caret);
    case CaretMovement::LineStart:
    case CaretMovement::LineUp:
        return lineTarget(movement, collapsing ? selection.location : m_caret);
    case CaretMovement::LineEnd:
    case CaretMovement::LineDown:
        return lineTarget(movement, collapsing ? selection.end() : m_caret);
    case CaretMovement::TextStart:
        return 0;
    case CaretMovement::TextEnd:
        return utf16Length(text);
    }
    return m_caret;
}

void TextEditing::moveCaret(CaretMovement movement, bool extend) {
    // While the input method composes, the keys are its own.
    if (!m_marked.empty()) {
        return;
    }
    std::size_t caret = movedCaret(movement, extend);
    // When extending, the anchor stays and only the caret moves, so the selection can shrink, or
    // turn round past the anchor.
    select(extend ? m_anchor : caret, caret);
}

void TextEditing::selectAll() {
    if (m_marked.empty()) {
        select(0, utf16Length(editedText()));
    }
}

std::string TextEditing::selectedText() const {
    TextRange selection = selectedRange();
    return utf16Substring(editedText(), selection.location, selection.length);
}

void TextEditing::replaceSelection(const std::string& text) {
    // The marked text was never part of the edited text, so dropping it leaves the selected range
    // valid for the replacement.
    unmarkText();
    if (acceptsEditing()) {
        replaceText(selectedRange(), text);
    }
}

void TextEditing::deleteBackward() {
    if (!acceptsEditing() || !m_marked.empty()) {
        return;
    }
    TextRange selection = selectedRange();
    if (selection.length == 0) {
        if (m_caret == 0) {
            return;
        }
        // The whole character before the caret (an emoji is two units, a flag four).
        std::size_t start = editing::previousCharacter(editedText(), m_caret);
        selection = {start, m_caret - start};
    }
    replaceText(selection, "");
}

void TextEditing::deleteForward() {
    if (!acceptsEditing() || !m_marked.empty()) {
        return;
    }
    TextRange selection = selectedRange();
    if (selection.length == 0) {
        std::size_t end = editing::nextCharacter(editedText(), m_caret);
        if (end == m_caret) {
            return;
        }
        selection = {m_caret, end - m_caret};
    }
    replaceText(selection, "");
}

// Neither the text nor the selection changes here; the marked text is only shown in place of the
// selection. An empty string ends the composition.
void TextEditing::setMarkedText(const std::string& text) {
    if (text == m_marked) {
        return;
    }
    m_marked = text;
    editingMarksChanged();
}

void TextEditing::unmarkText() {
    setMarkedText("");
}

// The parts are masked separately, so lengths are measured in what is shown: a selected emoji is
// two units of text but one dot. With "abcd", 1 to 3 selected and "xy" marked, the result is
// "axyd" with the marked range 1 to 3 and the caret at 3.
TextEditing::Shown TextEditing::shownText(bool secure) const {
    const std::string& text = editedText();
    TextRange selection = selectedRange();
    std::string before = shownPart(utf16SubstringTo(text, selection.location), secure);
    std::string selected = shownPart(utf16Substring(text, selection.location, selection.length), secure);
    std::string after = shownPart(utf16SubstringFrom(text, selection.end()), secure);
    Shown shown;
    std::size_t start = utf16Length(before);
    if (!m_marked.empty()) {
        std::string marked = shownPart(m_marked, secure);
        shown.marked = {start, utf16Length(marked)};
        shown.caret = shown.marked.end();
        shown.selection = {shown.caret, 0};
        shown.text = before + marked + after;
        return shown;
    }
    shown.selection = {start, utf16Length(selected)};
    shown.caret = m_caret == selection.location ? start : shown.selection.end();
    shown.text = before + selected + after;
    return shown;
}

// Takes no account of marked text, so call it only while there is none. With `secure`, shown index
// 2 in "a", an emoji and "b" gives 1 + 2 = 3.
std::size_t TextEditing::textIndex(std::size_t shownIndex, bool secure) const {
    const std::string& text = editedText();
    if (!secure) {
        return editing::characterBoundary(text, std::min(shownIndex, utf16Length(text)));
    }
    // Each dot is one character of the text.
    std::size_t index = 0;
    auto characters = composedCharacters(text);
    for (std::size_t i = 0; i < shownIndex && i < characters.size(); ++i) {
        index += utf16Length(characters[i]);
    }
    return index;
}

void TextEditing::drawSelection(Canvas& canvas, const TextLayout& layout, const Shown& shown, Rect rect, bool centred) {
    if (shown.selection.length == 0) {
        return;
    }
    canvas.setFillColor(caretColor().withAlpha(0.2));
    for (const Rect& covered : layout.rangeRects(shown.selection.location, shown.selection.end(), rect, centred)) {
        canvas.fillRect(covered);
    }
}

void TextEditing::drawCaretAndMarks(Canvas& canvas, const TextLayout& layout, const Shown& shown, Rect rect,
                                    bool centred) {
    if (shown.marked.length > 0) {
        canvas.setStrokeColor(layout.style().color);
        canvas.setLineWidth(1);
        for (const Rect& covered : layout.rangeRects(shown.marked.location, shown.marked.end(), rect, centred)) {
            // Half a point above the bottom edge, the one-point line stays inside the rectangle.
            canvas.strokeLine({covered.minX(), covered.maxY() - 0.5}, {covered.maxX(), covered.maxY() - 0.5});
        }
    }
    // A selection hides the caret. During composition shownText reports an empty selection, so the
    // caret shows after the marked text.
    if (shown.selection.length == 0) {
        Rect caret = layout.caretRect(shown.caret, rect, centred);
        canvas.setFillColor(caretColor());
        canvas.fillRect({caret.x() - 1, caret.y(), 2, caret.height()});
    }
}

} // namespace kit::ui
