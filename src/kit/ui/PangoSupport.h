#pragma once
// The Pango side of text, for kit's own text code: the context text is measured and laid out with
// (one per thread: fractional glyph positions and no metric hinting, so a text measures the same
// at any drawing scale) and the Pango description of a Font.

#include <pango/pango.h>

#include <memory>

namespace kit::ui {
class Font;
}

namespace kit::ui::detail {

PangoContext* pangoContext();

struct PangoDescriptionFree {
    void operator()(PangoFontDescription* description) const { pango_font_description_free(description); }
};
using PangoDescription = std::unique_ptr<PangoFontDescription, PangoDescriptionFree>;

// The font's family list, weight and style at its size (absolute, in points as user units).
PangoDescription pangoDescription(const Font& font);

} // namespace kit::ui::detail
