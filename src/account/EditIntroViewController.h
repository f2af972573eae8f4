#pragma once
// The one-field editor the profile screen opens for the nickname (at most 30 characters) or the
// introduction (at most 60): the text with a live counter; "确定" checks the trimmed text and hands
// the text as typed back to its delegate. It sends nothing to the server.

#include "EditIntroDelegate.h"
#include "MMViewController.h"

#include "kit/ui/TextView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kit::ui {
class Label;
class View;
} // namespace kit::ui

class EditIntroViewController : public MMViewController, public kit::ui::TextViewDelegate {
public:
    static constexpr int64_t NickType = 0;
    static constexpr int64_t IntroType = 1;

    // The longest text of a kind, in characters as the platform counts them (UTF-16 units).
    static int64_t maxLengthOf(int64_t editType);
    // Why the text cannot be taken, once trimmed of blanks and line breaks at both ends ("昵称不能为空",
    // "昵称长度不能超过30" ...); nullopt when it can.
    static std::optional<std::string> refusalOf(const std::string& text, int64_t editType);
    // The form-check sheet: the message as title and the one button "确定".
    static void showRefusal(const std::string& message, const std::shared_ptr<kit::ui::View>& inView);

    void setEditType(int64_t editType) { m_editType = editType; }
    int64_t editType() const { return m_editType; }
    void setEditResult(std::string editResult) { m_editResult = std::move(editResult); }
    void setDelegate(std::weak_ptr<EditIntroDelegate> delegate) { m_delegate = std::move(delegate); }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void textViewDidChange(kit::ui::TextView& textView) override;
    // "确定".
    void navRightButtonAction();
    // A tap beside the text puts the keyboard away.
    void touchesBegan(const kit::ui::Touches& touches) override;

    const std::shared_ptr<kit::ui::TextView>& textView() const { return m_textView; }

private:
    void buildConfirmButton();
    void buildTextView();
    void showCount();

    int64_t m_editType = NickType;
    std::string m_editResult;
    std::weak_ptr<EditIntroDelegate> m_delegate;
    std::shared_ptr<kit::ui::TextView> m_textView;
    std::shared_ptr<kit::ui::Label> m_statusLabel;
};
