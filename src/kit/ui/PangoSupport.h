#pragma once
// The Pango context text is measured and laid out with (one per thread): fractional glyph
// positions and no metric hinting, so a text measures the same at any drawing scale.

#include <pango/pango.h>

namespace kit::ui::detail {

PangoContext* pangoContext();

} // namespace kit::ui::detail
