#pragma once
// A photo-like picture for the benchmarks: smooth colour fields with fine noise, as JPEG at 0.9,
// about as large on disk as a phone camera's photo of the same size.

#include "kit/ui/Image.h"

#include <cstdint>
#include <string>

namespace bench {

inline std::string photo(int width, int height) {
    std::string pixels(size_t(width) * height * 4, '\0');
    uint32_t seed = 99;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            size_t at = (size_t(y) * width + x) * 4;
            pixels[at] = char((x * 255 / width + (seed >> 29)) & 0xff);
            pixels[at + 1] = char((y * 255 / height + (seed >> 28)) & 0xff);
            pixels[at + 2] = char(((x + y) * 127 / (width + height)) & 0xff);
            pixels[at + 3] = char(0xff);
        }
    }
    auto image = kit::ui::Image::fromARGB32(width, height, width * 4,
                                            {reinterpret_cast<const uint8_t*>(pixels.data()), pixels.size()});
    return image->jpegData(0.9).value_or("");
}

} // namespace bench
