/*
 * Constructs the view first, then builds it, so virtual calls reach this class.
 */
#include "CollectGoodsPriceView.h"

std::shared_ptr<CollectGoodsPriceView> CollectGoodsPriceView::make(const kit::ui::Rect& frame) {
    auto view = std::make_shared<CollectGoodsPriceView>(frame);
    view->build();
    return view;
}
