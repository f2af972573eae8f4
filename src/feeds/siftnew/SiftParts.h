#pragma once
// Small pieces the footprint sift screen's views share: its grey hairlines, and opening the goods
// list of a footprint through the goods router.

#include "kit/ui/View.h"

#include <memory>

class FootprintsModel;

namespace sift_parts {

// The grey (RGB 204) line between the screen's bars and blocks.
std::shared_ptr<kit::ui::View> line(const kit::ui::Rect& frame);
// The goods list of `footprint`, pushed through the goods router with an empty entrance.
void openGoodsList(const std::shared_ptr<FootprintsModel>& footprint);

} // namespace sift_parts
