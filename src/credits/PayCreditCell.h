#pragma once
// A row for credits spent on a virtual gift: the gift's picture, name and exchange code, when, and
// the credits in red. A line of level 3 (a reminder the user paid for) shows the bell instead of a
// gift picture.

#include "CreditModel.h"

#include "kit/ui/TableViewCell.h"

#include <memory>

namespace kit {
class ImageLoad;
}
namespace kit::ui {
class ImageView;
class Label;
} // namespace kit::ui

class PayCreditCell : public kit::ui::TableViewCell {
public:
    static constexpr const char* ReuseIdentifier = "PayCreditCell";
    static constexpr int64_t ReminderLevel = 3;
    PayCreditCell();

    void setCreditModel(std::shared_ptr<CreditModel> record);
    const std::shared_ptr<CreditModel>& creditModel() const { return m_creditModel; }

    const std::shared_ptr<kit::ui::ImageView>& headImage() const { return m_headImage; }
    const std::shared_ptr<kit::ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<kit::ui::Label>& codeLabel() const { return m_codeLabel; }
    const std::shared_ptr<kit::ui::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<kit::ui::Label>& scoreLabel() const { return m_scoreLabel; }

private:
    void showPicture(const CreditModel& record);

    std::shared_ptr<CreditModel> m_creditModel;
    std::shared_ptr<kit::ui::ImageView> m_headImage;
    std::shared_ptr<kit::ImageLoad> m_pictureLoad;
    std::shared_ptr<kit::ui::Label> m_titleLabel;
    std::shared_ptr<kit::ui::Label> m_codeLabel;
    std::shared_ptr<kit::ui::Label> m_timeLabel;
    std::shared_ptr<kit::ui::Label> m_scoreLabel;
};
