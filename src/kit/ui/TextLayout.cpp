#include "TextLayout.h"

#include "Canvas.h"
#include "PangoSupport.h"

#include "kit/base/Text.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace kit::ui {

// The laid-out text that TextLayout keeps between calls (named, as the class holds it).
namespace text_layout_parts {

struct LayoutDeleter {
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using LayoutHandle = std::unique_ptr<PangoLayout, LayoutDeleter>;

struct LineBox {
    PangoLayoutLine* line = nullptr;
    double top = 0;
    double bottom = 0;
    double baseline = 0;
    double x = 0;
    double width = 0;
};

// The laid-out text for a box: the layout (ellipsized where the mode truncates) and its visible
// lines.
struct Arranged {
    LayoutHandle layout;
    std::vector<LineBox> lines;
    Size size;
};

} // namespace text_layout_parts

namespace {

using text_layout_parts::Arranged;
using text_layout_parts::LayoutHandle;
using text_layout_parts::LineBox;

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
    detail::PangoDescription base = detail::pangoDescription(style.font.withSize(style.font.pointSize() * fontScale));
    pango_layout_set_font_description(layout.get(), base.get());

    PangoAttrList* list = pango_attr_list_new();
    for (const AttributedString::Run& run : text.runs()) {
        const TextAttributes& attributes = run.attributes;
        if (attributes.font) {
            detail::PangoDescription d =
                detail::pangoDescription(attributes.font->withSize(attributes.font->pointSize() * fontScale));
            PangoAttribute* f = pango_attr_font_desc_new(d.get());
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

// The fonts a range of the text draws with, at `fontScale`: the line's largest sets its height.
struct LineFonts {
    const TextStyle& style;
    double fontScale = 1;
    std::vector<AttributedString::Run> runs;

    // The largest font over [start, end); an empty range takes the font at `start`.
    Font largest(std::size_t start, std::size_t end) const {
        Font found = style.font;
        double size = 0;
        for (const AttributedString::Run& run : runs) {
            bool overlaps = start < end ? run.byteStart < end && run.byteEnd > start
                                        : run.byteStart <= start && start <= run.byteEnd;
            const Font& font = run.attributes.font ? *run.attributes.font : style.font;
            if (overlaps && font.pointSize() > size) {
                found = font;
                size = font.pointSize();
            }
        }
        return found.withSize(found.pointSize() * fontScale);
    }
};

// Lines stacked by the phone's line metrics (Font::lineHeight()), not the faces': Pango only
// breaks the text into lines.
std::vector<LineBox> lineBoxes(PangoLayout* layout, const LineFonts& fonts) {
    std::vector<LineBox> lines;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    double top = 0;
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        auto start = std::size_t(line->start_index);
        Font font = fonts.largest(start, start + std::size_t(line->length));
        double baseline = top + font.ascender();
        double bottom = top + font.lineHeight();
        lines.push_back(
            {line, top, bottom, baseline, double(logical.x) / PANGO_SCALE, double(logical.width) / PANGO_SCALE});
        top = bottom;
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return lines;
}

Arranged arrange(const AttributedString& text, const TextStyle& style, Size box, double fontScale, double alpha) {
    double width = box.width > 0 ? box.width : Unlimited;
    double height = box.height > 0 ? box.height : Unlimited;
    Arranged result;
    result.layout = makeLayout(text, style, fontScale, width, alpha);
    LineFonts fonts{style, fontScale, text.runs()};
    std::vector<LineBox> lines = lineBoxes(result.layout.get(), fonts);

    std::size_t maxLines = style.numberOfLines > 0 ? std::size_t(style.numberOfLines) : lines.size();
    std::size_t fitting = 0;
    while (fitting < lines.size() && lines[fitting].bottom <= height + FitTolerance) {
        ++fitting;
    }
    maxLines = std::min(maxLines, std::max<std::size_t>(fitting, 1));

    if (truncates(style.lineBreakMode) && std::isfinite(width) && maxLines < lines.size() + 1) {
        pango_layout_set_ellipsize(result.layout.get(), ellipsizeMode(style.lineBreakMode));
        pango_layout_set_height(result.layout.get(), -int(maxLines));
        lines = lineBoxes(result.layout.get(), fonts);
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

// Sizes of texts measured before, per text, font and box. Fonts resolve the same way for the whole
// run, so an answer stays true. An answer is kept under two independent 64-bit hashes of what was
// asked (a few dozen bytes whatever the text), so the memo holds every title of a long list. Past
// its bound a new answer takes the place of one picked at random: a list longer than the bound,
// laid out in order again and again, still finds most of its titles, where dropping the least
// recently used answer would drop each title just before it is asked for again.
class MeasureMemo {
public:
    template <class Measure>
    Size lookup(std::string_view text, const Font& font, Size box, int mode, int lines, Measure&& measure) {
        Key key = keyOf(text, font, box, mode, lines);
        {
            std::lock_guard lock(m_mutex);
            if (auto found = m_index.find(key); found != m_index.end()) {
                return m_slots[found->second].size;
            }
        }
        Size size = measure();
        std::lock_guard lock(m_mutex);
        auto [entry, added] = m_index.try_emplace(key, m_slots.size());
        if (!added) {
            return size;
        }
        if (m_slots.size() < Bound) {
            m_slots.push_back({key, size});
            return size;
        }
        std::size_t replaced = nextRandom() % m_slots.size();
        m_index.erase(m_slots[replaced].key);
        entry->second = replaced;
        m_slots[replaced] = {key, size};
        return size;
    }

private:
    struct Key {
        uint64_t first;
        uint64_t second;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept { return key.first; }
    };
    struct Slot {
        Key key;
        Size size;
    };

    template <class T> static void appendBytes(std::string& bytes, const T& value) {
        bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    }

    static Key keyOf(std::string_view text, const Font& font, Size box, int mode, int lines) {
        thread_local std::string bytes;
        bytes.clear();
        bytes.append(font.name()).push_back('\x1f');
        bytes.append(font.families()).push_back('\x1f');
        // Adding 0.0 makes -0 and 0 one box.
        for (double number : {font.pointSize(), box.width + 0.0, box.height + 0.0}) {
            appendBytes(bytes, number);
        }
        for (int flag : {int(font.isBold()), int(font.isItalic()), mode, lines}) {
            appendBytes(bytes, flag);
        }
        bytes.append(text);
        // FNV-1a beside the standard library's hash: two unrelated functions, so two texts sharing
        // both values is beyond any run's reach.
        uint64_t fnv = 14695981039346656037ull;
        for (unsigned char byte : bytes) {
            fnv = (fnv ^ byte) * 1099511628211ull;
        }
        return {std::hash<std::string_view>{}(bytes), fnv};
    }

    uint64_t nextRandom() {
        m_random ^= m_random << 13;
        m_random ^= m_random >> 7;
        m_random ^= m_random << 17;
        return m_random;
    }

    // Well above the longest list the app shows, and a 40,000-goods list still fits; each answer
    // takes under 100 bytes, so about 6 MB at most.
    static constexpr std::size_t Bound = 65536;
    std::mutex m_mutex;
    std::vector<Slot> m_slots;
    std::unordered_map<Key, std::size_t, KeyHash> m_index;
    uint64_t m_random = 0x9e3779b97f4a7c15ull;
};

MeasureMemo& measureMemo() {
    static MeasureMemo memo;
    return memo;
}

} // namespace

struct TextLayout::Arrangement {
    Size box;
    double fontScale = 1;
    double alpha = 1;
    text_layout_parts::Arranged value;
};

// The last few arrangements of one text and style (a label's box at its drawing alpha, the sizes
// asked of it) and the font scales that fit given widths.
struct TextLayout::Arrangements {
    static constexpr std::size_t Kept = 4;
    std::vector<std::unique_ptr<Arrangement>> arrangements;
    std::vector<std::pair<double, double>> scales;
};

TextLayout::TextLayout(std::string text, TextStyle style)
    : m_text(std::move(text)), m_style(std::move(style)), m_arrangements(std::make_shared<Arrangements>()) {}

TextLayout::TextLayout(AttributedString text, TextStyle style)
    : m_text(std::move(text)), m_style(std::move(style)), m_arrangements(std::make_shared<Arrangements>()) {}

const TextLayout::Arrangement& TextLayout::arranged(Size box, double fontScale, double alpha) const {
    auto& kept = m_arrangements->arrangements;
    for (const std::unique_ptr<Arrangement>& arrangement : kept) {
        if (arrangement->box == box && arrangement->fontScale == fontScale && arrangement->alpha == alpha) {
            return *arrangement;
        }
    }
    if (kept.size() >= Arrangements::Kept) {
        kept.erase(kept.begin());
    }
    kept.push_back(std::make_unique<Arrangement>(
        Arrangement{box, fontScale, alpha, arrange(m_text, m_style, box, fontScale, alpha)}));
    return *kept.back();
}

Size TextLayout::measureLine(std::string_view text, const Font& font) {
    return measureMemo().lookup(text, font, {0, 0}, -1, 0, [&] {
        TextStyle style;
        style.font = font;
        style.numberOfLines = 0;
        style.lineBreakMode = LineBreakMode::Clip;
        return arrange(AttributedString(std::string(text)), style, {0, 0}, 1, 1).size;
    });
}

Size TextLayout::measure(std::string_view text, const Font& font, Size box, LineBreakMode mode, int numberOfLines) {
    return measureMemo().lookup(text, font, box, int(mode), numberOfLines, [&] {
        TextStyle style;
        style.font = font;
        style.lineBreakMode = mode;
        style.numberOfLines = numberOfLines;
        return arrange(AttributedString(std::string(text)), style, box, 1, 1).size;
    });
}

bool TextLayout::shrinksToFit() const {
    return m_style.adjustsFontSizeToFitWidth && m_style.numberOfLines == 1 && !m_text.empty();
}

double TextLayout::minimumFittingScale() const {
    if (!shrinksToFit()) {
        return 1;
    }
    if (m_style.minimumScaleFactor > 0) {
        return std::min(1.0, m_style.minimumScaleFactor);
    }
    double floor = m_style.minimumFontSize > 0 ? m_style.minimumFontSize : ShrinkFloor;
    double smallest = Unlimited;
    for (const AttributedString::Run& run : m_text.runs()) {
        smallest =
            std::min(smallest, run.attributes.font ? run.attributes.font->pointSize() : m_style.font.pointSize());
    }
    return smallest > floor ? floor / smallest : 1;
}

double TextLayout::fittingScale(double width) const {
    if (width <= 0 || !shrinksToFit()) {
        return 1;
    }
    for (const auto& [fitted, scale] : m_arrangements->scales) {
        if (fitted == width) {
            return scale;
        }
    }
    double scale = searchFittingScale(width);
    if (m_arrangements->scales.size() >= Arrangements::Kept) {
        m_arrangements->scales.erase(m_arrangements->scales.begin());
    }
    m_arrangements->scales.emplace_back(width, scale);
    return scale;
}

double TextLayout::searchFittingScale(double width) const {
    double minimum = minimumFittingScale();
    if (minimum >= 1) {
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
    return arranged(box, fittingScale(box.width), 1).value.size;
}

std::vector<std::string> TextLayout::visibleLines(Size box) const {
    std::vector<std::string> texts;
    for (const LineBox& line : arranged(box, fittingScale(box.width), 1).value.lines) {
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

namespace {

// The arranged lines where draw() puts them: each line's left edge and the top of the first.
struct Placed {
    const Arranged& arranged;
    Rect rect;
    TextAlignment alignment = TextAlignment::Left;
    double top = 0;

    double left(const LineBox& line) const {
        if (rect.width() > 0) {
            return rect.x() + line.x;
        }
        double width = arranged.size.width;
        if (alignment == TextAlignment::Center) {
            return rect.x() + (width - line.width) / 2;
        }
        if (alignment == TextAlignment::Right) {
            return rect.x() + width - line.width;
        }
        return rect.x();
    }
    // The line showing the byte offset: the last one starting at or before it.
    std::size_t lineOf(std::size_t byte) const {
        std::size_t found = 0;
        for (std::size_t i = 0; i < arranged.lines.size(); ++i) {
            if (std::size_t(arranged.lines[i].line->start_index) <= byte) {
                found = i;
            }
        }
        return found;
    }
    double xOf(const LineBox& line, std::size_t byte) const {
        int x = 0;
        pango_layout_line_index_to_x(line.line, int(byte), FALSE, &x);
        return left(line) + double(x) / PANGO_SCALE;
    }
    // The box around the glyphs of every line, each drawn with its baseline's left end at
    // (left, top + baseline); lines of spaces alone add nothing.
    Rect ink() const {
        Rect box;
        for (const LineBox& line : arranged.lines) {
            PangoRectangle glyphs;
            pango_layout_line_get_extents(line.line, &glyphs, nullptr);
            Rect lineInk{left(line) + double(glyphs.x) / PANGO_SCALE,
                         top + line.baseline + double(glyphs.y) / PANGO_SCALE, double(glyphs.width) / PANGO_SCALE,
                         double(glyphs.height) / PANGO_SCALE};
            box = box.unionWith(lineInk);
        }
        return box;
    }
};

Placed place(const Arranged& arranged, const AttributedString& text, const TextStyle& style, Rect rect,
             bool centredVertically) {
    Placed placed{arranged, rect, style.alignment, rect.y()};
    // An empty text still has the height of a line, where the caret of an empty field shows.
    double height = placed.arranged.size.height;
    if (text.empty() && !placed.arranged.lines.empty()) {
        height = placed.arranged.lines.front().bottom;
    }
    if (centredVertically) {
        placed.top += (rect.height() - height) / 2;
    }
    return placed;
}

std::size_t byteOffset(std::string_view text, std::size_t index) {
    if (auto offset = utf8OffsetOfUtf16Index(text, index)) {
        return *offset;
    }
    return utf16SubstringTo(text, index).size();
}

} // namespace

void TextLayout::draw(Canvas& canvas, Rect rect, bool centredVertically) const {
    if (m_text.empty()) {
        return;
    }
    Placed placed = place(arranged(rect.size, fittingScale(rect.width()), canvas.alpha()).value, m_text, m_style, rect,
                          centredVertically);
    cairo_t* cr = canvas.context();
    cairo_save(cr);
    Color base = m_style.color;
    cairo_set_source_rgba(cr, base.red, base.green, base.blue, base.alpha * canvas.alpha());
    for (const LineBox& line : placed.arranged.lines) {
        cairo_move_to(cr, placed.left(line), placed.top + line.baseline);
        pango_cairo_show_layout_line(cr, line.line);
    }
    cairo_restore(cr);
    if (canvas.observesTexts()) {
        canvas.noteTextDrawn(m_text.text(), placed.ink());
    }
}

Rect TextLayout::caretRect(std::size_t index, Rect rect, bool centredVertically) const {
    Placed placed =
        place(arranged(rect.size, fittingScale(rect.width()), 1).value, m_text, m_style, rect, centredVertically);
    if (placed.arranged.lines.empty()) {
        return {rect.x(), rect.y(), 0, rect.height()};
    }
    std::size_t byte = byteOffset(m_text.text(), index);
    const LineBox& line = placed.arranged.lines[placed.lineOf(byte)];
    return {placed.xOf(line, byte), placed.top + line.top, 0, line.bottom - line.top};
}

std::vector<Rect> TextLayout::rangeRects(std::size_t start, std::size_t end, Rect rect, bool centredVertically) const {
    std::vector<Rect> rects;
    if (end <= start) {
        return rects;
    }
    Placed placed =
        place(arranged(rect.size, fittingScale(rect.width()), 1).value, m_text, m_style, rect, centredVertically);
    std::size_t from = byteOffset(m_text.text(), start);
    std::size_t to = byteOffset(m_text.text(), end);
    for (const LineBox& line : placed.arranged.lines) {
        auto lineStart = std::size_t(line.line->start_index);
        auto lineEnd = lineStart + std::size_t(line.line->length);
        std::size_t a = std::max(from, lineStart);
        std::size_t b = std::min(to, lineEnd);
        if (a >= b) {
            continue;
        }
        double x0 = placed.xOf(line, a);
        double x1 = placed.xOf(line, b);
        rects.push_back({std::min(x0, x1), placed.top + line.top, std::abs(x1 - x0), line.bottom - line.top});
    }
    return rects;
}

std::size_t TextLayout::indexAt(Point point, Rect rect, bool centredVertically) const {
    Placed placed =
        place(arranged(rect.size, fittingScale(rect.width()), 1).value, m_text, m_style, rect, centredVertically);
    const auto& lines = placed.arranged.lines;
    if (lines.empty() || m_text.empty()) {
        return 0;
    }
    std::size_t row = 0;
    while (row + 1 < lines.size() && point.y >= placed.top + lines[row].bottom) {
        ++row;
    }
    int byte = 0;
    int trailing = 0;
    pango_layout_line_x_to_index(lines[row].line, int(std::lround((point.x - placed.left(lines[row])) * PANGO_SCALE)),
                                 &byte, &trailing);
    const std::string& text = m_text.text();
    const char* at = g_utf8_offset_to_pointer(text.data() + byte, trailing);
    return utf16Length(std::string_view(text.data(), std::size_t(at - text.data())));
}

std::pair<std::size_t, std::size_t> TextLayout::lineRange(std::size_t index, Rect rect) const {
    Placed placed = place(arranged(rect.size, fittingScale(rect.width()), 1).value, m_text, m_style, rect, false);
    if (placed.arranged.lines.empty()) {
        return {0, 0};
    }
    const std::string& text = m_text.text();
    std::size_t row = placed.lineOf(byteOffset(text, index));
    PangoLayoutLine* line = placed.arranged.lines[row].line;
    auto start = std::size_t(line->start_index);
    auto end = std::min(text.size(), start + std::size_t(line->length));
    // A line wrapped at a space ends before it: after it is the start of the next line.
    if (row + 1 < placed.arranged.lines.size() && end > start) {
        const char* last = g_utf8_prev_char(text.data() + end);
        if (g_unichar_isspace(g_utf8_get_char(last))) {
            end = std::size_t(last - text.data());
        }
    }
    return {utf16Length(std::string_view(text).substr(0, start)), utf16Length(std::string_view(text).substr(0, end))};
}

std::size_t TextLayout::indexOnAdjacentLine(std::size_t index, int direction, Rect rect) const {
    Placed placed = place(arranged(rect.size, fittingScale(rect.width()), 1).value, m_text, m_style, rect, false);
    const auto& lines = placed.arranged.lines;
    const std::string& text = m_text.text();
    std::size_t byte = byteOffset(text, index);
    std::size_t row = placed.lineOf(byte);
    if (lines.empty() || (direction < 0 && row == 0)) {
        return 0;
    }
    if (direction > 0 && row + 1 >= lines.size()) {
        return m_text.length();
    }
    double x = placed.xOf(lines[row], byte);
    const LineBox& target = lines[direction < 0 ? row - 1 : row + 1];
    Point point{x, placed.top + (target.top + target.bottom) / 2};
    return indexAt(point, rect, false);
}

} // namespace kit::ui
