#pragma once
// The credit mall page, page 5 of the root screen. Made with the page holder's bounds each time the page is entered and
// dropped when it is left; for now it holds the page's place with its white background.

#include "kit/ui/View.h"

#include <memory>

class CreditMallView : public kit::ui::View {
public:
    static std::shared_ptr<CreditMallView> initWithFrame(const kit::ui::Rect& frame);
    explicit CreditMallView(const kit::ui::Rect& frame);
};
