/*
 * Draws a rounded bar from two stacked views, the front one resized over the full-width back one;
 * both exist only after initWithFrame has run build, so the setters need a bar made that way.
 */
#include "STProgressView.h"

STProgressView::STProgressView(const kit::ui::Rect& frame) : View(frame) {}

std::shared_ptr<STProgressView> STProgressView::initWithFrame(const kit::ui::Rect& frame) {
    auto bar = std::make_shared<STProgressView>(frame);
    bar->build();
    return bar;
}

void STProgressView::build() {
    double radius = frame().height() / 2;
    // The qualified call is needed because this class's own setCornerRadius only stores its
    // number.
    View::setCornerRadius(radius);
    m_backView = std::make_shared<kit::ui::View>(bounds());
    m_backView->setCornerRadius(radius);
    m_backView->setClipsToBounds(true);
    m_frontView = std::make_shared<kit::ui::View>(kit::ui::Rect{});
    m_frontView->setCornerRadius(radius);
    m_frontView->setClipsToBounds(true);
    addSubview(m_backView);
    addSubview(m_frontView);
}

void STProgressView::setProgress(double progress) {
    m_progress = progress;
    kit::ui::Size size = frame().size;
    // The share is used unclamped: 0.25 of a 200 wide bar fills 50, and 1.5 would run past the
    // track.
    m_frontView->setFrame({0, 0, size.width * progress, size.height});
}

void STProgressView::setProgressTintColor(const kit::ui::Color& color) {
    m_frontView->setBackgroundColor(color);
}

void STProgressView::setTrackTintColor(const kit::ui::Color& color) {
    m_backView->setBackgroundColor(color);
}

void STProgressView::setBorderWidth(int64_t width) {
    View::setBorderWidth(double(width));
}
