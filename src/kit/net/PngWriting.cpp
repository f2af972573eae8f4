#include "kit/net/PngWriting.h"

#include <png.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace kit {

namespace {

void appendPngBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// What the writer keeps across libpng's error jump: owned here, so nothing on the jumping frames
// needs a destructor.
struct PngWrite {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::string bytes;
    std::vector<unsigned char> row;

    ~PngWrite() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

// The rows as 8-bit BGRA, which libpng reorders to RGBA; only pixels that are not fully opaque are
// un-premultiplied, so an opaque picture goes out as it lies.
bool writeRows(PngWrite& write, int width, int height, int stride, const unsigned char* pixels) {
    png_structp png = write.png;
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_write_fn(png, &write.bytes, appendPngBytes, nullptr);
    png_set_IHDR(png, write.info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, write.info);
    png_set_bgr(png);
    unsigned char* row = write.row.data();
    const std::size_t rowBytes = write.row.size();
    for (int y = 0; y < height; ++y) {
        std::memcpy(row, pixels + std::ptrdiff_t(y) * stride, rowBytes);
        for (unsigned char* pixel = row; pixel != row + rowBytes; pixel += 4) {
            unsigned alpha = pixel[3];
            if (alpha != 255) {
                for (int c = 0; c < 3; ++c) {
                    pixel[c] = alpha == 0 ? 0 : static_cast<unsigned char>((pixel[c] * 255u + alpha / 2) / alpha);
                }
            }
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    return true;
}

} // namespace

std::optional<std::string> quickPng(int width, int height, int stride, const unsigned char* pixels) {
    if (width <= 0 || height <= 0 || stride < width * 4 || !pixels) {
        return std::nullopt;
    }
    PngWrite write;
    write.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    write.info = write.png ? png_create_info_struct(write.png) : nullptr;
    if (!write.info) {
        return std::nullopt;
    }
    write.row.resize(std::size_t(width) * 4);
    if (!writeRows(write, width, height, stride, pixels)) {
        return std::nullopt;
    }
    return std::move(write.bytes);
}

} // namespace kit
