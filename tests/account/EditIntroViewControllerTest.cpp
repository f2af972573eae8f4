// The nickname and introduction editor as a person uses it: the counter in UTF-16 units, the
// checks of the trimmed text against 30 and 60 characters, the text handed back as typed, and
// back handing nothing back.
#include "EditIntroViewController.h"

#include "account/LoginScreenTest.h"

#include "kit/ui/ActionSheet.h"
#include "kit/ui/NavigationController.h"

#include <string>
#include <utility>
#include <vector>

namespace edit_intro_view_controller_test {

namespace {

// Opens the editor on the app's navigation stack, types into it and leaves it by "确定" or by back,
// while a recording delegate notes each text and type handed back. The recorder belongs to the
// fixture and serves every editor that a test opens, so a test that opens several clears it
// between rounds. A confirmed text shows up as one recorded pair and an editor gone from the top
// of the stack; a refusal or a back leaves the record empty.
class Edits : public EditIntroDelegate {
public:
    void introChangedWithEditResult(const std::string& editResult, int64_t type) override {
        got.emplace_back(editResult, type);
    }
    std::vector<std::pair<std::string, int64_t>> got;
};

std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

class EditIntroViewControllerTest : public account_tests::LoginScreenTest {
protected:
    // Delegate, type and start text are set before the push, so the editor has them when it comes
    // on screen. An empty start skips setEditResult altogether.
    std::shared_ptr<EditIntroViewController> open(int64_t type, const std::string& start = {}) {
        auto editor = std::make_shared<EditIntroViewController>();
        editor->setDelegate(edits);
        editor->setEditType(type);
        if (!start.empty()) {
            editor->setEditResult(start);
        }
        appNav()->pushViewController(editor, true);
        transition();
        return editor;
    }
    bool onScreen(const std::shared_ptr<EditIntroViewController>& editor) const {
        return appNav()->topViewController() == editor;
    }

    std::shared_ptr<Edits> edits = std::make_shared<Edits>();
};

TEST_F(EditIntroViewControllerTest, OpensOnTheTextWithTheKeyboardAndACounterOfItsKind) {
    auto nick = open(EditIntroViewController::NickType);
    EXPECT_TRUE(isShowing("编辑昵称"));
    EXPECT_TRUE(isShowing("0/30"));
    EXPECT_TRUE(nick->textView()->isFirstResponder());
    ASSERT_TRUE(type(repeated("长", 31)));
    EXPECT_TRUE(isShowing("31/30")) << "typing is not limited";
    appNav()->popViewController(false);

    // The eight characters before the emoji, comma included, count one each and the emoji two,
    // which gives 10.
    auto intro = open(EditIntroViewController::IntroType, "爱逛街，更爱比价😀");
    EXPECT_TRUE(isShowing("编辑简介"));
    EXPECT_EQ(intro->textView()->text(), "爱逛街，更爱比价😀");
    EXPECT_TRUE(isShowing("10/60")) << "an emoji counts two";
}

// The first case types 34 units that trim to 30: it passes, and all 34 come back. 29 characters
// and an emoji make 31 and are refused, as are 61 letters between blanks. Text of blanks and line
// breaks alone trims to nothing and gets the empty message.
TEST_F(EditIntroViewControllerTest, ConfirmChecksTheTrimmedTextAndHandsBackTheTextAsTyped) {
    struct Case {
        int64_t type;
        std::string text;
        const char* refusal; // nullptr: taken
    } cases[] = {
        {EditIntroViewController::NickType, " \n" + repeated("满", 30) + "  ", nullptr},
        {EditIntroViewController::NickType, repeated("满", 31), "昵称长度不能超过30"},
        {EditIntroViewController::NickType, repeated("满", 29) + "😀", "昵称长度不能超过30"},
        {EditIntroViewController::NickType, "  \n \n ", "昵称不能为空"},
        {EditIntroViewController::IntroType, repeated("a", 60), nullptr},
        {EditIntroViewController::IntroType, "  " + repeated("a", 61) + "\n", "简介长度不能超过60"},
        {EditIntroViewController::IntroType, "\n\n", "简介不能为空"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        edits->got.clear();
        auto editor = open(c.type);
        ASSERT_TRUE(type(c.text));
        ASSERT_TRUE(tapText("确定"));
        transition();
        if (c.refusal) {
            EXPECT_TRUE(isShowing(c.refusal));
            EXPECT_TRUE(edits->got.empty());
            ASSERT_TRUE(tapText("确定")) << "the sheet's only button";
            // The sheet needs this time to go before the search for it can come back empty.
            advance(1);
            EXPECT_FALSE(host().find<kit::ui::ActionSheet>());
            EXPECT_TRUE(onScreen(editor));
            EXPECT_EQ(editor->textView()->text(), c.text);
            // A refused editor is still on the stack, so the test takes it off before the next
            // round; an accepted one has left by itself.
            appNav()->popViewController(false);
        } else {
            EXPECT_FALSE(onScreen(editor));
            EXPECT_EQ(edits->got, (std::vector<std::pair<std::string, int64_t>>{{c.text, c.type}}));
        }
    }
}

TEST_F(EditIntroViewControllerTest, BackHandsNothingBack) {
    auto editor = open(EditIntroViewController::NickType, "林小满");
    // Typing first makes sure there is a change that back could have handed over.
    ASSERT_TRUE(type("abc"));
    editor->navLeftButtonAction();
    transition();
    EXPECT_FALSE(onScreen(editor));
    EXPECT_TRUE(edits->got.empty());
}

} // namespace

} // namespace edit_intro_view_controller_test
