#pragma once
// The pull-up footer below a list's content: pulled 60 points past the end and released, it asks
// its owner for the next page. It follows the content's height (or sits at the bottom of the
// scroll view when the content is shorter).

#include "DreloBaseView.h"

class DreloFooterView : public DreloBaseView {
public:
    static std::shared_ptr<DreloFooterView> initWithScrollView(const std::shared_ptr<kit::ui::ScrollView>& scrollView);
    static std::shared_ptr<DreloFooterView> init();

    // The offset at which the content's bottom is reached.
    double validY() const override;
    double viewType() const override { return 1; }
    void setScrollView(const std::shared_ptr<kit::ui::ScrollView>& scrollView) override;
    void setState(int32_t state) override;
    void free() override;

private:
    void placeBelowContent();

    kit::ui::ObservationToken m_sizeObservation;
};
