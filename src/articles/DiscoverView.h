#pragma once
// The article page, page 3 of the root screen. Made with the page holder's bounds each time the page is entered and
// dropped when it is left; for now it holds the page's place with its white background.

#include "kit/ui/View.h"

#include <memory>

class DiscoverView : public kit::ui::View {
public:
    static std::shared_ptr<DiscoverView> initWithFrame(const kit::ui::Rect& frame);
    explicit DiscoverView(const kit::ui::Rect& frame);
};
