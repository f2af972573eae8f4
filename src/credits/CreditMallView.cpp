#include "CreditMallView.h"

std::shared_ptr<CreditMallView> CreditMallView::initWithFrame(const kit::ui::Rect& frame) {
    return std::make_shared<CreditMallView>(frame);
}

CreditMallView::CreditMallView(const kit::ui::Rect& frame) : View(frame) {
    setBackgroundColor(kit::ui::Color::white());
}
