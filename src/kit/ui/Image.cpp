/*
 * Loads pictures from files, encoded bytes, raw pixels or cairo surfaces, derives new ones from
 * them, and encodes them as PNG or JPEG. A name is resolved to a path, the path to bytes, the
 * bytes to decoded pixels, and those are copied into a fresh surface; each of these steps can end
 * in null instead. The constructor takes over one surface reference and the destructor drops it,
 * so variants that differ only in scale or caps share the same pixels. Code that reads or writes
 * pixel memory directly flushes the surface first.
 */
#include "Image.h"

#include "kit/base/AppContext.h"
#include "kit/base/AppFolders.h"
#include "kit/base/Files.h"
#include "kit/net/ImageLoader.h"
#include "kit/net/PngWriting.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace kit::ui {

namespace {

constexpr int LowestJpegLevel = 20;

// Negative sizes become 0. Cairo reports a failed allocation through the surface's status, not
// through a null pointer, so a result has to be tested with `usable`.
cairo_surface_t* newSurface(int width, int height) {
    return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 0), std::max(height, 0));
}

// The size test is needed besides the status, because cairo creates a zero-sized surface without
// an error.
bool usable(cairo_surface_t* surface) {
    return surface && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
           cairo_image_surface_get_width(surface) > 0 && cairo_image_surface_get_height(surface) > 0;
}

// Adding half of alpha rounds to the nearest value: 64 at alpha 128 gives (16320 + 64) / 128 =
// 128. The cap at 255 catches a colour larger than its alpha, and alpha 0 is answered first to
// avoid dividing by zero.
std::uint8_t unpremultiply(std::uint8_t value, std::uint8_t alpha) {
    return alpha == 0 ? 0 : std::uint8_t(std::min(255, (value * 255 + alpha / 2) / alpha));
}

// JPEG has no alpha: transparent pixels come out black, as the platform's encoder does.
GdkPixbuf* opaquePixbuf(cairo_surface_t* surface) {
    int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    if (!pixbuf) {
        return nullptr;
    }
    cairo_surface_flush(surface);
    const unsigned char* source = cairo_image_surface_get_data(surface);
    // The two row lengths differ (4 bytes a pixel against 3, plus padding), so each row is
    // addressed from its own start.
    int sourceStride = cairo_image_surface_get_stride(surface), targetStride = gdk_pixbuf_get_rowstride(pixbuf);
    guint8* target = gdk_pixbuf_get_pixels(pixbuf);
    for (int y = 0; y < height; ++y) {
        auto* in = reinterpret_cast<const std::uint32_t*>(source + std::ptrdiff_t(y) * sourceStride);
        guint8* out = target + std::ptrdiff_t(y) * targetStride;
        for (int x = 0; x < width; ++x, out += 3) {
            // The colours are copied still premultiplied, which equals painting over black: white
            // at alpha 128 is stored as 128 and comes out mid-grey. Shifting the whole word keeps
            // the order right on either endianness.
            out[0] = std::uint8_t(in[x] >> 16), out[1] = std::uint8_t(in[x] >> 8), out[2] = std::uint8_t(in[x]);
        }
    }
    return pixbuf;
}

// Consumes the caller's reference to `pixbuf`, whether saving works or not. Null is accepted so
// that the result of `opaquePixbuf` can be passed straight in.
std::optional<std::string> savedPixbuf(GdkPixbuf* pixbuf, const char* type, const char* option, const char* value) {
    if (!pixbuf) {
        return std::nullopt;
    }
    gchar* buffer = nullptr;
    gsize length = 0;
    // The option list is variadic and must end with a null of pointer type, hence the cast.
    bool ok =
        gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &length, type, nullptr, option, value, static_cast<char*>(nullptr));
    g_object_unref(pixbuf);
    if (!ok) {
        return std::nullopt;
    }
    // The buffer belongs to GLib's allocator, so the bytes are copied out before `g_free`.
    std::string bytes(buffer, length);
    g_free(buffer);
    return bytes;
}

// Cairo hands over the PNG in pieces, in order; `closure` is the string that collects them.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

