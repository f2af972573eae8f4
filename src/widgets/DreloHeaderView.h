#pragma once
// The pull-down header above a list's content: pulled 60 points and released, it refreshes. In
// home mode (the home page's hot list) pulling opens the channel editor, and its texts say so.
// It posts "refreshover" each time it returns to idle, and keeps the end of the last completed
// refresh under the setting "DreloHeaderView".

#include "DreloBaseView.h"

class DreloHeaderView : public DreloBaseView {
public:
    static constexpr const char* LastUpdateTimeKey = "DreloHeaderView";

    // Set up, attached and (at night) dark.
    static std::shared_ptr<DreloHeaderView> initWithScrollView(const std::shared_ptr<kit::ui::ScrollView>& scrollView);
    // Set up without the night background; attach with setScrollView.
    static std::shared_ptr<DreloHeaderView> init();

    double validY() const override { return 0; }
    double viewType() const override { return -1; }
    void setScrollView(const std::shared_ptr<kit::ui::ScrollView>& scrollView) override;
    void setState(int32_t state) override;

    bool isHome() const { return m_isHome; }
    void setIsHome(bool isHome);
    // Seconds since 1970; 0 before the first completed refresh.
    double lastUpdateTime() const { return m_lastUpdateTime; }
    // Also stores it.
    void setLastUpdateTime(double time);

private:
    bool m_isHome = false;
    double m_lastUpdateTime = 0;
};
