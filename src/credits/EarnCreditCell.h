#pragma once
// A row of the credit records list for credits earned: the sign-in streak (or the task that paid),
// when, and the credits in orange.

#include "CreditModel.h"

#include "kit/ui/TableViewCell.h"

#include <memory>

namespace kit::ui {
class ImageView;
class Label;
} // namespace kit::ui

class EarnCreditCell : public kit::ui::TableViewCell {
public:
    static constexpr const char* ReuseIdentifier = "EarnCreditCell";
    EarnCreditCell();

    void setCheckInModel(std::shared_ptr<CreditModel> record);
    const std::shared_ptr<CreditModel>& checkInModel() const { return m_checkInModel; }

    const std::shared_ptr<kit::ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<kit::ui::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<kit::ui::Label>& scoreLabel() const { return m_scoreLabel; }

private:
    std::shared_ptr<CreditModel> m_checkInModel;
    std::shared_ptr<kit::ui::ImageView> m_icon;
    std::shared_ptr<kit::ui::Label> m_titleLabel;
    std::shared_ptr<kit::ui::Label> m_timeLabel;
    std::shared_ptr<kit::ui::Label> m_scoreLabel;
};
