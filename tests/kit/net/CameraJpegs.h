#pragma once
// JPEGs as phone cameras write them, for the picture loader's tests: photo-like content, which
// weighs what a photo of its size weighs.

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

} // namespace testing_support
