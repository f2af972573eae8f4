#pragma once
// A picture the image loader fetched, as an image a view can show. The loader has already decoded
// it on its worker thread, so this only copies its pixels: no second decoding on the main thread.

#include "kit/net/ImageLoader.h"
#include "kit/ui/Image.h"

namespace kit {

// nullptr when the decoded pixels do not make a picture.
ui::ImagePtr imageOf(const DecodedImage& decoded, double scale = 1);

} // namespace kit
