#pragma once
// A thin bar that fills from the left with progress 0..1 (the web page loading line under the
// navigation bar).

#include "kit/ui/View.h"

namespace kit::ui {

class ProgressBar : public View {
public:
    static constexpr double DefaultHeight = 2;

    explicit ProgressBar(const Rect& frame = {});

    double progress() const { return m_progress; }
    // Animated: the fill grows over a short time on the run loop's clock.
    void setProgress(double progress, bool animated = false);
    const Color& progressTintColor() const { return m_tint; }
    void setProgressTintColor(const Color& color);
    const Color& trackTintColor() const { return m_track; }
    void setTrackTintColor(const Color& color);

    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;

private:
    std::shared_ptr<View> m_fill;
    double m_progress = 0;
    Color m_tint{0, 122 / 255.0, 1, 1};
    Color m_track = Color::fromWhite(0.72);
};

} // namespace kit::ui
