#pragma once
// A row of one credit record: the icon (the sign-in picture for credits earned, the gift's picture
// for credits spent), what the credits were for, when, and the signed score.

#include "CreditModel.h"

#include "kit/ui/TableViewCell.h"

#include <memory>

namespace kit::ui {
class ImageView;
class Label;
} // namespace kit::ui

class CreditCell : public kit::ui::TableViewCell {
public:
    static constexpr double Height = 65;

    explicit CreditCell(std::string reuseIdentifier = "CreditCell");

    void setCreditModel(std::shared_ptr<CreditModel> record);
    const std::shared_ptr<CreditModel>& creditModel() const { return m_creditModel; }

    const std::shared_ptr<kit::ui::ImageView>& headImage() const { return m_headImage; }
    const std::shared_ptr<kit::ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<kit::ui::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<kit::ui::Label>& scoreLabel() const { return m_scoreLabel; }

private:
    std::shared_ptr<CreditModel> m_creditModel;
    std::shared_ptr<kit::ui::ImageView> m_headImage;
    std::shared_ptr<kit::ui::Label> m_titleLabel;
    std::shared_ptr<kit::ui::Label> m_timeLabel;
    std::shared_ptr<kit::ui::Label> m_scoreLabel;
};
