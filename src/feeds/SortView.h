#pragma once
// The category page, page 4 of the root screen. Made with the page holder's bounds each time the page is entered and
// dropped when it is left; for now it holds the page's place with its white background.

#include "kit/ui/View.h"

#include <memory>

class SortView : public kit::ui::View {
public:
    static std::shared_ptr<SortView> initWithFrame(const kit::ui::Rect& frame);
    explicit SortView(const kit::ui::Rect& frame);
};
