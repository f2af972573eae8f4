#include "kit/net/ScaledDecoding.h"

#include <gif_lib.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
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

// Reads until `length` bytes have come or the bytes end; how many came.
size_t readFully(PictureBytes& bytes, uint8_t* into, size_t length) {
    size_t filled = 0;
    while (filled < length) {
        size_t count = bytes.read(into + filled, length - filled);
        if (count == 0) {
            break;
        }
        filled += count;
    }
    return filled;
}

// PNG bytes handed to libpng as it asks for them; running out is an error, as for a truncated file.
void readPngBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* source = static_cast<PictureBytes*>(png_get_io_ptr(png));
    if (readFully(*source, data, length) != length) {
        png_error(png, "truncated");
    }
}

// A file libpng cannot read is refused as the other readers refuse theirs, with no word of it:
// libpng's own handlers would print every fault of a broken download on stderr. The read ends as
// libpng's default ends it, by its jump back to the read's setjmp.
[[noreturn]] void stopPngRead(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void ignorePngWarning(png_structp, png_const_charp) {}

// What the PNG reader keeps across libpng's error jump: owned here, so nothing on the jumping
// frames needs a destructor.
struct PngRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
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
    read.scaler.emplace(int(width), int(height), targetWidth, targetHeight);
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

// GIF bytes handed to giflib as it asks for them; running out reads short, which giflib takes for
// a truncated file.
int readGifBytes(GifFileType* gif, GifByteType* data, int length) {
    auto* source = static_cast<PictureBytes*>(gif->UserData);
    return int(readFully(*source, data, size_t(std::max(length, 0))));
}

// The open file, closed however the read ends.
struct GifFile {
    GifFileType* gif = nullptr;
    ~GifFile() {
        int error = 0;
        if (gif) {
            DGifCloseFile(gif, &error);
        }
    }
};

struct GifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    const ColorMapObject* palette = nullptr; // the frame's own, else the file's; may be none
    int transparent = -1;
};

