/*
 * Keeps one flag per pixel of a window area and sets it where something painted over the area is
 * opaque enough to hide what lies beneath. Both ways of adding draw onto a fresh transparent
 * canvas shifted to the area's corner, then pass its pixels to one threshold step. Flags are only
 * ever set, so the queries reflect everything added so far.
 */
#include "Covering.h"

#include "kit/ui/Canvas.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace covering {

HiddenPixels::HiddenPixels(const kit::ui::Rect& area)
    : m_area(area), m_width(std::max(0, int(std::lround(area.width() * Scale)))),
      m_height(std::max(0, int(std::lround(area.height() * Scale)))),
      m_hidden(std::size_t(m_width) * std::size_t(m_height), false) {}

// Layers added separately don't build up: two at alpha 0.5 hide nothing here, but drawn together
// by addWhatLiesOver they reach 0.75 and hide.
bool HiddenPixels::add(kit::ui::View& view, const kit::ui::Rect& clip, double alpha) {
    if (isEmpty()) {
        return false;
    }
    kit::ui::Canvas canvas(m_area.size, Scale);
    cairo_t* cr = canvas.context();
    cairo_translate(cr, -m_area.minX(), -m_area.minY());
    // The clip is in window points, so it must be set before the view's own transform is applied.
    cairo_rectangle(cr, clip.minX(), clip.minY(), clip.width(), clip.height());
    cairo_clip(cr);
    kit::ui::AffineTransform place = view.transformToRoot();
    cairo_matrix_t matrix{place.a, place.b, place.c, place.d, place.tx, place.ty};
    cairo_transform(cr, &matrix);
    // Grouping fades the view's layers once as a whole; faded one by one, overlapping layers would
    // come out more opaque.
    cairo_push_group(cr);
    kit::ui::Renderer::drawOwnLayers(canvas, view);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
    return take(cairo_get_target(cr));
}

void HiddenPixels::addWhatLiesOver(kit::ui::Window& window, const kit::ui::View& under) {
    if (isEmpty()) {
        return;
    }
    kit::ui::Canvas canvas(m_area.size, Scale);
    cairo_t* cr = canvas.context();
    cairo_translate(cr, -m_area.minX(), -m_area.minY());
    kit::ui::Renderer::drawContentOver(canvas, window, [&](const kit::ui::View& view) { return &view == &under; });
    take(cairo_get_target(cr));
}

bool HiddenPixels::take(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int height = std::min(m_height, cairo_image_surface_get_height(surface));
    const int width = std::min(m_width, cairo_image_surface_get_width(surface));
    // 0.6 * 255 gives 153, compared with the alpha in each pixel's top byte.
    const auto opaque = std::uint32_t(std::lround(CoveringAlpha * 255));
    bool hides = false;
    for (int y = 0; y < height; ++y) {
        auto row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
        for (int x = 0; x < width; ++x) {
            if ((row[x] >> 24) >= opaque) {
                m_hidden[std::size_t(y) * std::size_t(m_width) + std::size_t(x)] = true;
                // True even if the pixel was already hidden by an earlier view.
                hides = true;
            }
        }
    }
    return hides;
}

// True for an empty area, for which hiddenShare gives 0.
bool HiddenPixels::hidesAll() const {
    return std::all_of(m_hidden.begin(), m_hidden.end(), [](bool hidden) { return hidden; });
}

double HiddenPixels::hiddenShare() const {
    if (isEmpty()) {
        return 0;
    }
    return double(std::count(m_hidden.begin(), m_hidden.end(), true)) / double(m_hidden.size());
}

} // namespace covering
