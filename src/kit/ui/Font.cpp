/*
 * Turns a platform font name and a size into the family list, weight and slant that Pango loads
 * faces by. The factories fill in a Font value, named() with the help of a prefix table;
 * pangoDescription() translates that value, and resolvedFamily() loads it through a per-thread
 * context to learn which face answers. Line metrics bypass Pango and come from the point size
 * alone.
 */
#include "Font.h"

#include "PangoSupport.h"

#include <pango/pangocairo.h>

#include <array>
#include <memory>

namespace kit::ui {

namespace detail {

// Built on a thread's first call and released when that thread exits. The pointer is borrowed:
// callers must not unref it or keep it beyond the thread's life.
PangoContext* pangoContext() {
    struct Holder {
        PangoContext* context = nullptr;
        Holder() {
            PangoFontMap* map = pango_cairo_font_map_get_default();
            context = pango_font_map_create_context(map);
            cairo_font_options_t* options = cairo_font_options_create();
            // With hinting off, and glyph positions left unrounded below, advances scale evenly
            // with the size instead of snapping to whole pixels.
            cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
            cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
            cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
            pango_cairo_context_set_font_options(context, options);
            cairo_font_options_destroy(options);
            pango_cairo_context_set_resolution(context, 72);
            pango_context_set_round_glyph_positions(context, FALSE);
            // Ideographs shared between Chinese, Japanese and Korean have regional shapes; the
            // language steers Pango towards the Simplified Chinese ones.
            pango_context_set_language(context, pango_language_from_string("zh-cn"));
        }
        ~Holder() { g_object_unref(context); }
    };
    thread_local Holder holder;
    return holder.context;
}

} // namespace detail

namespace {

// Chinese text always ends in the CJK face; the Latin faces come first for the platform's Latin
// fonts, whose metrics Liberation matches (Arial, Helvetica) or comes near.
constexpr const char* SansFamilies = "Liberation Sans,DejaVu Sans,Noto Sans CJK SC";
constexpr const char* ChineseFamilies = "Noto Sans CJK SC,DejaVu Sans";
constexpr const char* MonoFamilies = "Liberation Mono,DejaVu Sans Mono,Noto Sans CJK SC";
constexpr const char* SerifFamilies = "Liberation Serif,DejaVu Serif,Noto Serif CJK SC,Noto Sans CJK SC";

struct FamilyEntry {
    const char* prefix;
    const char* families;
};

// Matched case-sensitively against the start of the family part, first hit wins. "Arial" therefore
// also takes "ArialMT", while "STHeiti" needs its own row because "Heiti" is not at its start.
constexpr std::array<FamilyEntry, 21> KnownFamilies{{
    {"STHeiti", ChineseFamilies},     {"Heiti", ChineseFamilies},
    {"PingFang", ChineseFamilies},    {"Hiragino", ChineseFamilies},
    {"STXihei", ChineseFamilies},     {"STSong", ChineseFamilies},
    {"Arial", SansFamilies},          {"Helvetica", SansFamilies},
    {"Futura", SansFamilies},         {"Verdana", SansFamilies},
    {"Avenir", SansFamilies},         {"GillSans", SansFamilies},
    {"TrebuchetMS", SansFamilies},    {"Courier", MonoFamilies},
    {"Menlo", MonoFamilies},          {"AmericanTypewriter", MonoFamilies},
    {"TimesNewRoman", SerifFamilies}, {"Times", SerifFamilies},
    {"Georgia", SerifFamilies},       {"Palatino", SerifFamilies},
    {"Baskerville", SerifFamilies},
}};

bool styleHas(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

} // namespace

Font::Font() : m_families(SansFamilies) {}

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

// Splits at the first hyphen: "Arial-BoldItalicMT" gives family "Arial" and style "BoldItalicMT",
// hence the sans list, bold, italic and weight 700.
Font Font::named(std::string_view name, double pointSize) {
    Font f = system(pointSize);
    std::string_view family = name.substr(0, name.find('-'));
    // Without a hyphen the family is the whole name; the size test then avoids a substr start past
    // the end, which would throw.
    std::string_view style = family.size() < name.size() ? name.substr(family.size() + 1) : std::string_view{};
    const FamilyEntry* found = nullptr;
    for (const FamilyEntry& entry : KnownFamilies) {
        if (family.starts_with(entry.prefix)) {
            found = &entry;
            break;
        }
    }
    // The style is dropped with the unknown family and m_name stays empty, so the result equals
    // system(pointSize).
    if (!found) {
        return f;
    }
    f.m_name = std::string(name);
    f.m_families = found->families;
    f.m_bold = styleHas(style, "Bold") || styleHas(style, "Heavy") || styleHas(style, "Black");
    f.m_italic = styleHas(style, "Italic") || styleHas(style, "Oblique");
    // Bold wins over the lighter words. Case matters: "SemiBold" contains "Bold" and gets 700,
    // "Semibold" does not and gets 500.
    if (f.m_bold) {
        f.m_weight = 700;
    } else if (styleHas(style, "Light") || styleHas(style, "Thin")) {
        f.m_weight = 300;
    } else if (styleHas(style, "Medium") || styleHas(style, "Semibold")) {
        f.m_weight = 500;
    }
    return f;
}

Font Font::withSize(double pointSize) const {
    Font f = *this;
    f.m_pointSize = pointSize;
    return f;
}

detail::PangoDescription detail::pangoDescription(const Font& font) {
    PangoDescription description(pango_font_description_new());
    pango_font_description_set_family(description.get(), font.families().c_str());
    // Absolute sizes are in Pango units, 1024 to one device unit: 17 pt becomes 17408, and the
    // context's resolution plays no part.
    pango_font_description_set_absolute_size(description.get(), font.pointSize() * PANGO_SCALE);
    pango_font_description_set_weight(description.get(), PangoWeight(font.weight()));
    pango_font_description_set_style(description.get(), font.isItalic() ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return description;
}

std::string Font::resolvedFamily() const {
    detail::PangoDescription description = detail::pangoDescription(*this);
    PangoContext* context = detail::pangoContext();
    PangoFont* font = pango_font_map_load_font(pango_context_get_font_map(context), context, description.get());
    if (!font) {
        return {};
    }
    // The description is a copy, so the font can be released before it is read. The family string
    // belongs to `used` and must be copied out before that goes.
    detail::PangoDescription used(pango_font_describe(font));
    g_object_unref(font);
    const char* family = pango_font_description_get_family(used.get());
    return family ? family : "";
}

// The phone's line metrics, whatever face draws: a line is 1.2 × the point size, the baseline
// 0.98 × the size below its top. The faces here report taller lines (Noto Sans CJK 1.448 em), which
// would give a box the app sizes for two lines room for one; at 0.98 / 0.22 the ideographs' em box
// (0.88 above the baseline to 0.12 below) sits in the middle of the line.
constexpr double AscentShare = 0.98;
// At 17 pt this gives 16.66 above the baseline and 3.74 below, together the line height of 20.4.
constexpr double DescentShare = 0.22;

double Font::lineHeight() const {
    return (AscentShare + DescentShare) * m_pointSize;
}

double Font::ascender() const {
    return AscentShare * m_pointSize;
}

double Font::descender() const {
    return -DescentShare * m_pointSize;
}

} // namespace kit::ui
