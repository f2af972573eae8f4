#pragma once
// Measures and draws text with Pango the way labels need it: one line, or within a width × height
// box wrapped by word or by character over a number of lines, truncated at the head, middle or
// tail, aligned, optionally shrunk to fit the width. Labels and the app's text-size helper use
// this one measurement so a label is as tall as the cell computed for it. A layout keeps its last
// arrangements, so drawing it again in the same box lays nothing out; copies share them.

#include "AttributedString.h"
#include "Color.h"
#include "Font.h"
#include "Geometry.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kit::ui {

class Canvas;

enum class TextAlignment { Left, Center, Right };

enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

struct TextStyle {
    Font font;
    Color color = Color::black();
    TextAlignment alignment = TextAlignment::Left;
    LineBreakMode lineBreakMode = LineBreakMode::TruncateTail;
    // 0 = as many as fit.
    int numberOfLines = 1;
    // Shrink-to-fit, for a one-line text: its fonts shrink together until the text fits the width,
    // and only at the floor is it cut. The floor is minimumScaleFactor × the sizes when that is above
    // 0, else minimumFontSize when that is above 0, else ShrinkFloor; a floor in points holds for the
    // text's smallest font. Texts over more lines keep their size, as on the phone.
    bool adjustsFontSizeToFitWidth = false;
    double minimumScaleFactor = 0;
    double minimumFontSize = 0;
};

// The size a text that shrinks to fit goes down to when its maker names no floor of its own, as the
// phone keeps a floor of its own: about half the 11 to 13 points of the texts that shrink (the goods
// cells' own floor), so a text set to shrink is shrunk rather than cut and still reads.
inline constexpr double ShrinkFloor = 6;

class TextLayout {
public:
    TextLayout(std::string text, TextStyle style);
    TextLayout(AttributedString text, TextStyle style);

    // Size of the text on one line (no wrapping), in points. Remembered per text and font (as is
    // measure()'s answer per text, font, box and wrapping), so a text measured again costs a lookup.
    static Size measureLine(std::string_view text, const Font& font);
    // Size of the text wrapped (by word or character) within `box`: the width is the widest line,
    // the height whole lines that fit in box.height (at least one), never above box.height.
    // A box width of 0 or less measures one line; a box height of 0 or less sets no height limit.
    // `numberOfLines` 0 = unlimited. Sizes are fractional; callers round as they need.
    static Size measure(std::string_view text, const Font& font, Size box, LineBreakMode mode = LineBreakMode::WordWrap,
                        int numberOfLines = 0);

    // The size the styled text takes within `box` (width ≤ 0 = unlimited), as a label's
    // sizeThatFits.
    Size sizeThatFits(Size box) const;
    // The lines shown when laid out in a `box`-sized rect, with ellipsis where truncated.
    std::vector<std::string> visibleLines(Size box) const;
    // The font scale used in a box of this width (1 unless shrink-to-fit shrinks it).
    double fittingScale(double width) const;

    // Draws the lines that fit into `rect`: vertically centred as labels draw, or from the top as
    // strings drawn in a rect are. Nothing is clipped. The canvas is told the text and the box
    // around the glyphs of the lines drawn, shrunk, truncated and aligned as drawn, which may reach
    // outside `rect` (a line taller than the rect, a text wider than a box of no width).
    void draw(Canvas& canvas, Rect rect, bool centredVertically = true) const;

    // Where editing marks go, in the coordinates draw(canvas, rect, centredVertically) draws in.
    // Indices count UTF-16 units of the text. The caret before `index`, as tall as its line:
    Rect caretRect(std::size_t index, Rect rect, bool centredVertically = true) const;
    // What [start, end) covers, a rect per line (selection highlights, the marked text's underline).
    std::vector<Rect> rangeRects(std::size_t start, std::size_t end, Rect rect, bool centredVertically = true) const;
    // The caret position nearest to `point`.
    std::size_t indexAt(Point point, Rect rect, bool centredVertically = true) const;
    // Start and end of the shown line holding `index`.
    std::pair<std::size_t, std::size_t> lineRange(std::size_t index, Rect rect) const;
    // The position on the line above (direction < 0) or below nearest the caret's x; from the first
    // line up goes to the start of the text, from the last line down to its end.
    std::size_t indexOnAdjacentLine(std::size_t index, int direction, Rect rect) const;

    const AttributedString& text() const { return m_text; }
    const TextStyle& style() const { return m_style; }

    struct Arrangement;
    struct Arrangements;

private:
    // The text laid out in `box` at `fontScale` with colours at `alpha`, made once and kept.
    const Arrangement& arranged(Size box, double fontScale, double alpha) const;
    bool shrinksToFit() const;
    // The least scale shrink-to-fit may use (1 when the text does not shrink).
    double minimumFittingScale() const;
    double searchFittingScale(double width) const;

    AttributedString m_text;
    TextStyle m_style;
    std::shared_ptr<Arrangements> m_arrangements;
};

} // namespace kit::ui
