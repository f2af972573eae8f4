#include "FGFActivityView.h"

std::shared_ptr<FGFActivityView> FGFActivityView::initWithFrame(const kit::ui::Rect& frame) {
    return std::make_shared<FGFActivityView>(frame);
}

FGFActivityView::FGFActivityView(const kit::ui::Rect& frame) : View(frame) {
    setBackgroundColor(kit::ui::Color::white());
}
