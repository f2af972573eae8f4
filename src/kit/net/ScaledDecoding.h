#pragma once
// Readers that scale a picture down while they read it, so that a huge PNG or GIF never takes its
// full size in memory: rows are read one at a time (PNGs with libpng, GIFs with giflib) and
// averaged into the smaller picture; a picture read at its own size goes straight to its pixels.
// The image loader picks the reader by the bytes' signature; JPEG and the rarer formats go through
// gdk-pixbuf, whose JPEG reader scales by itself. The bytes come from memory or from a file read a
// piece at a time, so a downloaded picture is decoded from its disk copy without being held whole.

#include "kit/net/ImageLoader.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kit {

// A picture's bytes, handed to a reader in order.
class PictureBytes {
public:
    virtual ~PictureBytes() = default;
    // Up to `length` of the next bytes into `into`: how many, 0 at the end or when they cannot be read.
    virtual size_t read(uint8_t* into, size_t length) = 0;
};

class PictureBytesInMemory final : public PictureBytes {
public:
    explicit PictureBytesInMemory(std::string_view bytes) : m_bytes(bytes) {}
    size_t read(uint8_t* into, size_t length) override;

private:
    std::string_view m_bytes;
};

// An open file's bytes from its start, read a buffer at a time at its own offset (the descriptor's
// position is left alone, so one file may be read again for another size). The descriptor stays
// the caller's.
class PictureBytesInFile final : public PictureBytes {
public:
    explicit PictureBytesInFile(int descriptor) : m_descriptor(descriptor) {}
    size_t read(uint8_t* into, size_t length) override;

private:
    static constexpr size_t BufferSize = 64 * 1024;
    int m_descriptor;
    int64_t m_offset = 0;
    std::string m_buffer;
    size_t m_used = 0;
};

// The size a `width` x `height` picture is decoded at under `bound`: never larger than the picture,
// at most bound.maxPixels and ImageLoader::MaxDecodedSide a side, and no smaller than the bound
// needs (its shorter side at bound.shortSide, or the box it covers or fits in, when set).
std::pair<int, int> boundedSize(int width, int height, const DecodeBound& bound);

// Averages rows of a picture into a smaller one, each target pixel the average of the source
// pixels that fall in it (premultiplied, so transparent edges keep no dark fringe). Rows may come
// in order or in passes (interlaced pictures): each target pixel keeps the running average of what
// has come so far in its own four bytes, so an interlaced picture takes no more memory than one in
// order. A target the size of the source takes the pixels as they are.
class Downscaler {
public:
    Downscaler(int sourceWidth, int sourceHeight, int width, int height);

    // `count` RGBA pixels (not premultiplied) of source row `y`, the i-th at column x0 + i * step.
    // Pixels outside the source are dropped; what is never given counts as transparent.
    void addRow(int y, const uint8_t* rgba, int count, int x0 = 0, int step = 1);
    // A whole source row `y` of opaque RGB pixels (a photo's, three bytes each).
    void addOpaqueRow(int y, const uint8_t* rgb, int count);
    DecodedImage finish(bool hasAlpha);

private:
    // The columns one kind of row gives (an interlacing pass), and how many of them fall in each
    // target column.
    struct Pass {
        int x0, step, count;
        std::vector<uint32_t> columns;
    };
    static constexpr size_t MaxPasses = 8;

    size_t passFor(int x0, int step, int count);
    template <int Channels> void addPixels(int y, const uint8_t* pixels, int count, int x0, int step);
    template <int Channels> void addStraight(int y, const uint8_t* pixels, int count, int x0, int step);
    void foldBatch();
    uint64_t pixelsFolded(int targetRow, int targetColumn) const;
    bool isComplete() const;
    int64_t firstSourceRow(int targetRow) const;

    int m_sourceWidth, m_sourceHeight;
    bool m_straight;
    std::vector<int> m_targetColumn; // for each source column
    std::vector<uint32_t> m_columnCount;
    std::vector<Pass> m_passes;
    std::vector<uint32_t> m_rowsFolded; // for each target row, MaxPasses counts of source rows
    // The rows of one pass that fall in one target row, summed before they join its average.
    std::vector<uint32_t> m_sums; // four a pixel: alpha, red, green, blue
    int m_batchRow = -1;
    size_t m_batchPass = 0;
    uint32_t m_batchRows = 0;
    DecodedImage m_image;
};

std::optional<DecodedImage> decodePngScaled(PictureBytes& encoded, const DecodeBound& bound);
std::optional<DecodedImage> decodeGifScaled(PictureBytes& encoded, const DecodeBound& bound);

} // namespace kit
