// Editing text from a desktop keyboard: the caret keys over mixed Chinese, Latin and emoji, the
// selection, deleting, the input method's marked text, and what the fields draw while edited.
#include "WindowTest.h"

#include "kit/base/Text.h"
#include "kit/ui/Canvas.h"
#include "kit/ui/TextEditing.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextLayout.h"
#include "kit/ui/TextView.h"

#include <cstdint>
#include <string>
#include <vector>

namespace text_editing_test {

using testing_support::WindowTest;

using namespace kit::ui;

namespace {

// Counts what it is asked and can refuse everything.
struct Recorder : TextFieldDelegate {
    bool refuse = false;
    // Every question is kept, also those that are refused, as the range to replace and the text to
    // put there. Ranges count UTF-16 units, not characters.
    std::vector<std::pair<TextRange, std::string>> asked;
    bool shouldChangeCharacters(TextField&, TextRange range, const std::string& text) override {
        asked.push_back({range, text});
        return !refuse;
    }
};

// Reads one pixel as 0xRRGGBB, with the top byte masked off. The point is in points and is scaled
// to pixels, so (20, 110) at scale 2 reads column 40 of row 220. Rows are stride bytes apart,
// which may be more than four times the width. There is no range check: the point must lie inside
// the image.
uint32_t pixel(const Image& image, Point point) {
    cairo_surface_t* surface = image.surface();
    // Cairo may still hold drawing back; the surface has to be flushed before its memory is read
    // directly.
    cairo_surface_flush(surface);
    int x = int(point.x * image.scale());
    int y = int(point.y * image.scale());
    const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return *reinterpret_cast<const uint32_t*>(row + x * 4) & 0xffffffu;
}

bool isDark(uint32_t rgb) {
    return ((rgb >> 16) & 0xff) < 0x60 && ((rgb >> 8) & 0xff) < 0x60 && (rgb & 0xff) < 0x60;
}

class TextEditingTest : public WindowTest {
protected:
    TextEditingTest() : field(std::make_shared<TextField>(Rect{10, 100, 300, 40})) {
        field->setDelegate(recorder);
        window->addSubview(field);
    }
    // Gives the field its text and the focus, with the caret after the last character, and then
    // empties the recorder so that a test counts only its own edits. The ASSERT leaves just this
    // helper when it fails; the test itself goes on.
    void edit(const std::string& text) {
        field->setText(text);
        ASSERT_TRUE(field->becomeFirstResponder());
        recorder->asked.clear();
    }
    void move(CaretMovement movement, int times = 1, bool extend = false) {
        for (int i = 0; i < times; ++i) {
            field->moveCaret(movement, extend);
        }
    }
    // The caret's middle in window points.
    Point caretCentre() const {
        // nullptr converts to window coordinates, which are those of the rendered image.
        Rect caret = field->convertRectTo(field->caretRect(), nullptr);
        return {caret.midX(), caret.midY()};
    }

    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<TextField> field;
};

// a · 😀 (2 units) · 中 · 🇨🇳 (4 units) · b
const std::string Mixed = "a😀中🇨🇳b";

TEST_F(TextEditingTest, CaretStepsOverWholeCharacters) {
    edit(Mixed);
    EXPECT_EQ(field->selectedRange(), (TextRange{9, 0}));
    std::vector<std::size_t> back;
    for (int i = 0; i < 6; ++i) {
        move(CaretMovement::CharacterBackward);
        back.push_back(field->selectedRange().location);
    }
    // The characters begin at units 0, 1, 3, 4 and 8 and the text ends at 9. The caret stops only
    // there, never inside the emoji or the flag, and the sixth step has nowhere left to go.
    EXPECT_EQ(back, (std::vector<std::size_t>{8, 4, 3, 1, 0, 0}));
    std::vector<std::size_t> forward;
    for (int i = 0; i < 6; ++i) {
        move(CaretMovement::CharacterForward);
        forward.push_back(field->selectedRange().location);
    }
    EXPECT_EQ(forward, (std::vector<std::size_t>{1, 3, 4, 8, 9, 9}));
    // A one-line field: up and down go to its ends.
    move(CaretMovement::LineUp);
    EXPECT_EQ(field->selectedRange(), (TextRange{0, 0}));
    move(CaretMovement::LineDown);
    EXPECT_EQ(field->selectedRange(), (TextRange{9, 0}));
    EXPECT_TRUE(recorder->asked.empty());
}

TEST_F(TextEditingTest, ShiftGrowsAndShrinksTheSelectionFromWhereItStarted) {
    edit(Mixed);
    move(CaretMovement::CharacterBackward);
    // The caret was at 8, which is now the fixed end. Two steps take the moving end to 4 and then
    // 3, so 5 units are selected; the step forward below gives the first character back.
    move(CaretMovement::CharacterBackward, 2, true);
    EXPECT_EQ(field->selectedRange(), (TextRange{3, 5}));
    EXPECT_EQ(field->selectedText(), "中🇨🇳");
    move(CaretMovement::CharacterForward, 1, true);
    EXPECT_EQ(field->selectedText(), "🇨🇳");
    // Past where it started the selection turns round.
    move(CaretMovement::CharacterForward, 2, true);
    EXPECT_EQ(field->selectedRange(), (TextRange{8, 1}));
    // The fixed end is still 8 after the selection turned round, so going to the line's start
    // selects units 0 to 8.
    move(CaretMovement::LineStart, 1, true);
    EXPECT_EQ(field->selectedRange(), (TextRange{0, 8}));
    EXPECT_EQ(field->selectedText(), "a😀中🇨🇳");
    // Without shift an arrow collapses the selection to its side.
    move(CaretMovement::CharacterForward);
    EXPECT_EQ(field->selectedRange(), (TextRange{8, 0}));
    move(CaretMovement::CharacterBackward, 1, true);
    // The selection is the flag, 4 to 8. The arrow only collapses it to its left side at 4 and
    // does not step on to 3.
    move(CaretMovement::CharacterBackward);
    EXPECT_EQ(field->selectedRange(), (TextRange{4, 0}));
    field->selectAll();
    EXPECT_EQ(field->selectedText(), Mixed);
}

TEST(TextEditingWords, WordsAreLetterRunsAndSingleChineseCharacters) {
    const std::string text = "hello, world 中文";
    std::vector<std::size_t> forward{0};
    // The limit on the size ends the loop if a call does not move on, so the test fails and does
    // not hang.
    while (forward.back() < 15 && forward.size() < 10) {
        forward.push_back(editing::nextWord(text, forward.back()));
    }
    // Going forward stops at the ends of words: 5 after "hello", 12 after "world", then after each
    // Chinese character. Going back stops at their beginnings, hence 7 for "world" and 13 for the
    // first Chinese character.
    EXPECT_EQ(forward, (std::vector<std::size_t>{0, 5, 12, 14, 15}));
    std::vector<std::size_t> back{15};
    while (back.back() > 0 && back.size() < 10) {
        back.push_back(editing::previousWord(text, back.back()));
    }
    EXPECT_EQ(back, (std::vector<std::size_t>{15, 14, 13, 7, 0}));
}

TEST_F(TextEditingTest, TypingOverARefusedSelectionChangesNothing) {
    edit(Mixed);
    // Two steps back from 9 select the flag and "b", 4 to 9. Each of the three edits below asks
    // once about that range, and a refusal must keep the selection as well as the text.
    move(CaretMovement::CharacterBackward, 2, true);
    recorder->refuse = true;
    field->insertText("x");
    field->deleteBackward();
    field->deleteForward();
    EXPECT_EQ(field->text(), Mixed);
    EXPECT_EQ(field->selectedRange(), (TextRange{4, 5}));
    ASSERT_EQ(recorder->asked.size(), 3u);
    EXPECT_EQ(recorder->asked[0], (std::pair<TextRange, std::string>{{4, 5}, "x"}));
    EXPECT_EQ(recorder->asked[1].first, (TextRange{4, 5}));

    recorder->refuse = false;
    field->insertText("好");
    EXPECT_EQ(field->text(), "a😀中好");
    // The 4 units before the selection stay and the new character adds one, so the caret is at 5.
    EXPECT_EQ(field->selectedRange(), (TextRange{5, 0}));
}

// A paste is one edit over the selection; a one-line field keeps it on one line and does not take
// its line break for the return key, while a text view keeps the lines.
TEST_F(TextEditingTest, PastedLinesStayOnOneLineInAField) {
    int returns = 0;
    field->addTarget(ControlEvent::EditingDidEndOnExit, [&](Control&) { ++returns; });
    edit("ab");
    move(CaretMovement::CharacterBackward, 1, true);
    // The selected "b" is replaced. "\r\n" counts as one break and becomes one space, and so does
    // the break at the end. The delegate is asked once, about the text after that change.
    field->paste("收货地址\r\n北京\n");
    EXPECT_EQ(field->text(), "a收货地址 北京 ");
    EXPECT_EQ(returns, 0);
    ASSERT_EQ(recorder->asked.size(), 1u);
    EXPECT_EQ(recorder->asked[0], (std::pair<TextRange, std::string>{{1, 1}, "收货地址 北京 "}));

    auto view = std::make_shared<TextView>(Rect{0, 300, 320, 100});
    window->addSubview(view);
    ASSERT_TRUE(view->becomeFirstResponder());
    view->paste("收货地址\n北京");
    EXPECT_EQ(view->text(), "收货地址\n北京");
}

TEST_F(TextEditingTest, DeleteForwardTakesTheWholeCharacterAndNothingAtTheEnd) {
    edit(Mixed);
    // The caret is at the end, so there is nothing to delete and the delegate is not even asked.
    field->deleteForward();
    EXPECT_TRUE(recorder->asked.empty());
    EXPECT_EQ(field->text(), Mixed);

    move(CaretMovement::TextStart);
    // Two steps forward pass "a" and the emoji and leave the caret at 3.
    move(CaretMovement::CharacterForward, 2);
    field->deleteForward();
    EXPECT_EQ(recorder->asked.back().first, (TextRange{3, 1}));
    // With the Chinese character gone the flag starts at the same unit 3, and all 4 of its units
    // go in one edit.
    field->deleteForward();
    EXPECT_EQ(recorder->asked.back().first, (TextRange{3, 4}));
    EXPECT_EQ(field->text(), "a😀b");
    field->deleteBackward();
    EXPECT_EQ(field->text(), "ab");
    EXPECT_EQ(field->selectedRange(), (TextRange{1, 0}));
}

TEST_F(TextEditingTest, MarkedTextIsNotTheTextUntilItCommits) {
    edit("我");
    move(CaretMovement::CharacterBackward, 1, true);
    // The one character is selected, so the marked text stands in for it. text() keeps the old
    // value and the delegate is not asked yet.
    field->setMarkedText("ai");
    EXPECT_EQ(field->markedText(), "ai");
    EXPECT_EQ(field->text(), "我");
    EXPECT_TRUE(recorder->asked.empty());
    // The input method has the keys while it composes.
    move(CaretMovement::TextEnd);
    field->deleteBackward();
    EXPECT_EQ(field->selectedRange(), (TextRange{0, 1}));
    EXPECT_TRUE(recorder->asked.empty());

    // The commit replaces the marked text and what it stood in for.
    field->insertText("爱");
    EXPECT_EQ(field->markedText(), "");
    EXPECT_EQ(field->text(), "爱");
    ASSERT_EQ(recorder->asked.size(), 1u);
    EXPECT_EQ(recorder->asked[0], (std::pair<TextRange, std::string>{{0, 1}, "爱"}));

    field->setMarkedText("ni");
    // Ending the composition without a commit drops "ni": the text stays as it was and the
    // delegate hears nothing.
    field->unmarkText();
    field->resignFirstResponder();
    EXPECT_EQ(field->text(), "爱");
    EXPECT_EQ(recorder->asked.size(), 1u);
}

TEST_F(TextEditingTest, CaretSitsAfterWhatIsShownBeforeIt) {
    edit(Mixed);
    Font font = field->font();
    // Starts below 0 so that the first caret, at x 0, also counts as further right than the one
    // before.
    double previous = -1;
    // The places between whole characters. At each one the caret must stand where the text before
    // it, measured on its own, ends.
    for (std::size_t index : {0, 1, 3, 4, 8, 9}) {
        field->setSelectedRange({index, 0});
        double x = field->caretRect().midX();
        double expected = TextLayout::measureLine(kit::utf16SubstringTo(Mixed, index), font).width;
        EXPECT_NEAR(x, expected, 0.5) << "before unit " << index;
        EXPECT_GT(x, previous);
        previous = x;
    }

    // A secure field's caret follows the dots.
    field->setSecureTextEntry(true);
    edit("pw😀");
    double dot = TextLayout::measureLine("\u2022", font).width;
    // "pw😀" has 4 units but 3 characters, and each character shows as one dot.
    EXPECT_NEAR(field->caretRect().midX(), 3 * dot, 0.5);
    move(CaretMovement::CharacterBackward, 1, true);
    EXPECT_EQ(field->selectedText(), "😀");
    move(CaretMovement::CharacterBackward);
    EXPECT_NEAR(field->caretRect().midX(), 2 * dot, 0.5);

    // A tap in the focused field puts the caret at the tapped dot.
    tap({10 + dot * 1.1, 120});
    EXPECT_EQ(field->selectedRange(), (TextRange{1, 0}));
}

TEST_F(TextEditingTest, ATextLongerThanTheFieldKeepsTheCaretInView) {
    // Sixty wide letters do not fit into 300 points. The text has to shift left so that the caret
    // stays within the last 10 points, and back again when the caret goes to the start.
    edit(std::string(60, 'w'));
    Rect caret = field->caretRect();
    EXPECT_LE(caret.maxX(), field->bounds().width());
    EXPECT_GT(caret.minX(), field->bounds().width() - 10);
    move(CaretMovement::TextStart);
    EXPECT_NEAR(field->caretRect().midX(), 0, 0.5);
}

TEST_F(TextEditingTest, CaretSelectionAndMarksShowOnlyWhileEditing) {
    Color tint = TextEditing::caretColor();
    // Rounds each colour part to a byte, in the same 0xRRGGBB form that pixel() returns.
    uint32_t tintRGB = (uint32_t(tint.red * 255 + 0.5) << 16) | (uint32_t(tint.green * 255 + 0.5) << 8) |
                       uint32_t(tint.blue * 255 + 0.5);
    field->setText("aaa");
    // Taken before the field has the focus. That the same spot is white now and again at the end
    // shows that the caret belongs to editing alone.
    Point caret = caretCentre();
    EXPECT_EQ(pixel(*window->render(2), caret), 0xffffffu);
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(pixel(*window->render(2), caretCentre()), tintRGB);
    // The frame is the same from one render to the next: the caret does not blink.
    EXPECT_EQ(pixel(*window->render(2), caretCentre()), tintRGB);

    // The selection shows lightly behind the text, and the caret goes while there is one.
    field->selectAll();
    Rect line = field->convertRectTo(field->caretRect(), nullptr);
    // Close to the left edge and one point below the top of the line, to meet the selection's
    // colour and not a letter. It must differ from white, yet keep a high blue part.
    uint32_t behind = pixel(*window->render(2), {field->frame().x() + 2, line.minY() + 1});
    EXPECT_NE(behind, 0xffffffu);
    EXPECT_GT(behind & 0xff, 0xf0u) << std::hex << behind;
    EXPECT_NE(pixel(*window->render(2), caretCentre()), tintRGB);

    // Marked text is underlined where plain text is not.
    field->setText("");
    // The same two letters are first typed as plain text and then set as marked text, and the same
    // point near the bottom of the line is read each time, so only the underline can make the
    // difference.
    field->insertText("ni");
    Point under{field->frame().x() + 3, line.maxY() - 0.4};
    EXPECT_FALSE(isDark(pixel(*window->render(2), under)));
    field->setText("");
    field->setMarkedText("ni");
    EXPECT_TRUE(isDark(pixel(*window->render(2), under)));

    field->resignFirstResponder();
    EXPECT_EQ(pixel(*window->render(2), caret), 0xffffffu);
}

TEST_F(TextEditingTest, TextViewMovesByShownLines) {
    auto view = std::make_shared<TextView>(Rect{0, 300, 320, 100});
    window->addSubview(view);
    view->setText("abc\nabcdef");
    ASSERT_TRUE(view->becomeFirstResponder());
    auto step = [&](CaretMovement movement, bool extend = false) {
        view->moveCaret(movement, extend);
        return view->selectedRange();
    };
    // The first line covers units 0 to 3 and the second 4 to 10, with the caret at 10. Up from
    // column 6 stops at the end of the shorter line. Down from there goes to column 3, unit 7: the
    // earlier column is not remembered.
    EXPECT_EQ(step(CaretMovement::LineUp), (TextRange{3, 0}));
    EXPECT_EQ(step(CaretMovement::LineDown), (TextRange{7, 0}));
    EXPECT_EQ(step(CaretMovement::LineStart), (TextRange{4, 0}));
    EXPECT_EQ(step(CaretMovement::LineEnd), (TextRange{10, 0}));
    // The fixed end is 10 and the moving end goes up to 3, so the line break is selected too.
    EXPECT_EQ(step(CaretMovement::LineUp, true), (TextRange{3, 7}));
    EXPECT_EQ(view->selectedText(), "\nabcdef");
    // The move starts from the moving end, which is already on the first line, so up goes to the
    // start of the text. In the same way the last step down, from the last line, goes to its end
    // at 10.
    EXPECT_EQ(step(CaretMovement::LineUp), (TextRange{0, 0}));
    EXPECT_EQ(step(CaretMovement::LineEnd), (TextRange{3, 0}));
    EXPECT_EQ(step(CaretMovement::LineDown), (TextRange{7, 0}));
    EXPECT_EQ(step(CaretMovement::LineDown), (TextRange{10, 0}));

    // A wrapped paragraph: the end of its first shown line is inside the text.
    std::string paragraph(40, 'x');
    // 40 letters, a space and 40 letters make 81 units, too wide for 320 points. The exact place
    // of the wrap depends on the font, so the checks compare the caret's height with that of the
    // first line and keep away from fixed positions.
    paragraph += ' ';
    paragraph.append(40, 'y');
    view->setText(paragraph);
    view->setSelectedRange({0, 0});
    double top = view->caretRect().y();
    // End stays on the shown line, before the space it wrapped at.
    auto lineEnd = step(CaretMovement::LineEnd).location;
    EXPECT_GT(lineEnd, 0u);
    EXPECT_LT(lineEnd, 81u);
    EXPECT_EQ(view->caretRect().y(), top);
    view->setSelectedRange({0, 0});
    // Down goes to the next shown line of the same paragraph, not to the end of the text as it
    // would if the paragraph counted as one line.
    step(CaretMovement::LineDown);
    EXPECT_GT(view->caretRect().y(), top);
    EXPECT_LT(view->selectedRange().location, 81u);
}

} // namespace

} // namespace text_editing_test
