#pragma once
// The exchange code of a virtual gift: the gift's picture and name, the code with a button that
// copies it, and how to use it. The virtual gift page opens it after an exchange with the success
// header on top; the record screens open it for a recorded exchange without it. Opening it asks
// for the user's record again and tells the credit screens ("GetUserTaskList") that the credits
// may have changed.

#include "MMViewController.h"

#include <memory>

class CreditModel;
namespace kit::ui {
class Button;
class Label;
class ScrollView;
} // namespace kit::ui

class IntExcViewController : public MMViewController {
public:
    void setExchange(std::shared_ptr<CreditModel> exchange) { m_exchange = std::move(exchange); }
    const std::shared_ptr<CreditModel>& exchange() const { return m_exchange; }
    void setShowRt(bool show) { m_showRt = show; }
    bool showRt() const { return m_showRt; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Puts the code, and only the code, on the pasteboard.
    void copyExcAction();

    const std::shared_ptr<kit::ui::ScrollView>& contentView() const { return m_contentView; }
    const std::shared_ptr<kit::ui::Label>& codeLabel() const { return m_codeLabel; }
    const std::shared_ptr<kit::ui::Button>& copyButton() const { return m_copyButton; }

private:
    // Answers where the gift block starts.
    double buildSuccessHeader(double width);
    // Answers the bottom of the copy button.
    double buildGift(double width, double top);
    double buildUseText(double width, double top);

    std::shared_ptr<CreditModel> m_exchange;
    bool m_showRt = false;
    std::shared_ptr<kit::ui::ScrollView> m_contentView;
    std::shared_ptr<kit::ui::Label> m_codeLabel;
    std::shared_ptr<kit::ui::Button> m_copyButton;
};
