// The profile form's text rules: 20 characters a field, 300 for the description, nothing from the
// emoji keyboard, and the description kept above the keyboard while it is edited.
#include "PublishViewController.h"

#include "SellerFormInput.h"

#include "widgets/Utils.h"

#include "kit/base/Text.h"
#include "kit/ui/AlertView.h"

using namespace kit::ui;

namespace {

// Points added to the content height while the description is edited, so that the scroll view has
// room to move it up.
constexpr double DescEditingRoom = 100;

} // namespace

// Measures the text as it would stand after the edit, so a paste over a selection counts only what
// remains. Past the limit the shortened text is set here and false is returned, otherwise the
// field would apply the replacement on top of it: 18 letters and a paste of 5 at the end keep the
// first 20.
bool PublishViewController::shouldChangeCharacters(TextField& field, TextRange range, const std::string& replacement) {
    if (field.isEditing() && !SellerFormInput::keyboardAccepted()) {
        return false;
    }
    std::string edited = kit::utf16ReplaceRange(field.text(), range.location, range.length, replacement);
    if (kit::utf16Length(edited) > TextLimit) {
        field.setText(SellerFormInput::cutToLimit(edited, TextLimit));
        Utils::showCusRe(" 最多只能输入20个字符 ");
        return false;
    }
    return true;
}

bool PublishViewController::textFieldShouldReturn(TextField& field) {
    field.resignFirstResponder();
    return true;
}

bool PublishViewController::shouldChangeText(TextView& view, TextRange range, const std::string& replacement) {
    // Only a lone line break ends the editing; one inside a longer pasted text goes on to the
    // checks below.
    if (replacement == "\n") {
        view.resignFirstResponder();
        return false;
    }
    // Deletions pass before the keyboard test, so text can be removed whichever keyboard is up.
    if (replacement.empty()) {
        return true;
    }
    if (view.isEditing() && !SellerFormInput::keyboardAccepted()) {
        return false;
    }
    // Unlike the one-line fields, an edit that is too long is refused whole and the old text
    // stays.
    std::string edited = kit::utf16ReplaceRange(view.text(), range.location, range.length, replacement);
    if (kit::utf16Length(edited) > DescLimit) {
        auto alert = std::make_shared<AlertView>("提示", "最多只能输入300个字", std::weak_ptr<AlertViewDelegate>(),
                                                 "确定", std::vector<std::string>{});
        alert->show();
        return false;
    }
    return true;
}

void PublishViewController::textViewDidBeginEditing(TextView& view) {
    // The content grows first, so that the offset below lies within it. That offset puts the
    // view's bottom edge 140 points under the top of the scroll area: with minY 400 and height 100
    // it is 360, and 500 - 360 = 140.
    m_scrollView->setContentSize({0, m_scrollHeight + DescEditingRoom});
    m_scrollView->setContentOffset({0, view.frame().minY() + view.frame().height() - 140}, true, 0.5);
}

void PublishViewController::textViewDidEndEditing(TextView&) {
    m_scrollView->setContentSize({0, m_scrollHeight});
}
