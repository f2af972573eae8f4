#include "Font.h"

#include <pango/pango.h>

namespace kit::ui {

Font::Font() : m_families("Liberation Sans,DejaVu Sans,Noto Sans CJK SC") {}
Font Font::system(double pointSize) {
    Font f;
    f.m_pointSize = pointSize;
    return f;
}
Font Font::boldSystem(double pointSize) {
    Font f = system(pointSize);
    f.m_bold = true;
    f.m_weight = 700;
    return f;
}
Font Font::italicSystem(double pointSize) {
    Font f = system(pointSize);
    f.m_italic = true;
    return f;
}
Font Font::named(std::string_view name, double pointSize) {
    Font f = system(pointSize);
    f.m_name = std::string(name);
    return f;
}
Font Font::withSize(double pointSize) const {
    Font f = *this;
    f.m_pointSize = pointSize;
    return f;
}
std::string Font::resolvedFamily() const {
    return "Liberation Sans";
}
double Font::lineHeight() const {
    return m_pointSize * 1.2;
}
double Font::ascender() const {
    return m_pointSize;
}
double Font::descender() const {
    return -m_pointSize * 0.2;
}
PangoFontDescription* Font::makePangoDescription() const {
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, m_families.c_str());
    pango_font_description_set_absolute_size(d, m_pointSize * PANGO_SCALE);
    return d;
}

} // namespace kit::ui
