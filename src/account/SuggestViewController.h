#pragma once
// The feedback page ("建议与帮助"): a free text of at most 200 characters and the user's QQ
// number, sent through the feedback client to the feedback service; the invitation of
// RecBottomView under the form. A delivered post closes the page after its alert; a failed one
// keeps the page and what was typed, so that the user can send again.

#include "MMViewController.h"
#include "SuggestDelegate.h"

#include "kit/services/FeedbackClient.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/TextView.h"

#include <memory>
#include <optional>
#include <string>

class RecBottomView;

namespace kit::ui {
class GestureRecognizer;
class Label;
class PlaceholderTextView;
class ScrollView;
class TextField;
} // namespace kit::ui

class SuggestViewController : public MMViewController,
                              public kit::ui::TextViewDelegate,
                              public kit::ui::AlertViewDelegate,
                              public kit::FeedbackDelegate {
public:
    static constexpr size_t MaxLength = 200;
    // Longer texts than the service takes are cut to their first 254 characters.
    static constexpr size_t CutFrom = 256;
    static constexpr size_t CutTo = 254;

    ~SuggestViewController() override;

    void setDelegate(std::weak_ptr<SuggestDelegate> delegate) { m_delegate = std::move(delegate); }

    void viewDidLoad() override;
    // A tap on the form away from its fields puts the keyboard away.
    void cancelInput();
    // The send button.
    void uploadAdvise();

    bool shouldChangeText(kit::ui::TextView& textView, kit::ui::TextRange range,
                          const std::string& replacement) override;
    void textViewDidChange(kit::ui::TextView& textView) override;
    void postFinished(const std::optional<std::string>& error) override;
    // The page never fetches; a fetch's end only gives the form back.
    void fetchFinished(const std::optional<std::string>& error) override;
    void alertViewClickedButtonAtIndex(kit::ui::AlertView& alert, int buttonIndex) override;
    bool gestureRecognizerShouldReceiveTouch(kit::ui::GestureRecognizer& recognizer,
                                             const kit::ui::Touch& touch) override;

    const std::shared_ptr<kit::ui::PlaceholderTextView>& textView() const { return m_textView; }
    const std::shared_ptr<kit::ui::TextField>& qqField() const { return m_tfQQ; }

private:
    void buildForm();
    void showCount();
    // Who wrote: the user's id, "-1" for nobody. Never the sign, which opens the account.
    static std::string contactUid();

    std::weak_ptr<SuggestDelegate> m_delegate;
    std::shared_ptr<kit::ui::ScrollView> m_contentView;
    std::shared_ptr<kit::ui::PlaceholderTextView> m_textView;
    std::shared_ptr<kit::ui::Label> m_statusLabel;
    std::shared_ptr<kit::ui::TextField> m_tfQQ;
    std::shared_ptr<kit::ui::GestureRecognizer> m_tapRecognizer;
    bool m_delivered = false;
};
