#pragma once
// The get-fans page of the seller union, page 1 of the root screen. Made with the page holder's bounds each time the
// page is entered and dropped when it is left; for now it holds the page's place with its white background.

#include "kit/ui/View.h"

#include <memory>

class WsGetFansView : public kit::ui::View {
public:
    static std::shared_ptr<WsGetFansView> initWithFrame(const kit::ui::Rect& frame);
    explicit WsGetFansView(const kit::ui::Rect& frame);
};
