#include "WsGetFansView.h"

std::shared_ptr<WsGetFansView> WsGetFansView::initWithFrame(const kit::ui::Rect& frame) {
    return std::make_shared<WsGetFansView>(frame);
}

WsGetFansView::WsGetFansView(const kit::ui::Rect& frame) : View(frame) {
    setBackgroundColor(kit::ui::Color::white());
}
