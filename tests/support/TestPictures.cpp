/*
 * Builds small image files in memory, byte by byte. The PNG makers share one routine that writes
 * the chunks and deflates row after row from a callback, so only the compressed data and one row
 * are held at a time. The other two functions work on pieces: one puts an orientation tag into a
 * JPEG, the other packs LZW data as the end of a GIF.
 */
#include "TestPictures.h"

#include <zlib.h>

#include <algorithm>

namespace testing_support {

namespace {

void appendBigEndian(std::string& out, uint32_t value) {
    // Highest byte first, whatever the machine's own order: 300 becomes 00 00 01 2C.
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>(value >> shift));
    }
}

void appendChunk(std::string& png, const char* type, const std::string& data) {
    appendBigEndian(png, static_cast<uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length, so those two are joined first.
    std::string typed = type + data;
    png += typed;
    appendBigEndian(png, static_cast<uint32_t>(
                             crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

// A PNG of `height` rows that `row(y, bytes)` fills (without the filter byte), deflated at `level`.
template <typename FillRow>
std::string pngOf(uint32_t width, uint32_t height, const std::string& depthAndType, size_t rowBytes, int level,
                  FillRow&& row) {
    std::string png("\x89PNG\r\n\x1a\n", 8), header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    // Explicit lengths keep the zero bytes, at which a plain literal would end.
    header += depthAndType + std::string("\x00\x00\x00", 3); // deflate, no filter, no interlace
    appendChunk(png, "IHDR", header);

    z_stream stream{};
    deflateInit(&stream, level);
    // The extra byte in front is the row's filter type and stays 0, as the callback gets the
    // address after it. The line is reused, so a callback that writes nothing repeats the row
    // before.
    std::string line(rowBytes + 1, '\0'), compressed;
    char buffer[1 << 16];
    // One pass more than there are rows: the last has no input and only tells deflate to finish
    // the stream.
    for (uint32_t y = 0; y <= height; ++y) {
        if (y < height) {
            row(y, reinterpret_cast<uint8_t*>(line.data() + 1));
        }
        stream.next_in = reinterpret_cast<Bytef*>(line.data());
        stream.avail_in = y < height ? static_cast<uInt>(line.size()) : 0;
        int flush = y < height ? Z_NO_FLUSH : Z_FINISH;
        // A full buffer may mean that more output is waiting, so deflate is called again until it
        // leaves space.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, flush);
            compressed.append(buffer, sizeof buffer - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    appendChunk(png, "IDAT", compressed);
    appendChunk(png, "IEND", "");
    return png;
}

} // namespace

// Eight pixels share a byte, rounded up: a width of 10 takes (10 + 7) / 8 = 2 bytes a row. The
// callback leaves the zeros as they are.
std::string blankPng(uint32_t width, uint32_t height) {
    // Depth 1, grey: every row a run of zeros.
    return pngOf(width, height, std::string("\x01\x00", 2), (width + 7) / 8, Z_BEST_COMPRESSION,
                 [](uint32_t, uint8_t*) {});
}

std::string photoPng(uint32_t width, uint32_t height) {
    // The fixed seed makes the same size give the same bytes each time.
    uint32_t seed = 7;
    // Depth 8, RGB.
    return pngOf(width, height, std::string("\x08\x02", 2), size_t(width) * 3, 1, [&](uint32_t y, uint8_t* out) {
        for (uint32_t x = 0; x < width; ++x, out += 3) {
            seed = seed * 1664525u + 1013904223u;
            // The top two bits give 0 to 3, laid over smooth gradients so that the rows do not
            // deflate to next to nothing.
            uint32_t noise = seed >> 30;
            out[0] = uint8_t(x * 255 / width + noise);
            out[1] = uint8_t(y * 255 / height + noise / 2);
            out[2] = uint8_t((x + y) * 127 / (width + height) + noise);
        }
    });
}

// The new segment goes right behind the JPEG's two-byte start marker, and whatever followed stays
// after it. The input must have at least those two bytes, or substr throws.
std::string withOrientation(const std::string& jpeg, int orientation, bool bigEndian) {
    auto word = [bigEndian](uint16_t value) {
        return bigEndian ? std::string{char(value >> 8), char(value & 255)}
                         : std::string{char(value & 255), char(value >> 8)};
    };
    auto longWord = [&](uint32_t value) {
        return bigEndian ? word(uint16_t(value >> 16)) + word(uint16_t(value))
                         : word(uint16_t(value)) + word(uint16_t(value >> 16));
    };
    // The 8 is the offset of the first directory, which follows this 8-byte header directly.
    std::string tiff = (bigEndian ? "MM" : "II") + word(42) + longWord(8);
    tiff += word(1); // one entry in the first directory
    // The value field is four bytes wide; a SHORT fills the first two in either byte order, and
    // the zero word pads the rest.
    tiff += word(0x0112) + word(3) + longWord(1) + word(uint16_t(orientation)) + word(0); // Orientation, SHORT
    tiff += longWord(0);                                                                  // no next directory
    std::string body = std::string("Exif\0\0", 6) + tiff;
    // The length counts its own two bytes but not the marker: 6 + 26 + 2 = 34. It is written high
    // byte first even when the tag data is little-endian.
    size_t length = body.size() + 2;
    std::string segment = std::string("\xFF\xE1") + char(length >> 8) + char(length & 255) + body;
    return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

std::string gifFrameDataAndTrailer(int minimumCodeSize, const std::string& lzw) {
    std::string out(1, char(minimumCodeSize));
    // Each block's length has to fit in one byte, so 600 bytes go out as 255, 255 and 90. Empty
    // data writes no block.
    for (size_t at = 0; at < lzw.size(); at += 255) {
        size_t length = std::min<size_t>(255, lzw.size() - at);
        out.push_back(char(length));
        out += lzw.substr(at, length);
    }
    // A zero length ends the blocks, and 0x3b ends the GIF.
    out += std::string("\x00\x3b", 2);
    return out;
}

std::string framedPng(uint32_t width, uint32_t height, uint32_t border) {
    return pngOf(width, height, std::string("\x08\x02", 2), size_t(width) * 3, 1, [&](uint32_t y, uint8_t* out) {
        // With height 10 and border 2, rows 0, 1, 8 and 9 are edge. A border larger than the
        // height wraps the subtraction, but then y < border already holds for each row.
        bool edgeRow = y < border || y >= height - border;
        for (uint32_t x = 0; x < width; ++x, out += 3) {
            bool edge = edgeRow || x < border || x >= width - border;
            out[0] = edge ? 255 : 0;
            out[1] = 0;
            out[2] = edge ? 0 : 255;
        }
    });
}

} // namespace testing_support
