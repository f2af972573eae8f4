#include "TextLayout.h"

#include "Canvas.h"
#include "PangoSupport.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace kit::ui {

namespace {

struct LayoutDeleter {
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using LayoutHandle = std::unique_ptr<PangoLayout, LayoutDeleter>;

constexpr double Unlimited = std::numeric_limits<double>::infinity();
// Lines count as fitting a box when they overshoot it by less than this (rounding of metrics).
constexpr double FitTolerance = 0.01;

guint16 channel(double value) {
    return guint16(std::clamp(value, 0.0, 1.0) * 65535 + 0.5);
}

void addColor(PangoAttrList* list, const Color& color, double alpha, std::size_t start, std::size_t end) {
    PangoAttribute* fg = pango_attr_foreground_new(channel(color.red), channel(color.green), channel(color.blue));
    fg->start_index = guint(start), fg->end_index = guint(end);
    pango_attr_list_insert(list, fg);
    PangoAttribute* a = pango_attr_foreground_alpha_new(channel(color.alpha * alpha));
    a->start_index = guint(start), a->end_index = guint(end);
    pango_attr_list_insert(list, a);
}

// A layout of the text at `fontScale` × the fonts' sizes, wrapped within `width` (infinite =
// no wrapping). `alpha` multiplies the colours (the canvas's alpha when drawing).
LayoutHandle makeLayout(const AttributedString& text, const TextStyle& style, double fontScale, double width,
                        double alpha) {
    LayoutHandle layout(pango_layout_new(detail::pangoContext()));
    pango_layout_set_text(layout.get(), text.text().data(), int(text.text().size()));
    PangoFontDescription* base = style.font.withSize(style.font.pointSize() * fontScale).makePangoDescription();
    pango_layout_set_font_description(layout.get(), base);
    pango_font_description_free(base);

    PangoAttrList* list = pango_attr_list_new();
    for (const AttributedString::Run& run : text.runs()) {
        const TextAttributes& attributes = run.attributes;
        if (attributes.font) {
            PangoFontDescription* d =
                attributes.font->withSize(attributes.font->pointSize() * fontScale).makePangoDescription();
            PangoAttribute* f = pango_attr_font_desc_new(d);
            pango_font_description_free(d);
            f->start_index = guint(run.byteStart), f->end_index = guint(run.byteEnd);
            pango_attr_list_insert(list, f);
        }
        addColor(list, attributes.color.value_or(style.color), alpha, run.byteStart, run.byteEnd);
        if (attributes.strikethrough.value_or(false)) {
            PangoAttribute* s = pango_attr_strikethrough_new(TRUE);
            s->start_index = guint(run.byteStart), s->end_index = guint(run.byteEnd);
            pango_attr_list_insert(list, s);
            if (attributes.strikethroughColor) {
                const Color& c = *attributes.strikethroughColor;
                PangoAttribute* sc =
                    pango_attr_strikethrough_color_new(channel(c.red), channel(c.green), channel(c.blue));
                sc->start_index = guint(run.byteStart), sc->end_index = guint(run.byteEnd);
                pango_attr_list_insert(list, sc);
            }
        }
    }
    // The platform never hyphenates where it breaks inside a word.
    pango_attr_list_insert(list, pango_attr_insert_hyphens_new(FALSE));
    pango_layout_set_attributes(layout.get(), list);
    pango_attr_list_unref(list);

    if (std::isfinite(width)) {
        pango_layout_set_width(layout.get(), int(std::floor(width * PANGO_SCALE)));
        pango_layout_set_wrap(layout.get(),
                              style.lineBreakMode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
        switch (style.alignment) {
        case TextAlignment::Left:
            pango_layout_set_alignment(layout.get(), PANGO_ALIGN_LEFT);
            break;
        case TextAlignment::Center:
            pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER);
            break;
        case TextAlignment::Right:
            pango_layout_set_alignment(layout.get(), PANGO_ALIGN_RIGHT);
            break;
        }
    }
    return layout;
}

bool truncates(LineBreakMode mode) {
    return mode == LineBreakMode::TruncateHead || mode == LineBreakMode::TruncateTail ||
           mode == LineBreakMode::TruncateMiddle;
}

PangoEllipsizeMode ellipsizeMode(LineBreakMode mode) {
    switch (mode) {
    case LineBreakMode::TruncateHead:
        return PANGO_ELLIPSIZE_START;
    case LineBreakMode::TruncateMiddle:
        return PANGO_ELLIPSIZE_MIDDLE;
    case LineBreakMode::TruncateTail:
        return PANGO_ELLIPSIZE_END;
    default:
        return PANGO_ELLIPSIZE_NONE;
    }
}

struct LineBox {
    PangoLayoutLine* line = nullptr;
    double top = 0;
    double bottom = 0;
    double baseline = 0;
    double x = 0;
    double width = 0;
};

std::vector<LineBox> lineBoxes(PangoLayout* layout) {
    std::vector<LineBox> lines;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        int y0 = 0, y1 = 0;
        pango_layout_iter_get_line_yrange(iter, &y0, &y1);
        lines.push_back({pango_layout_iter_get_line_readonly(iter), double(y0) / PANGO_SCALE, double(y1) / PANGO_SCALE,
                         double(pango_layout_iter_get_baseline(iter)) / PANGO_SCALE, double(logical.x) / PANGO_SCALE,
                         double(logical.width) / PANGO_SCALE});
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return lines;
}

// The laid-out text for a box: the layout (ellipsized where the mode truncates) and its visible
// lines.
struct Arranged {
    LayoutHandle layout;
    std::vector<LineBox> lines;
    Size size;
};

Arranged arrange(const AttributedString& text, const TextStyle& style, Size box, double fontScale, double alpha) {
    double width = box.width > 0 ? box.width : Unlimited;
    double height = box.height > 0 ? box.height : Unlimited;
    Arranged result;
    result.layout = makeLayout(text, style, fontScale, width, alpha);
    std::vector<LineBox> lines = lineBoxes(result.layout.get());

    std::size_t maxLines = style.numberOfLines > 0 ? std::size_t(style.numberOfLines) : lines.size();
    std::size_t fitting = 0;
    while (fitting < lines.size() && lines[fitting].bottom <= height + FitTolerance) {
        ++fitting;
    }
    maxLines = std::min(maxLines, std::max<std::size_t>(fitting, 1));

    if (truncates(style.lineBreakMode) && std::isfinite(width) && maxLines < lines.size() + 1) {
        pango_layout_set_ellipsize(result.layout.get(), ellipsizeMode(style.lineBreakMode));
        pango_layout_set_height(result.layout.get(), -int(maxLines));
        lines = lineBoxes(result.layout.get());
    }
    if (lines.size() > maxLines) {
        lines.resize(maxLines);
    }
    double widest = 0;
    for (const LineBox& line : lines) {
        widest = std::max(widest, line.width);
    }
    double tallest = lines.empty() ? 0 : std::min(lines.back().bottom, height);
    result.size = text.empty() ? Size{} : Size{widest, tallest};
    result.lines = std::move(lines);
    return result;
}

// An ellipsized line keeps the elided range of the text in one run showing the ellipsis; Pango
// shapes that run with font fallback switched off, an attribute our own layouts never set.
bool isEllipsis(PangoGlyphItem* run) {
    for (GSList* item = run->item->analysis.extra_attrs; item; item = item->next) {
        if (static_cast<PangoAttribute*>(item->data)->klass->type == PANGO_ATTR_FALLBACK) {
            return true;
        }
    }
    return false;
}

} // namespace

TextLayout::TextLayout(std::string text, TextStyle style) : m_text(std::move(text)), m_style(std::move(style)) {}

TextLayout::TextLayout(AttributedString text, TextStyle style) : m_text(std::move(text)), m_style(std::move(style)) {}

Size TextLayout::measureLine(std::string_view text, const Font& font) {
    TextStyle style;
    style.font = font;
    style.numberOfLines = 0;
    style.lineBreakMode = LineBreakMode::Clip;
    return TextLayout(std::string(text), style).sizeThatFits({0, 0});
}

Size TextLayout::measure(std::string_view text, const Font& font, Size box, LineBreakMode mode, int numberOfLines) {
    TextStyle style;
    style.font = font;
    style.lineBreakMode = mode;
    style.numberOfLines = numberOfLines;
    return TextLayout(std::string(text), style).sizeThatFits(box);
}

double TextLayout::fittingScale(double width) const {
    double minimum = m_style.minimumScaleFactor;
    if (minimum <= 0 || minimum >= 1 || m_style.numberOfLines != 1 || width <= 0 || m_text.empty()) {
        return 1;
    }
    auto naturalWidth = [&](double scale) {
        return arrange(m_text, m_style, {0, 0}, scale, 1).size.width;
    };
    double full = naturalWidth(1);
    if (full <= width) {
        return 1;
    }
    // Widths grow almost linearly with the size; step down from the estimate until it fits.
    double scale = std::max(minimum, width / full);
    for (int step = 0; step < 20 && scale > minimum && naturalWidth(scale) > width; ++step) {
        scale = std::max(minimum, scale * 0.99);
    }
    return scale;
}

Size TextLayout::sizeThatFits(Size box) const {
    return arrange(m_text, m_style, box, fittingScale(box.width), 1).size;
}

std::vector<std::string> TextLayout::visibleLines(Size box) const {
    Arranged arranged = arrange(m_text, m_style, box, fittingScale(box.width), 1);
    std::vector<std::string> texts;
    for (const LineBox& line : arranged.lines) {
        std::string shown;
        for (GSList* item = line.line->runs; item; item = item->next) {
            auto* run = static_cast<PangoGlyphItem*>(item->data);
            std::string_view runText(m_text.text().data() + run->item->offset, std::size_t(run->item->length));
            shown += isEllipsis(run) ? std::string_view("…") : runText;
        }
        while (!shown.empty() && (shown.back() == '\n' || shown.back() == ' ')) {
            shown.pop_back();
        }
        texts.push_back(std::move(shown));
    }
    return texts;
}

void TextLayout::draw(Canvas& canvas, Rect rect, bool centredVertically) const {
    if (m_text.empty()) {
        return;
    }
    Arranged arranged = arrange(m_text, m_style, rect.size, fittingScale(rect.width()), canvas.alpha());
    cairo_t* cr = canvas.context();
    double top = centredVertically ? rect.y() + (rect.height() - arranged.size.height) / 2 : rect.y();
    double width = rect.width() > 0 ? rect.width() : arranged.size.width;
    cairo_save(cr);
    Color base = m_style.color;
    cairo_set_source_rgba(cr, base.red, base.green, base.blue, base.alpha * canvas.alpha());
    for (const LineBox& line : arranged.lines) {
        double x = rect.x();
        if (rect.width() <= 0) {
            if (m_style.alignment == TextAlignment::Center) {
                x += (width - line.width) / 2;
            } else if (m_style.alignment == TextAlignment::Right) {
                x += width - line.width;
            }
        } else {
            x += line.x;
        }
        cairo_move_to(cr, x, top + line.baseline);
        pango_cairo_show_layout_line(cr, line.line);
    }
    cairo_restore(cr);
}

} // namespace kit::ui
