#pragma once
// The Mine page, page 6 of the root screen. Made with the page holder's bounds each time the page is entered and
// dropped when it is left; for now it holds the page's place with its white background.

#include "kit/ui/View.h"

#include <memory>

class MineView : public kit::ui::View {
public:
    static std::shared_ptr<MineView> initWithFrame(const kit::ui::Rect& frame);
    explicit MineView(const kit::ui::Rect& frame);
};
