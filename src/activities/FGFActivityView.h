#pragma once
// The red-envelope activities page, page 2 of the root screen. Made with the page holder's bounds each time the page is
// entered and dropped when it is left; for now it holds the page's place with its white background.

#include "kit/ui/View.h"

#include <memory>

class FGFActivityView : public kit::ui::View {
public:
    static std::shared_ptr<FGFActivityView> initWithFrame(const kit::ui::Rect& frame);
    explicit FGFActivityView(const kit::ui::Rect& frame);
};