// A scale of zero or less becomes 1, since `size()` divides by it.
Image::Image(Key, cairo_surface_t* surface, double scale) : m_surface(surface), m_scale(scale > 0 ? scale : 1) {
    m_pixelWidth = cairo_image_surface_get_width(surface);
    m_pixelHeight = cairo_image_surface_get_height(surface);
}

Image::~Image() {
    cairo_surface_destroy(m_surface);
}

ImagePtr Image::fromData(std::string_view bytes, double scale, const DecodeBound& bound) {
    // The image loader's decoder, so that a picked or stored file meets the same size bound as a
    // downloaded one.
    auto decoded = ImageLoader::decode(bytes, bound);
    if (!decoded) {
        return nullptr;
    }
    std::span<const std::uint8_t> pixels(reinterpret_cast<const std::uint8_t*>(decoded->pixels.data()),
                                         decoded->pixels.size());
    // The span only borrows the decoder's buffer; `fromARGB32` copies the rows before `decoded`
    // goes away.
    return fromARGB32(decoded->width, decoded->height, decoded->stride, pixels, scale);
}

ImagePtr Image::fromFile(const std::filesystem::path& path) {
    std::filesystem::path retina = path;
    std::string stem = path.stem().string();
    bool named2x = stem.ends_with("@2x");
    if (!named2x) {
        retina.replace_filename(stem + "@2x" + path.extension().string());
        if (auto bytes = readFile(retina)) {
            if (auto image = fromData(*bytes, 2)) {
                return image;
            }
        }
    }
    auto bytes = readFile(path);
    return bytes ? fromData(*bytes, named2x ? 2 : 1) : nullptr;
}

ImagePtr Image::named(const std::string& name) {
    AppContext* context = AppContext::currentOrNull();
    if (!context || name.empty()) {
        return nullptr;
    }
    std::filesystem::path path = context->folders().resource(name);
    // "icons/back" becomes "icons/back.png", but a dot in the last part counts as an extension:
    // "back.v2" is left as it is.
    if (!path.has_extension()) {
        path += ".png";
    }
    return fromFile(path);
}

ImagePtr Image::fromARGB32(int pixelWidth, int pixelHeight, int stride, std::span<const std::uint8_t> pixels,
                           double scale) {
    // The buffer must cover the padding of the last row too: 10 × 2 pixels with a stride of 48
    // need 96 bytes.
    if (pixelWidth <= 0 || pixelHeight <= 0 || stride < pixelWidth * 4 ||
        pixels.size() < std::size_t(stride) * std::size_t(pixelHeight)) {
        return nullptr;
    }
    cairo_surface_t* surface = newSurface(pixelWidth, pixelHeight);
    if (!usable(surface)) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* target = cairo_image_surface_get_data(surface);
    int targetStride = cairo_image_surface_get_stride(surface);
    // Cairo picks its own stride, so rows are copied one by one and only their pixels, not the
    // padding.
    for (int y = 0; y < pixelHeight; ++y) {
        std::memcpy(target + std::ptrdiff_t(y) * targetStride, pixels.data() + std::ptrdiff_t(y) * stride,
                    std::size_t(pixelWidth) * 4);
    }
    // Tells cairo that the memory changed behind its back, so that it drops anything cached from
    // before.
    cairo_surface_mark_dirty(surface);
    return std::make_shared<Image>(Key{}, surface, scale);
}

ImagePtr Image::fromSurface(cairo_surface_t* source, double scale) {
    if (!usable(source) || cairo_surface_get_type(source) != CAIRO_SURFACE_TYPE_IMAGE) {
        return nullptr;
    }
    // A copy with no device scale, so every image's pattern space is its pixels.
    cairo_surface_t* surface =
        newSurface(cairo_image_surface_get_width(source), cairo_image_surface_get_height(source));
    // Cairo divides a source's size by its device scale: 200 pixels at device scale 2 would draw
    // only 100 wide. Scaling the context by the same factors brings back one pixel for one pixel.
    double sx = 1, sy = 1;
    cairo_surface_get_device_scale(source, &sx, &sy);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, sx, sy);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return std::make_shared<Image>(Key{}, surface, scale);
}

ImagePtr Image::filled(int pixelWidth, int pixelHeight, Color color, double scale) {
    cairo_surface_t* surface = newSurface(pixelWidth, pixelHeight);
    if (!usable(surface)) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return std::make_shared<Image>(Key{}, surface, scale);
}

