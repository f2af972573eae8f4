#include "kit/net/ScaledDecoding.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <memory>

namespace kit {

namespace scaled_decoding {

// Below this a thumbnail's sums could overflow: far too many source pixels would fall in one.
constexpr int SmallestShortSide = 16;

uint32_t premultiplied(uint32_t value, uint32_t alpha) {
    return (value * alpha + 127) / 255;
}

// PNG bytes handed to libpng as it asks for them; running out is an error, as for a truncated file.
struct PngSource {
    std::string_view bytes;
    size_t offset = 0;
};

void readPngBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > source->bytes.size() - source->offset) {
        png_error(png, "truncated");
    }
    std::memcpy(data, source->bytes.data() + source->offset, length);
    source->offset += length;
}

void ignorePngWarning(png_structp, png_const_charp) {}

// What the PNG reader keeps across libpng's error jump: owned here, so nothing on the jumping
// frames needs a destructor.
struct PngRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngSource source;
    std::vector<uint8_t> row;
    std::optional<Downscaler> scaler;
    bool alpha = false;

    ~PngRead() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// Sets libpng to hand over 8-bit RGBA rows whatever the file holds; false when refused.
bool preparePngRows(PngRead& read, const DecodeBound& bound) {
    png_structp png = read.png;
    png_infop info = read.info;
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || int64_t(width) * height > ImageLoader::MaxPicturePixels) {
        return false;
    }
    int colorType = png_get_color_type(png, info);
    read.alpha = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    auto [targetWidth, targetHeight] = boundedSize(int(width), int(height), bound);
    bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    read.scaler.emplace(int(width), int(height), targetWidth, targetHeight, !interlaced);
    read.row.resize(size_t(width) * 4);
    return true;
}

// Without libpng's interlace handling an interlaced file comes as seven smaller pictures, each
// pixel of which has its own place in the whole.
void readPngRows(PngRead& read) {
    png_structp png = read.png;
    png_uint_32 width = png_get_image_width(png, read.info), height = png_get_image_height(png, read.info);
    if (png_get_interlace_type(png, read.info) == PNG_INTERLACE_NONE) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, read.row.data(), nullptr);
            read.scaler->addRow(int(y), read.row.data(), int(width));
        }
        return;
    }
    for (int pass = 0; pass < 7; ++pass) {
        png_uint_32 columns = PNG_PASS_COLS(width, pass), rows = PNG_PASS_ROWS(height, pass);
        if (columns == 0 || rows == 0) {
            continue; // libpng skips empty passes
        }
        for (png_uint_32 r = 0; r < rows; ++r) {
            png_read_row(png, read.row.data(), nullptr);
            read.scaler->addRow(int(PNG_ROW_FROM_PASS_ROW(r, pass)), read.row.data(), int(columns),
                                int(PNG_PASS_START_COL(pass)), 1 << PNG_PASS_COL_SHIFT(pass));
        }
    }
}

bool readPng(PngRead& read, const DecodeBound& bound) {
    if (setjmp(png_jmpbuf(read.png))) {
        return false;
    }
    if (!preparePngRows(read, bound)) {
        return false;
    }
    readPngRows(read);
    return true;
}

uint16_t littleEndian16(std::string_view bytes, size_t at) {
    return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
}

// A GIF's bytes, read forward; every read past the end fails.
class GifBytes {
public:
    explicit GifBytes(std::string_view bytes) : m_bytes(bytes) {}
    bool has(size_t count) const { return count <= m_bytes.size() - m_offset; }
    int byte() { return has(1) ? uint8_t(m_bytes[m_offset++]) : -1; }
    std::optional<uint16_t> word() {
        if (!has(2)) {
            return std::nullopt;
        }
        m_offset += 2;
        return littleEndian16(m_bytes, m_offset - 2);
    }
    std::optional<std::string_view> take(size_t count) {
        if (!has(count)) {
            return std::nullopt;
        }
        m_offset += count;
        return m_bytes.substr(m_offset - count, count);
    }
    // Skips a chain of sub-blocks up to and including its empty block.
    bool skipBlocks() {
        for (int size = byte(); size != 0; size = byte()) {
            if (size < 0 || !take(size_t(size))) {
                return false;
            }
        }
        return true;
    }

private:
    std::string_view m_bytes;
    size_t m_offset = 0;
};