constexpr std::array<std::pair<int, int>, 4> GifPasses{{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};

int gifPassRows(int height, std::pair<int, int> pass) {
    auto [start, step] = pass;
    return start < height ? (height - start + step - 1) / step : 0;
}

// The row of the frame that the n-th row read fills: interlaced frames come in four passes.
int gifFrameRow(int n, int height, bool interlaced) {
    if (!interlaced) {
        return n;
    }
    for (auto pass : GifPasses) {
        int rows = gifPassRows(height, pass);
        if (n < rows) {
            return pass.first + n * pass.second;
        }
        n -= rows;
    }
    return -1;
}

// How many rows are read before the rows start to come in order, top to bottom, to the end.
int gifRowsBeforeLastPass(int height, bool interlaced) {
    int rows = 0;
    for (size_t pass = 0; interlaced && pass + 1 < GifPasses.size(); ++pass) {
        rows += gifPassRows(height, GifPasses[pass]);
    }
    return rows;
}

// Hands the frame's rows of colour indices to the scaler as RGBA rows on the screen.
class GifRows {
public:
    GifRows(const GifFrame& frame, int screenWidth, int screenHeight, Downscaler& scaler)
        : m_frame(frame), m_screenWidth(screenWidth), m_screenHeight(screenHeight), m_scaler(scaler),
          m_rgba(size_t(frame.width) * 4) {}

    // False once the rows still to come all lie below the screen: they need not be read.
    bool put(int n, const GifPixelType* indices) {
        int y = m_frame.top + gifFrameRow(n, m_frame.height, m_frame.interlaced);
        int visible = std::min(m_frame.width, m_screenWidth - m_frame.left);
        if (y >= m_screenHeight) {
            return n < m_lastPassStart;
        }
        if (visible <= 0) {
            return true;
        }
        int colours = m_frame.palette ? m_frame.palette->ColorCount : 0;
        for (int x = 0; x < visible; ++x) {
            int index = indices[x];
            uint8_t* out = &m_rgba[size_t(x) * 4];
            if (index == m_frame.transparent || index >= colours) {
                std::memset(out, 0, 4);
                continue;
            }
            const GifColorType& colour = m_frame.palette->Colors[index];
            out[0] = colour.Red, out[1] = colour.Green, out[2] = colour.Blue, out[3] = 255;
        }
        m_scaler.addRow(y, m_rgba.data(), visible, m_frame.left);
        return true;
    }

private:
    const GifFrame& m_frame;
    int m_lastPassStart = gifRowsBeforeLastPass(m_frame.height, m_frame.interlaced);
    int m_screenWidth, m_screenHeight;
    Downscaler& m_scaler;
    std::vector<uint8_t> m_rgba;
};

// Reads extensions up to the first frame's descriptor; the graphic control gives its transparency.
bool readToFirstFrame(GifFileType* gif, GifFrame& frame) {
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) {
            return false;
        }
        if (type == IMAGE_DESC_RECORD_TYPE) {
            return DGifGetImageDesc(gif) == GIF_OK;
        }
        if (type != EXTENSION_RECORD_TYPE) {
            return false; // the trailer: no frame
        }
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) {
            return false;
        }
        if (code == GRAPHICS_EXT_FUNC_CODE && block) {
            GraphicsControlBlock control{};
            if (block[0] < 4 || DGifExtensionToGCB(block[0], block + 1, &control) == GIF_ERROR) {
                return false;
            }
            frame.transparent = control.TransparentColor;
        }
        while (block) {
            if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) {
                return false;
            }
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
    if (bound.boxWidth > 0 && bound.boxHeight > 0) {
        double across = bound.boxWidth / w, down = bound.boxHeight / h;
        double box = bound.cover ? std::max(across, down) : std::min(across, down);
        // Never so small that a thumbnail's averages could overflow.
        factor = std::min(factor, std::max(box, SmallestShortSide / std::min(w, h)));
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

Downscaler::Downscaler(int sourceWidth, int sourceHeight, int width, int height)
    : m_sourceWidth(sourceWidth), m_sourceHeight(sourceHeight),
      m_straight(width == sourceWidth && height == sourceHeight) {
    m_image.width = width;
    m_image.height = height;
    m_image.stride = width * 4;
    m_image.sourceWidth = sourceWidth;
    m_image.sourceHeight = sourceHeight;
    m_image.pixels.assign(size_t(m_image.stride) * size_t(height), '\0');
    if (m_straight) {
        return;
    }
    m_targetColumn.resize(size_t(sourceWidth));
    m_columnCount.resize(size_t(width));
    for (int x = 0; x < sourceWidth; ++x) {
        int column = int(int64_t(x) * width / sourceWidth);
        m_targetColumn[size_t(x)] = column;
        ++m_columnCount[size_t(column)];
    }
    m_rowsFolded.assign(size_t(height) * MaxPasses, 0);
    m_sums.assign(size_t(width) * 4, 0);
}

int64_t Downscaler::firstSourceRow(int targetRow) const {
    return (int64_t(targetRow) * m_sourceHeight + m_image.height - 1) / m_image.height;
}

size_t Downscaler::passFor(int x0, int step, int count) {
    for (size_t i = 0; i < m_passes.size(); ++i) {
        const Pass& pass = m_passes[i];
        if (pass.x0 == x0 && pass.step == step && pass.count == count) {
            return i;
        }
    }
    if (m_passes.size() == MaxPasses) {
        return MaxPasses - 1; // no reader gives more kinds of rows than interlacing has passes
    }
    Pass pass{x0, step, count, std::vector<uint32_t>(size_t(m_image.width))};
    for (int i = 0, x = x0; i < count && x < m_sourceWidth; ++i, x += step) {
        if (x >= 0) {
            ++pass.columns[size_t(m_targetColumn[size_t(x)])];
        }
    }
    m_passes.push_back(std::move(pass));
    return m_passes.size() - 1;
}

template <int Channels> void Downscaler::addStraight(int y, const uint8_t* pixels, int count, int x0, int step) {
    char* row = m_image.pixels.data() + size_t(y) * size_t(m_image.stride);
    for (int i = 0, x = x0; i < count && x < m_sourceWidth; ++i, x += step, pixels += Channels) {
        if (x < 0) {
            continue;
        }
        uint32_t alpha = Channels == 4 ? pixels[3] : 255;
        uint32_t word = alpha << 24 | premultiplied(pixels[0], alpha) << 16 | premultiplied(pixels[1], alpha) << 8 |
                        premultiplied(pixels[2], alpha);
        std::memcpy(row + size_t(x) * 4, &word, 4);
    }
}

template <int Channels> void Downscaler::addPixels(int y, const uint8_t* pixels, int count, int x0, int step) {
    if (y < 0 || y >= m_sourceHeight) {
        return;
    }
    if (m_straight) {
        addStraight<Channels>(y, pixels, count, x0, step);
        return;
    }
    int row = int(int64_t(y) * m_image.height / m_sourceHeight);
    size_t pass = passFor(x0, step, count);
    if (row != m_batchRow || pass != m_batchPass) {
        foldBatch();
        m_batchRow = row;
        m_batchPass = pass;
    }
    ++m_batchRows;
    uint32_t* sums = m_sums.data();
    for (int i = 0, x = x0; i < count && x < m_sourceWidth; ++i, x += step, pixels += Channels) {
        if (x < 0) {
            continue;
        }
        uint32_t alpha = Channels == 4 ? pixels[3] : 255;
        uint32_t* sum = sums + size_t(m_targetColumn[size_t(x)]) * 4;
        sum[0] += alpha;
        if (alpha == 255) { // a photo's pixels, all of them
            sum[1] += pixels[0];
            sum[2] += pixels[1];
            sum[3] += pixels[2];
            continue;
        }
        sum[1] += premultiplied(pixels[0], alpha);
        sum[2] += premultiplied(pixels[1], alpha);
        sum[3] += premultiplied(pixels[2], alpha);
    }
}

void Downscaler::addRow(int y, const uint8_t* rgba, int count, int x0, int step) {
    addPixels<4>(y, rgba, count, x0, step);
}

void Downscaler::addOpaqueRow(int y, const uint8_t* rgb, int count) {
    addPixels<3>(y, rgb, count, 0, 1);
}

uint64_t Downscaler::pixelsFolded(int targetRow, int targetColumn) const {
    uint64_t pixels = 0;
    const uint32_t* rows = m_rowsFolded.data() + size_t(targetRow) * MaxPasses;
    for (size_t pass = 0; pass < m_passes.size(); ++pass) {
        pixels += uint64_t(rows[pass]) * m_passes[pass].columns[size_t(targetColumn)];
    }
    return pixels;
}

// The batch's sums join the running averages of its target row, weighed by the pixels each holds.
void Downscaler::foldBatch() {
    if (m_batchRow < 0 || m_batchRows == 0) {
        return;
    }
    const Pass& pass = m_passes[m_batchPass];
    uint32_t* sums = m_sums.data();
    char* out = m_image.pixels.data() + size_t(m_batchRow) * size_t(m_image.stride);
    const uint32_t* folded = m_rowsFolded.data() + size_t(m_batchRow) * MaxPasses;
    const bool firstRows = std::all_of(folded, folded + MaxPasses, [](uint32_t rows) { return rows == 0; });
    // A target column takes one of two counts of source columns: their reciprocals, kept.
    uint64_t counted[2] = {0, 0}, reciprocals[2] = {0, 0};
    for (int x = 0; x < m_image.width; ++x, sums += 4, out += 4) {
        uint64_t added = uint64_t(m_batchRows) * pass.columns[size_t(x)];
        if (added == 0) {
            continue;
        }
        uint64_t before = firstRows ? 0 : pixelsFolded(m_batchRow, x), total = before + added;
        uint32_t averaged = 0;
        if (before == 0 && total < (uint64_t(1) << 24)) {
            // The first rows of their target row (all of it, in a picture read in order): each sum
            // divided through a reciprocal of the few counts a row has, then set right, as exact as
            // a division and far quicker than four of them a pixel.
            size_t slot = total == counted[0] || counted[0] == 0 ? 0 : 1;
            if (total != counted[slot]) {
                counted[slot] = total;
                reciprocals[slot] = ((uint64_t(1) << 32) + total - 1) / total;
            }
            uint64_t reciprocal = reciprocals[slot];
            for (int channel = 0; channel < 4; ++channel) {
                uint64_t sum = uint64_t(sums[channel]) + total / 2;
                uint64_t quotient = (sum * reciprocal) >> 32;
                quotient -= quotient * total > sum ? 1 : 0;
                averaged |= uint32_t(quotient) << (24 - 8 * channel);
            }
        } else {
            uint32_t word;
            std::memcpy(&word, out, 4);
            for (int channel = 0; channel < 4; ++channel) {
                int shift = 24 - 8 * channel;
                uint64_t sum = uint64_t((word >> shift) & 255) * before + sums[channel];
                averaged |= uint32_t((sum + total / 2) / total) << shift;
            }
        }
        std::memcpy(out, &averaged, 4);
        std::fill(sums, sums + 4, 0u);
    }
    m_rowsFolded[size_t(m_batchRow) * MaxPasses + m_batchPass] += m_batchRows;
    m_batchRows = 0;
}

// Whether every source pixel has come, in rows of one kind: no target pixel is short of any.
bool Downscaler::isComplete() const {
    if (m_passes.size() != 1 || m_passes[0].x0 != 0 || m_passes[0].step != 1 || m_passes[0].count < m_sourceWidth) {
        return false;
    }
    int64_t rows = 0;
    for (int row = 0; row < m_image.height; ++row) {
        rows += m_rowsFolded[size_t(row) * MaxPasses];
    }
    return rows == m_sourceHeight;
}

DecodedImage Downscaler::finish(bool hasAlpha) {
    if (!m_straight) {
        foldBatch();
    }
    if (!m_straight && !isComplete()) {
        // A target pixel some of whose source pixels never came (a frame smaller than its screen,
        // a cut-off file) counts them as transparent.
        for (int row = 0; row < m_image.height; ++row) {
            uint64_t rows = uint64_t(firstSourceRow(row + 1) - firstSourceRow(row));
            char* out = m_image.pixels.data() + size_t(row) * size_t(m_image.stride);
            for (int x = 0; x < m_image.width; ++x, out += 4) {
                uint64_t given = pixelsFolded(row, x), expected = rows * m_columnCount[size_t(x)];
                if (given == 0 || given >= expected) {
                    continue;
                }
                uint32_t word, covered = 0;
                std::memcpy(&word, out, 4);
                for (int shift = 0; shift < 32; shift += 8) {
                    covered |= uint32_t(((word >> shift & 255) * given + expected / 2) / expected) << shift;
                }
                std::memcpy(out, &covered, 4);
            }
        }
    }
    m_sums = {};
    m_rowsFolded = {};
    m_image.hasAlpha = hasAlpha;
    return std::move(m_image);
}

size_t PictureBytesInMemory::read(uint8_t* into, size_t length) {
    size_t count = std::min(length, m_bytes.size());
    std::memcpy(into, m_bytes.data(), count);
    m_bytes.remove_prefix(count);
    return count;
}

size_t PictureBytesInFile::read(uint8_t* into, size_t length) {
    if (m_used == m_buffer.size()) {
        m_buffer.resize(BufferSize);
        ssize_t count;
        do {
            count = ::pread(m_descriptor, m_buffer.data(), BufferSize, m_offset);
        } while (count < 0 && errno == EINTR);
        m_buffer.resize(size_t(std::max<ssize_t>(count, 0)));
        m_offset += int64_t(m_buffer.size());
        m_used = 0;
    }
    size_t count = std::min(length, m_buffer.size() - m_used);
    std::memcpy(into, m_buffer.data() + m_used, count);
    m_used += count;
    return count;
}

std::optional<DecodedImage> decodePngScaled(PictureBytes& encoded, const DecodeBound& bound) {
    auto read = std::make_unique<PngRead>();
    read->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, stopPngRead, ignorePngWarning);
    read->info = read->png ? png_create_info_struct(read->png) : nullptr;
    if (!read->info) {
        return std::nullopt;
    }
    png_set_read_fn(read->png, &encoded, readPngBytes);
    if (!readPng(*read, bound)) {
        return std::nullopt;
    }
    return read->scaler->finish(read->alpha);
}

