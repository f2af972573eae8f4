#pragma once
// The screen "填写举报原因" on which a user types why he reports an activity, opened by "其他" of the
// finished activity's report menu. "确认提交" sends the trimmed text (empty too) and goes back at
// once; the outcome alert of the report then shows over the screen below.

#include "MMViewController.h"

#include <memory>
#include <string>

namespace kit::ui {
class Button;
class PlaceholderTextView;
} // namespace kit::ui

class ReportController : public MMViewController {
public:
    void setActivity_id(std::string activityId) { m_activityId = std::move(activityId); }
    const std::string& activity_id() const { return m_activityId; }

    void viewDidLoad() override;
    void sumbitAction();
    // A touch beside the text view puts the keyboard away.
    void touchesBegan(const kit::ui::Touches& touches) override;

    const std::shared_ptr<kit::ui::PlaceholderTextView>& textView() const { return m_textView; }

private:
    void buildTextView();
    void buildLengthHint();
    void buildSubmitButton();

    std::string m_activityId;
    std::shared_ptr<kit::ui::PlaceholderTextView> m_textView;
    std::shared_ptr<kit::ui::Button> m_sumbitButton;
};
