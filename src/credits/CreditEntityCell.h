#pragma once
// A row for credits spent on a physical gift: the gift's picture and name, when, the credits in red
// and, in a strip below, whether the gift has been shipped (with carrier and tracking number) or
// was out of stock and the credits came back.

#include "CreditEntity.h"

#include "kit/ui/TableViewCell.h"

#include <memory>

namespace kit {
class ImageLoad;
}
namespace kit::ui {
class ImageView;
class Label;
class View;
} // namespace kit::ui

class CreditEntityCell : public kit::ui::TableViewCell {
public:
    static constexpr const char* ReuseIdentifier = "CreditEntityCell";
    CreditEntityCell();

    // The row's height for a physical exchange of this gift name in a list `width` points wide.
    static double heightForDetail(const std::string& detail, double width);

    void setEntity(std::shared_ptr<CreditEntity> entity);
    const std::shared_ptr<CreditEntity>& entity() const { return m_entity; }

    const std::shared_ptr<kit::ui::ImageView>& headImage() const { return m_headImage; }
    const std::shared_ptr<kit::ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<kit::ui::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<kit::ui::Label>& scoreLabel() const { return m_scoreLabel; }
    const std::shared_ptr<kit::ui::View>& btmState() const { return m_btmState; }
    const std::shared_ptr<kit::ui::Label>& lbTranState() const { return m_lbTranState; }

private:
    void showState(const CreditEntity& entity);

    std::shared_ptr<CreditEntity> m_entity;
    std::shared_ptr<kit::ui::ImageView> m_headImage;
    std::shared_ptr<kit::ImageLoad> m_pictureLoad;
    std::shared_ptr<kit::ui::Label> m_titleLabel;
    std::shared_ptr<kit::ui::Label> m_timeLabel;
    std::shared_ptr<kit::ui::Label> m_scoreLabel;
    std::shared_ptr<kit::ui::View> m_btmState;
    std::shared_ptr<kit::ui::Label> m_lbTranState;
};
