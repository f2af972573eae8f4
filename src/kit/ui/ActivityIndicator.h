#pragma once
// The spinning wait indicator: gray (20 pt), white (20 pt) or large white (37 pt); hidden while
// stopped unless told otherwise. Its spokes turn with the run loop's clock.

#include "kit/ui/View.h"

namespace kit::ui {

enum class ActivityIndicatorStyle { WhiteLarge, White, Gray };

class ActivityIndicator : public View {
public:
    explicit ActivityIndicator(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);

    ActivityIndicatorStyle style() const { return m_style; }
    void setStyle(ActivityIndicatorStyle style);
    const Color& color() const { return m_color; }
    void setColor(const Color& color);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);

    Size sizeThatFits(Size size) const override;
    void draw(Canvas& canvas, const Rect& rect) override;

private:
    ActivityIndicatorStyle m_style;
    Color m_color;
    double m_startTime = 0;
    bool m_animating = false;
    bool m_hidesWhenStopped = true;
};

} // namespace kit::ui