// The compressed picture's codes, read across its chain of sub-blocks, low bits first.
class GifCodes {
public:
    explicit GifCodes(GifBytes& bytes) : m_bytes(bytes) {}
    // -1 when the data ends.
    int next(int size) {
        while (m_bitCount < size) {
            if (m_blockLeft == 0) {
                int block = m_ended ? 0 : m_bytes.byte();
                if (block <= 0) {
                    m_ended = true;
                    return -1;
                }
                m_blockLeft = block;
            }
            int value = m_bytes.byte();
            if (value < 0) {
                m_ended = true;
                return -1;
            }
            --m_blockLeft;
            m_bits |= uint32_t(value) << m_bitCount;
            m_bitCount += 8;
        }
        int code = int(m_bits & ((1u << size) - 1));
        m_bits >>= size;
        m_bitCount -= size;
        return code;
    }

private:
    GifBytes& m_bytes;
    uint32_t m_bits = 0;
    int m_bitCount = 0;
    int m_blockLeft = 0;
    bool m_ended = false;
};

struct GifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    std::string_view palette; // three bytes a colour
    int transparent = -1;
};

// The row of the frame that the n-th decoded row fills: interlaced frames come in four passes.
int gifFrameRow(int n, int height, bool interlaced) {
    if (!interlaced) {
        return n;
    }
    static constexpr std::array<std::pair<int, int>, 4> Passes{{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};
    for (auto [start, step] : Passes) {
        int rows = start < height ? (height - start + step - 1) / step : 0;
        if (n < rows) {
            return start + n * step;
        }
        n -= rows;
    }
    return -1;
}

// Turns the frame's rows of colour indices into RGBA rows for the scaler.
class GifRows {
public:
    GifRows(const GifFrame& frame, int screenWidth, int screenHeight, Downscaler& scaler)
        : m_frame(frame), m_screenWidth(screenWidth), m_screenHeight(screenHeight), m_scaler(scaler),
          m_indices(size_t(frame.width)), m_rgba(size_t(frame.width) * 4) {}

    bool complete() const { return m_row >= m_frame.height; }
    void put(uint8_t index) {
        if (complete()) {
            return;
        }
        m_indices[size_t(m_column++)] = index;
        if (m_column == m_frame.width) {
            emitRow();
            m_column = 0;
            ++m_row;
        }
    }

private:
    void emitRow() {
        int y = m_frame.top + gifFrameRow(m_row, m_frame.height, m_frame.interlaced);
        int visible = std::min(m_frame.width, m_screenWidth - m_frame.left);
        if (y >= m_screenHeight || visible <= 0) {
            return;
        }
        size_t colours = m_frame.palette.size() / 3;
        for (int x = 0; x < visible; ++x) {
            uint8_t index = m_indices[size_t(x)];
            uint8_t* out = &m_rgba[size_t(x) * 4];
            if (index == m_frame.transparent || index >= colours) {
                std::memset(out, 0, 4);
                continue;
            }
            std::memcpy(out, m_frame.palette.data() + size_t(index) * 3, 3);
            out[3] = 255;
        }
        m_scaler.addRow(y, m_rgba.data(), visible, m_frame.left);
    }

    const GifFrame& m_frame;
    int m_screenWidth, m_screenHeight;
    Downscaler& m_scaler;
    std::vector<uint8_t> m_indices;
    std::vector<uint8_t> m_rgba;
    int m_row = 0, m_column = 0;
};

// LZW as GIF uses it: codes grow from minimum + 1 bits to 12, a clear code starts over, an end
// code stops. False when the data is broken or ends before the frame is whole.
bool decodeGifPixels(GifBytes& bytes, int minimumSize, GifRows& rows) {
    if (minimumSize < 1 || minimumSize > 11) {
        return false;
    }
    constexpr int MaxCodes = 4096;
    const int clear = 1 << minimumSize, end = clear + 1;
    std::vector<uint16_t> prefix(MaxCodes);
    std::vector<uint8_t> suffix(MaxCodes), stack;
    stack.reserve(MaxCodes + 1);
    for (int i = 0; i < clear; ++i) {
        suffix[size_t(i)] = uint8_t(i);
    }
    GifCodes codes(bytes);
    int size = minimumSize + 1, next = clear + 2, previous = -1;
    uint8_t first = 0;
    while (!rows.complete()) {
        int code = codes.next(size);
        if (code < 0) {
            return false;
        }
        if (code == clear) {
            size = minimumSize + 1, next = clear + 2, previous = -1;
            continue;
        }
        if (code == end) {
            return true;
        }
        if (previous < 0) {
            if (code > clear) {
                return false;
            }
            first = uint8_t(code);
            rows.put(first);
            previous = code;
            continue;
        }
        int incoming = code;
        stack.clear();
        if (code >= next) {
            if (code > next) {
                return false;
            }
            stack.push_back(first);
            code = previous;
        }
        while (code >= clear) {
            stack.push_back(suffix[size_t(code)]);
            code = prefix[size_t(code)];
        }
        first = uint8_t(code);
        stack.push_back(first);
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            rows.put(*it);
        }
        if (next < MaxCodes) {
            prefix[size_t(next)] = uint16_t(previous);
            suffix[size_t(next)] = first;
            if (++next == 1 << size && size < 12) {
                ++size;
            }
        }
        previous = incoming;
    }
    bytes.skipBlocks();
    return true;
}

