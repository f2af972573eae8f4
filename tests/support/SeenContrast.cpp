/*
 * Measures how visible a part of a window is by drawing the window off screen twice, with the part
 * and without it, and comparing the two pictures pixel by pixel. The overload that takes a window
 * finds the part's visible area, makes both drawings limited to that area, and passes them to the
 * overload that compares pictures. Pixels become luminances through a shared table, and pairs of
 * luminances become contrast ratios. A drawing hides views only while it is being made, so the
 * window is as before once the constructor returns.
 */
#include "SeenContrast.h"

#include "kit/ui/Canvas.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

namespace testing_support {

namespace {

using kit::ui::Color;
using kit::ui::Rect;

// A channel of 0..255 made linear, as luminance weighs it.
double linear(double channel) {
    // The input here is already scaled to 0..1. Dark values take the straight line and the rest
    // the power curve: 10 / 255 is about 0.039 and is divided by 12.92, while 11 / 255 is about
    // 0.043 and goes through pow.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// Luminance of the 8-bit colours of a picture's pixels, worked out once.
const std::array<double, 256>& linearChannels() {
    // Built on first use and then shared, so a picture costs three lookups a pixel instead of
    // three pow calls.
    static const std::array<double, 256> table = [] {
        std::array<double, 256> made{};
        for (int value = 0; value < 256; ++value) {
            made[std::size_t(value)] = linear(value / 255.0);
        }
        return made;
    }();
    return table;
}

// The luminance of a pixel (premultiplied ARGB32) seen over black, as a window's picture shows it.
double pixelLuminance(std::uint32_t pixel) {
    // Alpha needs no step of its own: premultiplied channels over black already are the colour
    // shown. Half-transparent white, 0x80808080, weighs as the grey 0x80.
    const auto& channels = linearChannels();
    return 0.2126 * channels[(pixel >> 16) & 0xff] + 0.7152 * channels[(pixel >> 8) & 0xff] +
           0.0722 * channels[pixel & 0xff];
}

// Order does not matter, as the lighter one goes on top. The 0.05 keeps black from dividing by
// zero and sets the range for luminances of 0..1: white on black is 1.05 / 0.05 = 21, equal ones
// give 1.
double ratio(double one, double other) {
    return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05);
}

// Views hidden for a while, then shown as they were.
class HiddenWhile {
public:
    explicit HiddenWhile(const std::vector<std::shared_ptr<kit::ui::View>>& views) : m_views(views) {
        for (const auto& view : m_views) {
            // The old state is kept at the same index as its view, so one that was hidden already
            // stays hidden afterwards.
            m_wasHidden.push_back(view->isHidden());
            view->setHidden(true);
        }
    }
    ~HiddenWhile() {
        for (std::size_t at = 0; at < m_views.size(); ++at) {
            m_views[at]->setHidden(m_wasHidden[at]);
        }
    }
    HiddenWhile(const HiddenWhile&) = delete;
    HiddenWhile& operator=(const HiddenWhile&) = delete;

private:
    // A reference, not a copy: the caller's list must outlive this object and stay unchanged
    // meanwhile, or the indexes no longer match m_wasHidden.
    const std::vector<std::shared_ptr<kit::ui::View>>& m_views;
    std::vector<bool> m_wasHidden;
};

} // namespace

// Works on colour channels of 0..1, so unlike pixelLuminance() it needs no table. Alpha plays no
// part in it.
double contrast(const Color& one, const Color& other) {
    // The relative luminance of each: channels made linear, weighted.
    auto luminance = [](const Color& colour) {
        return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
    };
    return ratio(luminance(one), luminance(other));
}

WindowDrawing::WindowDrawing(kit::ui::Window& window, const std::vector<std::shared_ptr<kit::ui::View>>& hidden,
                             const std::vector<Rect>& areas) {
    // Layout is brought up to date while the views to hide are still as the window has them.
    window.layoutIfNeeded();
    // Lives to the end of the constructor, so the views come back after the drawing, and also when
    // something below throws.
    HiddenWhile hiding(hidden);
    m_canvas = std::make_unique<kit::ui::Canvas>(window.bounds().size, Scale);
    cairo_t* cr = m_canvas->context();
    // The rectangles gather in one path, so the clip is all of them together. With no areas the
    // path is empty and the clip lets nothing through.
    for (const Rect& area : areas) {
        cairo_rectangle(cr, area.minX(), area.minY(), area.width(), area.height());
    }
    cairo_clip(cr);
    kit::ui::Renderer::drawContent(*m_canvas, window);
    cairo_reset_clip(cr);
    cairo_surface_t* surface = cairo_get_target(cr);
    // Cairo may hold back drawing; the flush is needed before pixel() reads the image memory
    // directly.
    cairo_surface_flush(surface);
    m_width = cairo_image_surface_get_width(surface);
    m_height = cairo_image_surface_get_height(surface);
}

WindowDrawing::~WindowDrawing() = default;

std::uint32_t WindowDrawing::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return 0;
    }
    cairo_surface_t* surface = cairo_get_target(m_canvas->context());
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // The stride counts bytes and may exceed the width times four, so the row is found on the byte
    // pointer and only then is x counted in 32-bit pixels.
    return reinterpret_cast<const std::uint32_t*>(data +
                                                  std::ptrdiff_t(y) * cairo_image_surface_get_stride(surface))[x];
}