ImagePtr Image::stretchable(double leftCap, double topCap) const {
    // Both images will destroy the surface once, so the new one needs its own reference. The caps
    // are in points and clamped to the picture: 50 on a picture 40 points wide becomes 40.
    auto image = std::make_shared<Image>(Key{}, cairo_surface_reference(m_surface), m_scale);
    image->m_leftCap = std::clamp(leftCap, 0.0, size().width);
    image->m_topCap = std::clamp(topCap, 0.0, size().height);
    return image;
}

// The pixels stay and the size in points changes: 200 pixels at scale 2 measure 100 points. Caps
// are not carried over.
ImagePtr Image::withScale(double scale) const {
    auto image = std::make_shared<Image>(Key{}, cairo_surface_reference(m_surface), scale);
    return image;
}

ImagePtr Image::cropped(Rect pixelRect) const {
    // Origin and size are rounded separately, then clipped: x 1.4 with width 10.6 becomes x 1 with
    // width 11.
    Rect area = Rect(std::round(pixelRect.minX()), std::round(pixelRect.minY()), std::round(pixelRect.width()),
                     std::round(pixelRect.height()))
                    .intersection(Rect(0, 0, m_pixelWidth, m_pixelHeight));
    if (area.isEmpty()) {
        return nullptr;
    }
    cairo_surface_t* surface = newSurface(int(area.width()), int(area.height()));
    cairo_t* cr = cairo_create(surface);
    // The negative offset puts the area's top left corner on pixel (0, 0) of the new surface.
    cairo_set_source_surface(cr, m_surface, -area.x(), -area.y());
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return std::make_shared<Image>(Key{}, surface, m_scale);
}

ImagePtr Image::scaledTo(Size size, double scale) const {
    int width = int(std::lround(size.width * scale)), height = int(std::lround(size.height * scale));
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    cairo_surface_t* surface = newSurface(width, height);
    cairo_t* cr = cairo_create(surface);
    // Each axis gets its own factor, taken from the rounded pixel size, so the picture fills the
    // surface exactly. A width of 33.3 points at scale 2 is 66.6, rounded to 67 pixels.
    cairo_scale(cr, double(width) / m_pixelWidth, double(height) / m_pixelHeight);
    cairo_set_source_surface(cr, m_surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Repeats the edge pixels outward; otherwise the filter would blend transparency into the
    // borders.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return std::make_shared<Image>(Key{}, surface, scale);
}

std::optional<std::string> Image::pngData() const {
    std::string bytes;
    if (cairo_surface_write_to_png_stream(m_surface, appendBytes, &bytes) != CAIRO_STATUS_SUCCESS) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> Image::fastPngData() const {
    cairo_surface_flush(m_surface);
    return quickPng(m_pixelWidth, m_pixelHeight, cairo_image_surface_get_stride(m_surface),
                    cairo_image_surface_get_data(m_surface));
}

std::optional<std::string> Image::jpegData(double quality) const {
    // libjpeg's scale runs down to 1, where every block is one flat colour; a phone's lowest quality
    // still shows the picture plainly, so 0 is libjpeg's 20 and the rest spreads evenly up to 100.
    double clamped = std::clamp(quality, 0.0, 1.0);
    // Quality 0.5 gives 20 + 80 × 0.5 = level 60.
    std::string level = std::to_string(int(std::lround(LowestJpegLevel + (100 - LowestJpegLevel) * clamped)));
    return savedPixbuf(opaquePixbuf(m_surface), "jpeg", "quality", level.c_str());
}

Color Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_pixelWidth || y >= m_pixelHeight) {
        return Color::clear();
    }
    cairo_surface_flush(m_surface);
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    std::uint32_t value =
        reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * cairo_image_surface_get_stride(m_surface))[x];
    auto a = std::uint8_t(value >> 24);
    // The word 0x80400000 has alpha 128 and stored red 64; red is brought back to 128, so about
    // 0.5 is returned for both.
    return {unpremultiply(std::uint8_t(value >> 16), a) / 255.0, unpremultiply(std::uint8_t(value >> 8), a) / 255.0,
            unpremultiply(std::uint8_t(value), a) / 255.0, a / 255.0};
}

} // namespace kit::ui