std::optional<std::string_view> readPalette(GifBytes& bytes, int flags) {
    if (!(flags & 0x80)) {
        return std::string_view{};
    }
    return bytes.take(size_t(3) << ((flags & 7) + 1));
}

// Reads extensions up to the first frame's descriptor; the graphic control gives its transparency.
bool readToFirstFrame(GifBytes& bytes, GifFrame& frame) {
    for (;;) {
        int introducer = bytes.byte();
        if (introducer == 0x2C) {
            return true;
        }
        if (introducer != 0x21) {
            return false; // the trailer or garbage: no frame
        }
        int label = bytes.byte();
        if (label < 0) {
            return false;
        }
        if (label == 0xF9) {
            auto control = bytes.take(5);
            if (!control || (*control)[0] != 4) {
                return false;
            }
            frame.transparent = (uint8_t((*control)[1]) & 1) ? uint8_t((*control)[4]) : -1;
        }
        if (!bytes.skipBlocks()) {
            return false;
        }
    }
}

} // namespace scaled_decoding

using namespace scaled_decoding;

std::pair<int, int> boundedSize(int width, int height, const DecodeBound& bound) {
    double w = width, h = height, factor = 1;
    if (bound.shortSide > 0) {
        factor = std::min(factor, std::max(bound.shortSide, SmallestShortSide) / std::min(w, h));
    }
    if (w * h * factor * factor > double(bound.maxPixels)) {
        factor = std::sqrt(double(bound.maxPixels) / (w * h));
    }
    factor = std::min(factor, ImageLoader::MaxDecodedSide / std::max(w, h));
    if (factor >= 1) {
        return {width, height};
    }
    // A hair above, so that a side the factor meets exactly is not lost to rounding.
    return {std::max(1, int(w * factor + 1e-6)), std::max(1, int(h * factor + 1e-6))};
}

Downscaler::Downscaler(int sourceWidth, int sourceHeight, int width, int height, bool rowsInOrder)
    : m_sourceWidth(sourceWidth), m_sourceHeight(sourceHeight), m_inOrder(rowsInOrder),
      m_targetColumn(size_t(sourceWidth)), m_columnCount(size_t(width)) {
    for (int x = 0; x < sourceWidth; ++x) {
        int column = int(int64_t(x) * width / sourceWidth);
        m_targetColumn[size_t(x)] = column;
        ++m_columnCount[size_t(column)];
    }
    m_sums.assign(size_t(width) * 4 * (rowsInOrder ? 1 : size_t(height)), 0);
    m_image.width = width;
    m_image.height = height;
    m_image.stride = width * 4;
    m_image.pixels.assign(size_t(m_image.stride) * size_t(height), '\0');
}

int64_t Downscaler::firstSourceRow(int targetRow) const {
    return (int64_t(targetRow) * m_sourceHeight + m_image.height - 1) / m_image.height;
}

void Downscaler::addRow(int y, const uint8_t* rgba, int count, int x0, int step) {
    if (y < 0 || y >= m_sourceHeight) {
        return;
    }
    int row = int(int64_t(y) * m_image.height / m_sourceHeight);
    if (m_inOrder && row != m_currentRow) {
        if (m_currentRow >= 0) {
            flushRow(m_currentRow);
        }
        m_currentRow = row;
    }
    uint32_t* sums = m_sums.data() + (m_inOrder ? 0 : size_t(row) * size_t(m_image.width) * 4);
    for (int i = 0, x = x0; i < count && x < m_sourceWidth; ++i, x += step, rgba += 4) {
        uint32_t alpha = rgba[3];
        uint32_t* sum = sums + size_t(m_targetColumn[size_t(x)]) * 4;
        sum[0] += alpha;
        sum[1] += premultiplied(rgba[0], alpha);
        sum[2] += premultiplied(rgba[1], alpha);
        sum[3] += premultiplied(rgba[2], alpha);
    }
}

