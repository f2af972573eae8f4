#pragma once
// The rounded bar of the watched-goods figures: a track and a filled part as long as the share of
// goods whose price went down or up.

#include "kit/ui/Color.h"
#include "kit/ui/View.h"

#include <cstdint>
#include <memory>

class STProgressView : public kit::ui::View {
public:
    static std::shared_ptr<STProgressView> initWithFrame(const kit::ui::Rect& frame);
    explicit STProgressView(const kit::ui::Rect& frame);
    std::string className() const override { return "STProgressView"; }

    // A share from 0 to 1 of the width.
    void setProgress(double progress);
    double progress() const { return m_progress; }
    void setProgressTintColor(const kit::ui::Color& color);
    void setTrackTintColor(const kit::ui::Color& color);
    void setBorderWidth(int64_t width);
    // Kept only: the bar is always rounded by half its height.
    void setCornerRadius(int64_t radius) { m_cornerRadiusValue = radius; }

    const std::shared_ptr<kit::ui::View>& frontView() const { return m_frontView; }
    const std::shared_ptr<kit::ui::View>& backView() const { return m_backView; }

private:
    void build();

    double m_progress = 0;
    int64_t m_cornerRadiusValue = 0;
    std::shared_ptr<kit::ui::View> m_frontView;
    std::shared_ptr<kit::ui::View> m_backView;
};
