/*
 * Makes a plain view in one fixed grey for use as a line, and hands a footprint to the shared
 * router; neither keeps state.
 */
#include "SiftParts.h"

#include "goods/NavUniPush.h"
#include "store/FootprintsModel.h"

namespace sift_parts {

std::shared_ptr<kit::ui::View> line(const kit::ui::Rect& frame) {
    auto view = std::make_shared<kit::ui::View>(frame);
    view->setBackgroundColor(kit::ui::Color::fromRGB(204, 204, 204));
    return view;
}

void openGoodsList(const std::shared_ptr<FootprintsModel>& footprint) {
    NavUniPush::sharedUniPush()->gotoGoodsListWithFPModel(footprint, "");
}

} // namespace sift_parts
