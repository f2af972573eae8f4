/*
 * Presents the decoded pixel buffer as a span of bytes, without converting it, and builds the
 * image from it with the decoder's own width, height and stride.
 */
#include "kit/services/LoadedImage.h"

#include <cstdint>
#include <span>

namespace kit {

ui::ImagePtr imageOf(const DecodedImage& decoded, double scale) {
    std::span<const std::uint8_t> pixels(reinterpret_cast<const std::uint8_t*>(decoded.pixels.data()),
                                         decoded.pixels.size());
    return ui::Image::fromARGB32(decoded.width, decoded.height, decoded.stride, pixels, scale);
}

} // namespace kit
