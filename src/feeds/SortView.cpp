#include "SortView.h"

std::shared_ptr<SortView> SortView::initWithFrame(const kit::ui::Rect& frame) {
    return std::make_shared<SortView>(frame);
}

SortView::SortView(const kit::ui::Rect& frame) : View(frame) {
    setBackgroundColor(kit::ui::Color::white());
}
