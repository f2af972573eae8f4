#include "DiscoverView.h"

std::shared_ptr<DiscoverView> DiscoverView::initWithFrame(const kit::ui::Rect& frame) {
    return std::make_shared<DiscoverView>(frame);
}

DiscoverView::DiscoverView(const kit::ui::Rect& frame) : View(frame) {
    setBackgroundColor(kit::ui::Color::white());
}
