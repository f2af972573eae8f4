#pragma once
// How far a part of a window stands out from what lies behind it, as a person sees it: the window
// drawn with the part and without it, and the contrast (WCAG 2) between the two at each pixel the
// part changes. Screen tests of a control's picture or title and the walks' check of every control
// measure through this.

#include "kit/ui/Color.h"
#include "kit/ui/Geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kit::ui {
class Canvas;
class View;
class Window;
} // namespace kit::ui

namespace testing_support {

// The least contrast a control's picture or title needs against what lies behind it to be seen: the
// floor of WCAG 2.1 for the parts of controls (1.4.11) and for large text (1.4.3).
inline constexpr double SeenContrast = 3;

// The contrast of two colours as a person sees it (WCAG 2): from 1 (the same light) to 21 (black on
// white).
double contrast(const kit::ui::Color& one, const kit::ui::Color& other);

// The window drawn at scale 2 as it shows now, but with the views `hidden` hidden, and only within
// `areas` (window points; transparent elsewhere): the pictures a part is measured on.
class WindowDrawing {
public:
    WindowDrawing(kit::ui::Window& window, const std::vector<std::shared_ptr<kit::ui::View>>& hidden,
                  const std::vector<kit::ui::Rect>& areas);
    ~WindowDrawing();
    WindowDrawing(const WindowDrawing&) = delete;
    WindowDrawing& operator=(const WindowDrawing&) = delete;

    static constexpr double Scale = 2;
    // A pixel (premultiplied ARGB32) of the drawing; transparent outside it.
    std::uint32_t pixel(int x, int y) const;
    int pixelWidth() const { return m_width; }
    int pixelHeight() const { return m_height; }

private:
    std::unique_ptr<kit::ui::Canvas> m_canvas;
    int m_width = 0;
    int m_height = 0;
};

// How far the part stands out in `with` (the window drawn) from `without` (drawn without it) within
// `area` (window points): the contrast its strongest point's worth of changed pixels reach, so that
// a stray pixel of a picture's edge does not count. 1 when it changes next to nothing.
double standingOut(const WindowDrawing& with, const WindowDrawing& without, const kit::ui::Rect& area);

// The colour most of `area` shows in the drawing (opaque), as 0xRRGGBB: the ground a part lies on.
std::uint32_t groundColour(const WindowDrawing& drawing, const kit::ui::Rect& area);

// How far a shown view of the window stands out from what lies behind it.
double standingOut(kit::ui::Window& window, const std::shared_ptr<kit::ui::View>& part);

// Where a view shows on its window: its bounds cut by the views that clip it and the window's.
kit::ui::Rect shownArea(const kit::ui::View& view);

} // namespace testing_support
