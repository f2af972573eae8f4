/*
 * Shows progress as a coloured subview laid over the bar's own background, which serves as the
 * track. The stored fraction is the source of truth: setting it moves the fill at once or
 * animated, and each layout derives the fill's frame from it again, so it follows a resized bar.
 */
#include "kit/ui/ProgressBar.h"

#include <algorithm>

namespace kit::ui {

// An empty frame keeps its origin and width and takes the default height: 200 by 0 becomes 200 by
// 2.
ProgressBar::ProgressBar(const Rect& frame)
    : View(frame.isEmpty() ? Rect{frame.origin, {frame.width(), DefaultHeight}} : frame),
      m_fill(std::make_shared<View>()) {
    setUserInteractionEnabled(false);
    setBackgroundColor(m_track);
    m_fill->setBackgroundColor(m_tint);
}

void ProgressBar::setProgress(double progress, bool animated) {
    m_progress = std::clamp(progress, 0.0, 1.0);
    if (!m_fill->superview()) {
        addSubview(m_fill);
    }
    Rect b = bounds();
    // Progress 0.25 in a bar 320 wide gives a fill 80 wide.
    Rect target{b.x(), b.y(), b.width() * m_progress, b.height()};
    if (animated) {
        View::animate(0.25, [&] { m_fill->setFrame(target); });
    } else {
        // Keeps the change immediate even when the caller is itself inside an animation block.
        View::performWithoutAnimation([&] { m_fill->setFrame(target); });
    }
}

void ProgressBar::setProgressTintColor(const Color& color) {
    m_tint = color;
    m_fill->setBackgroundColor(color);
}

void ProgressBar::setTrackTintColor(const Color& color) {
    m_track = color;
    setBackgroundColor(color);
}

Size ProgressBar::sizeThatFits(Size size) const {
    return {size.width, DefaultHeight};
}

void ProgressBar::layoutSubviews() {
    if (!m_fill->superview()) {
        addSubview(m_fill);
    }
    Rect b = bounds();
    m_fill->setFrame({b.x(), b.y(), b.width() * m_progress, b.height()});
}

} // namespace kit::ui
