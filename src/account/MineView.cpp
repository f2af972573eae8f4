#include "MineView.h"

std::shared_ptr<MineView> MineView::initWithFrame(const kit::ui::Rect& frame) {
    return std::make_shared<MineView>(frame);
}

MineView::MineView(const kit::ui::Rect& frame) : View(frame) {
    setBackgroundColor(kit::ui::Color::white());
}
