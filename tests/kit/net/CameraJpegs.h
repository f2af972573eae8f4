#pragma once
// JPEGs as phone cameras write them, for the picture loader's tests: photo-like content, and the
// same photo marked with the turn it is shown at (an Exif Orientation in an APP1 segment right after
// the start of the image, where cameras put it).

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <string>

namespace testing_support {

inline std::string jpegPhoto(int width, int height) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    uint32_t seed = 7;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            guchar* pixel = pixels + static_cast<ptrdiff_t>(y) * stride + x * 3;
            pixel[0] = guchar(x * 255 / width + (seed >> 29));
            pixel[1] = guchar(y * 255 / height + (seed >> 28));
            pixel[2] = guchar((x + y) * 127 / (width + height));
        }
    }
    gchar* buffer = nullptr;
    gsize size = 0;
    gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "jpeg", nullptr, "quality", "90", nullptr);
    std::string jpeg(buffer, size);
    g_free(buffer);
    g_object_unref(pixbuf);
    return jpeg;
}

// `jpeg` with an Exif block that records `orientation` (1 to 8), in big- or little-endian TIFF.
inline std::string withOrientation(const std::string& jpeg, int orientation, bool bigEndian = true) {
    auto word = [bigEndian](uint16_t value) {
        return bigEndian ? std::string{char(value >> 8), char(value & 255)}
                         : std::string{char(value & 255), char(value >> 8)};
    };
    auto longWord = [&](uint32_t value) {
        return bigEndian ? word(uint16_t(value >> 16)) + word(uint16_t(value))
                         : word(uint16_t(value)) + word(uint16_t(value >> 16));
    };
    std::string tiff = (bigEndian ? "MM" : "II") + word(42) + longWord(8);
    tiff += word(1);                                                          // one entry in the first directory
    tiff += word(0x0112) + word(3) + longWord(1) + word(uint16_t(orientation)) + word(0); // Orientation, SHORT
    tiff += longWord(0);                                                      // no next directory
    std::string body = std::string("Exif\0\0", 6) + tiff;
    size_t length = body.size() + 2;
    std::string segment = std::string("\xFF\xE1") + char(length >> 8) + char(length & 255) + body;
    return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

} // namespace testing_support
