#pragma once
// Two picture operations: redrawing a picture at another size (picked photos before upload, share
// thumbnails) and cutting out a part of its bitmap (the start-up and guide pictures).

#include "kit/ui/Image.h"

class UIImage_Util {
public:
    // Drawn into a bitmap of `size` at scale 1, stretched (no aspect kept).
    static kit::ui::ImagePtr scaledToSize(const kit::ui::Image& image, kit::ui::Size size);
    // The part inside `rect`, in the bitmap's pixels.
    static kit::ui::ImagePtr imageFromRect(const kit::ui::Image& image, kit::ui::Rect rect);
};
