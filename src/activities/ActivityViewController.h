#pragma once
// The activity tab as a pushed screen: the activity tab's two pages with a switch between the
// official and the sellers' activities in the navigation bar, and an alarm icon, shown on the
// official page only, that opens the activity reminder settings.

#include "MMViewController.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/SegmentedControl.h"

#include <memory>

class FGFActivityView;

class ActivityViewController : public MMViewController {
public:
    static constexpr double AlarmFadeSeconds = 0.2;

    void viewDidLoad() override;

    // Built on first use, filling the view under the bars.
    const std::shared_ptr<FGFActivityView>& getHbView();
    void changeActivity(kit::ui::Control& segment);

    const std::shared_ptr<kit::ui::SegmentedControl>& segment() const { return m_segment; }
    const std::shared_ptr<kit::ui::ImageView>& alarmView() const { return m_alarmView; }

private:
    void buildTitleView();

    std::shared_ptr<kit::ui::SegmentedControl> m_segment;
    std::shared_ptr<kit::ui::ImageView> m_alarmView;
    std::shared_ptr<FGFActivityView> m_hbView;
};
