#pragma once
// The page of one physical gift exchange, opened from a row of the credit or exchange records:
// whether the gift has been shipped (carrier and tracking number) or the credits came back, the
// gift's picture, name and price in credits, and its information, rules and notes. It shows the
// record only and asks the server nothing.

#include "CreditEntity.h"
#include "MMViewController.h"

#include <memory>

namespace kit::ui {
class Label;
class ScrollView;
} // namespace kit::ui

class CreditEntityViewController : public MMViewController {
public:
    void setEntity(std::shared_ptr<CreditEntity> entity) { m_entity = std::move(entity); }
    const std::shared_ptr<CreditEntity>& entity() const { return m_entity; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::shared_ptr<kit::ui::ScrollView>& contentView() const { return m_contentView; }
    const std::shared_ptr<kit::ui::Label>& stateLabel() const { return m_stateLabel; }

private:
    void buildStateStrip(double width);
    // The picture, name and credits; answers the bottom of the line under them.
    double buildGift(double width);
    void buildInfo(double top, double width);

    std::shared_ptr<CreditEntity> m_entity = std::make_shared<CreditEntity>();
    std::shared_ptr<kit::ui::ScrollView> m_contentView;
    std::shared_ptr<kit::ui::Label> m_stateLabel;
};
