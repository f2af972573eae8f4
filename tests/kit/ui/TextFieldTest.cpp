/*
 * Drives text entry through a window 568 points high: taps and direct calls give a field the
 * focus, inserted characters pass through its delegate, and the keyboard's notifications tell what
 * comes up or goes away. The fixture's delegate caps the length and gives up focus on Return, so a
 * test can close the keyboard by inserting a newline. The form tests follow the same path on to a
 * scroll view, whose bottom inset and offset change with the keyboard. Expected numbers come from
 * the window height, the keyboard height and the fields' frames.
 */
#include "WindowTest.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Text.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/KeyboardAvoidingScrollView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace text_field_test {

using testing_support::WindowTest;

using namespace kit::ui;

namespace {

// Keeps at most `limit` UTF-16 units, as the app's nickname and comment fields do.
struct Limit : TextFieldDelegate {
    std::size_t limit = 6;
    // Records each proposal before it is judged, refused ones included, so an index here counts
    // attempts and not accepted changes.
    std::vector<std::pair<TextRange, std::string>> asked;
    bool returned = false;
    // Works out the length the text would have: what is there, less the replaced range, plus the
    // new text. With 5 units in the field an emoji gives 5 - 0 + 2 = 7 and is refused, while "a"
    // gives 6 and just passes.
    bool shouldChangeCharacters(TextField& field, TextRange range, const std::string& text) override {
        asked.push_back({range, text});
        return kit::utf16Length(field.text()) - range.length + kit::utf16Length(text) <= limit;
    }
    // Gives up the focus itself, which is what closes the keyboard when a test inserts a newline.
    bool textFieldShouldReturn(TextField& field) override {
        returned = true;
        field.resignFirstResponder();
        return true;
    }
};

class TextFieldTest : public WindowTest {
protected:
    // Member initialisers run before this body, so the delegate declared further down already
    // exists when it is handed to the field.
    TextFieldTest() : field(std::make_shared<TextField>(Rect{10, 100, 300, 40})) {
        field->setDelegate(limit);
        window->addSubview(field);
    }
    // Inserts one composed character at a time, as a keyboard would, so the delegate is asked
    // about each by itself and an emoji arrives whole, with both its units.
    void type(const std::string& text) {
        for (const auto& ch : kit::composedCharacters(text)) {
            field->insertText(ch);
        }
    }
    // The fixture keeps its own reference, so the delegate lives for the whole test and its
    // records can be read afterwards.
    std::shared_ptr<Limit> limit = std::make_shared<Limit>();
    std::shared_ptr<TextField> field;
};

TEST_F(TextFieldTest, ARefusedChangeKeepsTheTextAndRangesCountUtf16) {
    tap({100, 120});
    ASSERT_TRUE(field->isFirstResponder());
    int changes = 0;
    field->addTarget(ControlEvent::EditingChanged, [&](Control&) { ++changes; });

    type("中文😀好"); // 1 + 1 + 2 + 1 units
    EXPECT_EQ(field->text(), "中文😀好");
    // The emoji is the third insertion and goes in at unit 2; the next character goes in at 4,
    // since the emoji took two units.
    EXPECT_EQ(limit->asked[2].first, (TextRange{2, 0}));
    EXPECT_EQ(limit->asked[3].first, (TextRange{4, 0}));
    type("😀"); // 7 units: refused
    EXPECT_EQ(field->text(), "中文😀好");
    // The refusal left 5 units, so one more reaches the limit of 6 exactly.
    type("a");
    EXPECT_EQ(field->text(), "中文😀好a");
    // Four accepted characters and the "a" make five; the refused emoji sends no change event.
    EXPECT_EQ(changes, 5);

    // These two take off "a" and "好", which leaves the emoji last.
    field->deleteBackward();
    field->deleteBackward();
    EXPECT_EQ(field->text(), "中文😀");
    field->deleteBackward();
    // Deleting the emoji removes both of its units at once.
    EXPECT_EQ(limit->asked.back().first, (TextRange{2, 2}));
    EXPECT_EQ(field->text(), "中文");
}

TEST_F(TextFieldTest, FocusPostsKeyboardNotificationsAndReturnEnds) {
    std::vector<std::string> posted;
    double endY = 0;
    auto& center = kit::AppContext::current().notifications();
    // The callbacks write to locals declared before the observer handles, so the handles are
    // destroyed first when the test ends.
    auto show = center.addObserver(KeyboardNotification::WillShow, [&](const kit::Notification& n) {
        posted.push_back("show");
        endY = n.userInfo()["endFrame"]["y"].get<double>();
    });
    auto hide =
        center.addObserver(KeyboardNotification::WillHide, [&](const kit::Notification&) { posted.push_back("hide"); });
    auto other = std::make_shared<TextField>(Rect{10, 200, 300, 40});
    window->addSubview(other);

    EXPECT_TRUE(field->becomeFirstResponder());
    // The end frame's y is the keyboard's top edge once it is fully up.
    EXPECT_DOUBLE_EQ(endY, 568 - Keyboard::Height);
    EXPECT_TRUE(other->becomeFirstResponder()); // focus moves without the keyboard closing
    EXPECT_FALSE(field->isEditing());
    // Moving the focus posts a second show and no hide, so a listener must cope with repeated
    // shows.
    EXPECT_EQ(posted, (std::vector<std::string>{"show", "show"}));
    other->setReturnKeyType(ReturnKeyType::Search);
    other->setEnablesReturnKeyAutomatically(true);
    // With automatic enabling the Return key depends on the text: off while the field is empty, on
    // from the first character.
    EXPECT_FALSE(other->isReturnKeyEnabled());
    other->insertText("x");
    EXPECT_TRUE(other->isReturnKeyEnabled());
    EXPECT_TRUE(window->endEditing());
    EXPECT_EQ(posted.back(), "hide");

    field->becomeFirstResponder();
    // The newline is taken as a press of Return: it reaches the delegate and does not become part
    // of the text.
    field->insertText("\n");
    EXPECT_TRUE(limit->returned);
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(field->text(), "");
}

TEST_F(TextFieldTest, AFieldsOwnInputViewTakesTheKeyboardsPlaceAndAFormScrollsAboveIt) {
    auto form = std::make_shared<KeyboardAvoidingScrollView>(Rect{0, 64, 320, 504});
    form->setContentSize({320, 504});
    window->addSubview(form);
    // In window coordinates the field spans 504 to 544, well below 328, where the 240 points of
    // input view and bar will begin.
    auto low = std::make_shared<TextField>(Rect{10, 440, 300, 40});
    form->addSubview(low);
    auto wheels = std::make_shared<View>(Rect{0, 0, 320, 200});
    auto bar = std::make_shared<View>(Rect{0, 0, 320, 40});
    low->setInputView(wheels);
    low->setInputAccessoryView(bar);

    ASSERT_TRUE(low->becomeFirstResponder());
    EXPECT_TRUE(shows(wheels));
    EXPECT_TRUE(shows(bar));
    // The bar sits directly on top of the input view: 568 - 200 - 40 = 328.
    EXPECT_EQ(bar->frame(), (Rect{0, 568 - 240, 320, 40}));
    EXPECT_EQ(wheels->frame(), (Rect{0, 568 - 200, 320, 200}));
    // The form ends at the window's bottom edge, so the inset equals the whole covered height, bar
    // included. The content is only as tall as the form, so this inset is what gives it room to
    // scroll.
    EXPECT_DOUBLE_EQ(form->contentInset().bottom, 240);
    // A null target means window coordinates, the same ones the input view's frame is checked in.
    Rect seen = low->convertRectTo(low->bounds(), nullptr);
    EXPECT_LE(seen.maxY(), 568 - 240) << "the edited field scrolled above the input view";

    // This field has no input view of its own, so taking the focus must remove both of the other
    // field's views.
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_FALSE(wheels->superview());
    EXPECT_FALSE(bar->superview());
    EXPECT_TRUE(window->endEditing());
    EXPECT_DOUBLE_EQ(form->contentInset().bottom, 0);
}

// A person fills a long form: a field low on the screen scrolls above the keyboard as the keyboard
// comes up, the person reads the form to its end with the keyboard up and closes the keyboard with
// its return key. Both ways the content moves with the keyboard, over the duration and the curve its
// notification carries: what shows is on its way part-way through, never where it ends at once.
TEST_F(TextFieldTest, AFormFollowsTheKeyboardBothWaysWithTheKeyboardsOwnMotion) {
    auto form = std::make_shared<KeyboardAvoidingScrollView>(Rect{0, 64, 320, 504});
    // Content of 1000 in a form 504 high gives offsets from 0 to 496 while no keyboard is up.
    form->setContentSize({320, 1000});
    window->addSubview(form);
    std::vector<std::shared_ptr<TextField>> fields;
    for (int i = 0; i < 10; ++i) {
        fields.push_back(std::make_shared<TextField>(Rect{10, 20 + 100.0 * i, 300, 40}));
        fields.back()->setDelegate(limit);
        form->addSubview(fields.back());
    }
    std::vector<Keyboard::Motion> motions;
    auto& center = kit::AppContext::current().notifications();
    auto hear = [&](const kit::Notification& n) {
        motions.push_back(Keyboard::motionOf(n.userInfo()));
    };
    auto show = center.addObserver(KeyboardNotification::WillShow, hear);
    auto hide = center.addObserver(KeyboardNotification::WillHide, hear);
    // Reads the offset as drawn at this moment of the animation. contentOffset() already holds the
    // final value when an animation starts, so comparing the two shows whether the content moves
    // or jumps.
    auto shown = [&] {
        return form->presentation().bounds.y();
    };

    // The fourth field shows at 384 to 424, under where the keyboard's top comes (352).
    tap({160, 400});
    ASSERT_TRUE(fields[3]->isFirstResponder());
    ASSERT_EQ(motions.size(), 1u);
    Keyboard::Motion up = motions.back();
    EXPECT_DOUBLE_EQ(up.duration, Keyboard::AnimationDuration);
    EXPECT_EQ(up.curve, Keyboard::AnimationCurveOfKeyboard);
    double above = form->contentOffset().y;
    // The field ends at 360 in the content, and 504 less the keyboard's height stays visible, so
    // this is the smallest offset that uncovers all of it: 360 + 216 - 504 = 72.
    EXPECT_DOUBLE_EQ(above, 360 + Keyboard::Height - 504) << "the field ends above the keyboard";
    EXPECT_DOUBLE_EQ(shown(), 0) << "and moves there with it";
    advance(up.duration * 0.4);
    EXPECT_NEAR(shown(), above * applyCurve(up.curve, 0.4), 0.01);
    // Together with the 0.4 already passed this goes beyond the full duration, so the animation
    // has certainly ended.
    advance(up.duration);
    EXPECT_DOUBLE_EQ(shown(), above);

    // Read to the end with the keyboard up: the keyboard's height of room below the content.
    for (int i = 0; i < 3; ++i) {
        drag({5, 400}, {5, 100}); // beside the fields
    }
    // Lets any movement left over from the drags settle before the exact comparisons.
    advance(1);
    // The keyboard's inset extends the range: 1000 + 216 - 504 = 712.
    double end = 1000 + Keyboard::Height - 504;
    ASSERT_DOUBLE_EQ(form->contentOffset().y, end);
    ASSERT_DOUBLE_EQ(shown(), end);

    // Return closes the keyboard: the room goes, and the content comes back into the smaller range
    // as the keyboard slides away.
    fields[3]->insertText("\n");
    ASSERT_FALSE(Keyboard::isVisible());
    ASSERT_EQ(motions.size(), 2u);
    Keyboard::Motion down = motions.back();
    EXPECT_DOUBLE_EQ(form->contentInset().bottom, 0);
    double inRange = 1000 - 504;
    // The target offset is back in range at once, 496, while the drawn one still starts from 712.
    EXPECT_DOUBLE_EQ(form->contentOffset().y, inRange);
    EXPECT_DOUBLE_EQ(shown(), end) << "nothing jumps as the keyboard starts down";
    advance(down.duration * 0.4);
    double partWay = shown();
    // The margins of one point rule out both a content that has not moved and one that has already
    // arrived.
    EXPECT_LT(partWay, end - 1);
    EXPECT_GT(partWay, inRange + 1) << "no jump into range while the keyboard slides away";
    // Runs from the old offset to the new one along the keyboard's curve, covering a distance of
    // 216 upwards.
    EXPECT_NEAR(partWay, end + (inRange - end) * applyCurve(down.curve, 0.4), 0.01);
    advance(down.duration);
    EXPECT_DOUBLE_EQ(shown(), inRange);
    EXPECT_DOUBLE_EQ(form->contentOffset().y, inRange);
}

TEST_F(TextFieldTest, ClearButtonSecureEntryAndInputMode) {
    field->setClearButtonMode(TextFieldViewMode::WhileEditing);
    field->setText("abc");
    // Having text is not enough in this mode; the button waits for the field to be edited.
    EXPECT_FALSE(field->isClearButtonShowing());
    field->becomeFirstResponder();
    EXPECT_TRUE(field->isClearButtonShowing());
    field->clear();
    EXPECT_EQ(field->text(), "");
    field->setSecureTextEntry(true);
    field->setText("pw😀");
    // One bullet stands for each composed character, not for each unit: "pw😀" has four units but
    // shows three bullets.
    EXPECT_EQ(field->displayedText(), "\u2022\u2022\u2022");
    // The language is set on the keyboard as a whole, and the field reports it from there.
    Keyboard::setPrimaryLanguage("emoji");
    EXPECT_EQ(field->textInputModePrimaryLanguage(), "emoji");
}

TEST_F(TextFieldTest, TextViewAsksBeforeEachChange) {
    struct NoNewlines : TextViewDelegate {
        int changes = 0;
        bool shouldChangeText(TextView&, TextRange, const std::string& text) override { return text != "\n"; }
        void textViewDidChange(TextView&) override { ++changes; }
    };
    auto d = std::make_shared<NoNewlines>();
    auto view = std::make_shared<TextView>(Rect{0, 300, 320, 100});
    view->setDelegate(d);
    window->addSubview(view);
    tap({100, 350});
    ASSERT_TRUE(view->isFirstResponder());
    // Goes in as one insertion of three characters, so it counts as a single change; with the
    // emoji that makes two, and the refused newline adds none.
    view->insertText("第一行");
    view->insertText("\n");
    view->insertText("👍");
    EXPECT_EQ(view->text(), "第一行👍");
    EXPECT_EQ(d->changes, 2);
    // The caret stands after three ideographs of one unit and an emoji of two, with nothing
    // selected.
    EXPECT_EQ(view->selectedRange(), (TextRange{5, 0}));
}

} // namespace

} // namespace text_field_test