void Downscaler::flushRow(int targetRow) {
    uint32_t rows = uint32_t(firstSourceRow(targetRow + 1) - firstSourceRow(targetRow));
    uint32_t* sums = m_sums.data() + (m_inOrder ? 0 : size_t(targetRow) * size_t(m_image.width) * 4);
    char* out = m_image.pixels.data() + size_t(targetRow) * size_t(m_image.stride);
    for (int x = 0; x < m_image.width; ++x, sums += 4, out += 4) {
        uint32_t count = std::max<uint32_t>(1, rows * m_columnCount[size_t(x)]);
        auto average = [count](uint32_t sum) {
            return (sum + count / 2) / count;
        };
        uint32_t word = average(sums[0]) << 24 | average(sums[1]) << 16 | average(sums[2]) << 8 | average(sums[3]);
        std::memcpy(out, &word, 4);
        std::fill(sums, sums + 4, 0u);
    }
}

DecodedImage Downscaler::finish(bool hasAlpha) {
    if (m_inOrder) {
        if (m_currentRow >= 0) {
            flushRow(m_currentRow);
        }
    } else {
        for (int row = 0; row < m_image.height; ++row) {
            flushRow(row);
        }
    }
    m_sums = {};
    m_image.hasAlpha = hasAlpha;
    return std::move(m_image);
}

std::optional<DecodedImage> decodePngScaled(std::string_view encoded, const DecodeBound& bound) {
    auto read = std::make_unique<PngRead>();
    read->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, ignorePngWarning);
    read->info = read->png ? png_create_info_struct(read->png) : nullptr;
    if (!read->info) {
        return std::nullopt;
    }
    read->source.bytes = encoded;
    png_set_read_fn(read->png, &read->source, readPngBytes);
    if (!readPng(*read, bound)) {
        return std::nullopt;
    }
    return read->scaler->finish(read->alpha);
}

std::optional<DecodedImage> decodeGifScaled(std::string_view encoded, const DecodeBound& bound) {
    GifBytes bytes(encoded);
    auto signature = bytes.take(6);
    if (!signature || (*signature != "GIF87a" && *signature != "GIF89a")) {
        return std::nullopt;
    }
    auto screenWidth = bytes.word(), screenHeight = bytes.word();
    int flags = bytes.byte();
    if (!screenWidth || !screenHeight || flags < 0 || !bytes.take(2)) {
        return std::nullopt;
    }
    GifFrame frame;
    auto globalPalette = readPalette(bytes, flags);
    if (!globalPalette || !readToFirstFrame(bytes, frame)) {
        return std::nullopt;
    }
    auto left = bytes.word(), top = bytes.word(), width = bytes.word(), height = bytes.word();
    int frameFlags = bytes.byte();
    if (!left || !top || !width || !height || frameFlags < 0 || *width == 0 || *height == 0) {
        return std::nullopt;
    }
    auto localPalette = readPalette(bytes, frameFlags);
    if (!localPalette) {
        return std::nullopt;
    }
    frame = GifFrame{*left,
                     *top,
                     *width,
                     *height,
                     (frameFlags & 0x40) != 0,
                     localPalette->empty() ? *globalPalette : *localPalette,
                     frame.transparent};
    // A screen of no size is the first frame's.
    int canvasWidth = *screenWidth ? *screenWidth : frame.left + frame.width;
    int canvasHeight = *screenHeight ? *screenHeight : frame.top + frame.height;
    if (int64_t(canvasWidth) * canvasHeight > ImageLoader::MaxPicturePixels) {
        return std::nullopt;
    }
    auto [targetWidth, targetHeight] = boundedSize(canvasWidth, canvasHeight, bound);
    Downscaler scaler(canvasWidth, canvasHeight, targetWidth, targetHeight, !frame.interlaced);
    GifRows rows(frame, canvasWidth, canvasHeight, scaler);
    if (!decodeGifPixels(bytes, bytes.byte(), rows)) {
        return std::nullopt;
    }
    bool covers = frame.left == 0 && frame.top == 0 && frame.width >= canvasWidth && frame.height >= canvasHeight;
    return scaler.finish(frame.transparent >= 0 || !covers);
}

} // namespace kit