std::optional<DecodedImage> decodeGifScaled(PictureBytes& encoded, const DecodeBound& bound) {
    GifFile file;
    int error = 0;
    file.gif = DGifOpen(&encoded, readGifBytes, &error);
    GifFrame frame;
    if (!file.gif || !readToFirstFrame(file.gif, frame)) {
        return std::nullopt;
    }
    const GifImageDesc& descriptor = file.gif->Image;
    frame.left = descriptor.Left, frame.top = descriptor.Top;
    frame.width = descriptor.Width, frame.height = descriptor.Height;
    frame.interlaced = descriptor.Interlace;
    frame.palette = descriptor.ColorMap ? descriptor.ColorMap : file.gif->SColorMap;
    // A frame is bounded as a screen is: its every row is decoded, shown or not.
    if (frame.width <= 0 || frame.height <= 0 || frame.left < 0 || frame.top < 0 ||
        int64_t(frame.width) * frame.height > ImageLoader::MaxPicturePixels) {
        return std::nullopt;
    }
    // A screen of no size is the first frame's.
    int canvasWidth = file.gif->SWidth > 0 ? file.gif->SWidth : frame.left + frame.width;
    int canvasHeight = file.gif->SHeight > 0 ? file.gif->SHeight : frame.top + frame.height;
    if (int64_t(canvasWidth) * canvasHeight > ImageLoader::MaxPicturePixels) {
        return std::nullopt;
    }
    auto [targetWidth, targetHeight] = boundedSize(canvasWidth, canvasHeight, bound);
    Downscaler scaler(canvasWidth, canvasHeight, targetWidth, targetHeight);
    GifRows rows(frame, canvasWidth, canvasHeight, scaler);
    // One row at a time, so that the frame's full size never takes memory.
    std::vector<GifPixelType> line(size_t(frame.width));
    for (int n = 0; n < frame.height; ++n) {
        if (DGifGetLine(file.gif, line.data(), frame.width) == GIF_ERROR) {
            return std::nullopt;
        }
        if (!rows.put(n, line.data())) {
            break;
        }
    }
    bool covers = frame.left == 0 && frame.top == 0 && frame.width >= canvasWidth && frame.height >= canvasHeight;
    return scaler.finish(frame.transparent >= 0 || !covers);
}

} // namespace kit
