/*
 * Two one-line forwards to kit's Image; the source picture is taken as const.
 */
#include "UIImage_Util.h"

kit::ui::ImagePtr UIImage_Util::scaledToSize(const kit::ui::Image& image, kit::ui::Size size) {
    return image.scaledTo(size, 1);
}

kit::ui::ImagePtr UIImage_Util::imageFromRect(const kit::ui::Image& image, kit::ui::Rect rect) {
    return image.cropped(rect);
}
