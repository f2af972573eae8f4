#pragma once
// Readers that scale a picture down while they read it, so that a huge PNG or GIF never takes its
// full size in memory: rows are read one at a time (PNGs with libpng, GIFs with giflib) and summed
// into the smaller picture. The image
// loader picks the reader by the bytes' signature; JPEG and the rarer formats go through
// gdk-pixbuf, whose JPEG reader scales by itself.

#include "kit/net/ImageLoader.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace kit {

// The size a `width` x `height` picture is decoded at under `bound`: never larger than the picture,
// at most bound.maxPixels and ImageLoader::MaxDecodedSide a side, and no smaller than the bound
// needs (its shorter side at bound.shortSide when that is set).
std::pair<int, int> boundedSize(int width, int height, const DecodeBound& bound);

// Sums rows of a picture into a smaller one, each target pixel the average of the source pixels
// that fall in it (premultiplied, so transparent edges keep no dark fringe). Rows may come in
// order (one target row is kept) or in any order (interlaced pictures: the whole target is kept).
class Downscaler {
public:
    Downscaler(int sourceWidth, int sourceHeight, int width, int height, bool rowsInOrder);

    // `count` RGBA pixels (not premultiplied) of source row `y`, the i-th at column x0 + i * step.
    // Pixels outside the source are dropped; rows never given stay transparent.
    void addRow(int y, const uint8_t* rgba, int count, int x0 = 0, int step = 1);
    DecodedImage finish(bool hasAlpha);

private:
    void flushRow(int targetRow);
    int64_t firstSourceRow(int targetRow) const;

    int m_sourceWidth, m_sourceHeight;
    bool m_inOrder;
    std::vector<int> m_targetColumn; // for each source column
    std::vector<uint32_t> m_columnCount;
    std::vector<uint32_t> m_sums; // four a pixel: alpha, red, green, blue
    int m_currentRow = -1;
    DecodedImage m_image;
};

std::optional<DecodedImage> decodePngScaled(std::string_view encoded, const DecodeBound& bound);
std::optional<DecodedImage> decodeGifScaled(std::string_view encoded, const DecodeBound& bound);

} // namespace kit
