#pragma once
// A gift row of the credit mall: a white card with the gift's picture, name, cost in credits, the
// market price when the server gives one, and how many are left ("已兑完" when none).

#include "GiftModel.h"

#include "kit/net/ImageLoader.h"
#include "kit/ui/TableViewCell.h"

#include <memory>

namespace kit::ui {
class ImageView;
class Label;
} // namespace kit::ui

class IntegralCell : public kit::ui::TableViewCell {
public:
    static constexpr const char* ReuseIdentifier = "IntegralCell";
    static constexpr double RowHeight = 130;

    IntegralCell();
    ~IntegralCell() override;

    void setCurIntegral(std::shared_ptr<GiftModel> gift);
    const std::shared_ptr<GiftModel>& curIntegral() const { return m_curIntegral; }
    void initColorWithStatus(bool night);

    const std::shared_ptr<kit::ui::View>& mContentView() const { return m_mContentView; }
    const std::shared_ptr<kit::ui::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<kit::ui::Label>& inteLabel() const { return m_inteLabel; }
    const std::shared_ptr<kit::ui::Label>& numLabel() const { return m_numLabel; }
    // Null until a gift with a market price was shown.
    const std::shared_ptr<kit::ui::Label>& lbMarketPrice() const { return m_lbMarketPrice; }

private:
    void initUI();
    void showMarketPrice();

    std::shared_ptr<GiftModel> m_curIntegral;
    std::shared_ptr<kit::ui::View> m_mContentView;
    std::shared_ptr<kit::ui::ImageView> m_inteIcon;
    std::shared_ptr<kit::ui::Label> m_nameLabel;
    std::shared_ptr<kit::ui::Label> m_inteLabel;
    std::shared_ptr<kit::ui::Label> m_numLabel;
    std::shared_ptr<kit::ui::Label> m_lbMarketPrice;
    std::shared_ptr<kit::ImageLoad> m_imageLoad;
};