double standingOut(const WindowDrawing& with, const WindowDrawing& without, const Rect& area) {
    const double scale = WindowDrawing::Scale;
    // Rounds outwards to take in pixels the area only partly covers, then clamps to the picture.
    // At scale 2, 10.25 to 12.5 points becomes 20.5 to 25, so columns 20 to 24 are read.
    const int left = std::max(0, int(std::floor(area.minX() * scale)));
    const int top = std::max(0, int(std::floor(area.minY() * scale)));
    const int right = std::min(with.pixelWidth(), int(std::ceil(area.maxX() * scale)));
    const int bottom = std::min(with.pixelHeight(), int(std::ceil(area.maxY() * scale)));
    std::vector<double> changed;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            std::uint32_t drawn = with.pixel(x, y);
            std::uint32_t behind = without.pixel(x, y);
            if (drawn != behind) {
                changed.push_back(ratio(pixelLuminance(drawn), pixelLuminance(behind)));
            }
        }
    }
    // A point's worth of pixels.
    const auto spot = std::size_t(scale * scale);
    // Scale 2 makes the spot 4 pixels. Fewer changed pixels count as no contrast, and the check
    // also keeps the index below within the list.
    if (changed.size() < spot) {
        return 1;
    }
    // Sorting in falling order only as far as needed puts the spot's weakest pixel at its index.
    // Ratios 9, 2, 7, 4, 5 give 4, the fourth strongest, so at least four pixels reach the result.
    std::nth_element(changed.begin(), changed.begin() + std::ptrdiff_t(spot - 1), changed.end(), std::greater<>());
    return changed[spot - 1];
}

std::uint32_t groundColour(const WindowDrawing& drawing, const Rect& area) {
    const double scale = WindowDrawing::Scale;
    std::map<std::uint32_t, int> counts;
    for (int y = int(std::floor(area.minY() * scale)); y < int(std::ceil(area.maxY() * scale)); ++y) {
        for (int x = int(std::floor(area.minX() * scale)); x < int(std::ceil(area.maxX() * scale)); ++x) {
            // The mask drops alpha, so pixels differing only in that share a count. The loops are
            // not clamped: places outside the drawing read as 0 and count as black.
            ++counts[drawing.pixel(x, y) & 0xffffff];
        }
    }
    // The map is ordered by colour and max_element keeps the first of equals, so a tie goes to the
    // lowest colour value. An empty area gives 0.
    auto most = std::max_element(counts.begin(), counts.end(),
                                 [](const auto& one, const auto& other) { return one.second < other.second; });
    return most == counts.end() ? 0 : most->first;
}

double standingOut(kit::ui::Window& window, const std::shared_ptr<kit::ui::View>& part) {
    // Taken before either drawing, so both are clipped to and compared over the same rectangle.
    Rect area = shownArea(*part);
    WindowDrawing with(window, {}, {area});
    WindowDrawing without(window, {part}, {area});
    return standingOut(with, without, area);
}

Rect shownArea(const kit::ui::View& view) {
    Rect shown = view.convertRectTo(view.bounds(), nullptr);
    // Climbs to the topmost view, which cuts the area even when it does not clip; views in between
    // cut it only if they do.
    for (auto above = view.superview(); above; above = above->superview()) {
        if (above->clipsToBounds() || !above->superview()) {
            shown = shown.intersection(above->convertRectTo(above->bounds(), nullptr));
        }
    }
    return shown;
}

} // namespace testing_support
