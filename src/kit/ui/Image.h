#pragma once
// A decoded picture backed by a cairo image surface (premultiplied ARGB32), with its scale (1 or 2
// pixels per point) and optional stretchable caps. Images are immutable and shared: every
// operation returns a new image. Made from bundle files, downloaded bytes or rendered pixels.

#include "Color.h"
#include "Geometry.h"

#include "kit/net/ImageLoader.h"

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kit::ui {

class Image;
using ImagePtr = std::shared_ptr<const Image>;

class Image {
public:
    // Reads a PNG or JPEG file. For "dir/name.png" the file "dir/name@2x.png" is preferred and
    // gives scale 2. Missing or undecodable files give nullptr.
    static ImagePtr fromFile(const std::filesystem::path& path);
    // A file of the app package by relative path ("PLEMO.bundle/back.png"); ".png" is added when
    // the name has no extension. Needs a current AppContext; nullptr when absent.
    static ImagePtr named(const std::string& name);
    // Decodes PNG or JPEG bytes (safe on any thread) at the image loader's `bound` (by default its
    // general one). nullptr when they are not a picture.
    static ImagePtr fromData(std::string_view bytes, double scale = 1, const DecodeBound& bound = {});
    // Premultiplied native-endian ARGB32 pixels, rows of `stride` bytes (≥ 4 × width), as the image
    // loader's decoder produces them. nullptr when the sizes don't match the buffer.
    static ImagePtr fromARGB32(int pixelWidth, int pixelHeight, int stride, std::span<const std::uint8_t> pixels,
                               double scale = 1);
    // Takes a reference to an existing image surface (e.g. a rendered screen).
    static ImagePtr fromSurface(cairo_surface_t* surface, double scale = 1);
    // A pixel-sized image filled with one colour.
    static ImagePtr filled(int pixelWidth, int pixelHeight, Color color, double scale = 1);

    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Natural size in points (pixels / scale).
    Size size() const { return {m_pixelWidth / m_scale, m_pixelHeight / m_scale}; }
    double scale() const { return m_scale; }
    int pixelWidth() const { return m_pixelWidth; }
    int pixelHeight() const { return m_pixelHeight; }

    // Stretchable caps in points: the picture keeps `leftCap` columns at the left, one column in the
    // middle stretches, the rest at the right keeps; the same for rows with `topCap`. 0 = no caps
    // that way.
    ImagePtr stretchable(double leftCap, double topCap) const;
    double leftCap() const { return m_leftCap; }
    double topCap() const { return m_topCap; }
    bool hasCaps() const { return m_leftCap > 0 || m_topCap > 0; }

    // The pixels of `pixelRect` (clipped to the image) at the same scale; nullptr when empty.
    ImagePtr cropped(Rect pixelRect) const;
    // Redrawn to `size` points at `scale` (pixel size = size × scale, rounded), smooth filtering.
    ImagePtr scaledTo(Size size, double scale = 1) const;
    ImagePtr withScale(double scale) const;

    std::optional<std::string> pngData() const;
    // The same pixels, filtered and deflated for speed rather than size (about a third larger): for
    // pictures of the screen taken by the hundred.
    std::optional<std::string> fastPngData() const;
    // quality 0..1 as the platform takes it: 0 is the smallest file that still shows the picture
    // plainly, 1 the best.
    std::optional<std::string> jpegData(double quality) const;

    // Un-premultiplied colour of one pixel (transparent outside the image); for tests and pickers.
    Color pixel(int x, int y) const;

    // The backing surface, owned by the image (Canvas and the renderer paint from it).
    cairo_surface_t* surface() const { return m_surface; }

private:
    struct Key {
        explicit Key() = default;
    };

public:
    // Takes ownership of `surface`; use the factories above.
    Image(Key, cairo_surface_t* surface, double scale);

private:
    cairo_surface_t* m_surface = nullptr;
    int m_pixelWidth = 0;
    int m_pixelHeight = 0;
    double m_scale = 1;
    double m_leftCap = 0;
    double m_topCap = 0;
};

} // namespace kit::ui
