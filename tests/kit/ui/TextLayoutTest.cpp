/*
 * Checks how text is measured, wrapped, cut, shrunk and styled, without a window or a running app.
 * A string or an attributed string is combined with a style into a layout, which then answers for
 * a given box what lines it shows, what size it needs and how far it scales down. A zero width or
 * height in the box sets no limit on that side. Most expectations rest on two measures: an
 * ideograph is one em wide and a line is 1.2 em tall.
 */
#include "kit/ui/TextLayout.h"
#include "kit/ui/AttributedString.h"

#include <gtest/gtest.h>

namespace text_layout_test {

using namespace kit::ui;

namespace {

// Ten ideographs of one em make the widths easy to work out: 160 points at 16 pt, 200 at 20 pt.
const std::string Ten = "一二三四五六七八九十";

// Passing 0 for lines sets no limit on their number.
TextStyle styleOf(Font font, LineBreakMode mode, int lines) {
    TextStyle style;
    style.font = font;
    style.lineBreakMode = mode;
    style.numberOfLines = lines;
    return style;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.ends_with(end);
}

} // namespace

TEST(TextLayoutTest, ChineseIsMeasuredWithTheChineseFaceAndLatinWithTheLatinFace) {
    Font font = Font::system(16);
    Size chinese = TextLayout::measureLine("中文字符", font);
    // CJK ideographs are one em wide; every line is the phone's 1.2 em tall, whichever face draws.
    EXPECT_NEAR(chinese.width, 4 * 16, 0.1);
    EXPECT_NEAR(chinese.height, 1.2 * 16, 1e-9);
    // Arial's advance widths (Liberation Sans shares them): a, b, d 0.556 em, c 0.5 em.
    Size latin = TextLayout::measureLine("abcd", font);
    // Three letters of 0.556 em and one of 0.5 make 2.168 em, about 34.7 points at 16 pt.
    EXPECT_NEAR(latin.width, 16 * (3 * 0.556 + 0.5), 0.1);
    EXPECT_NEAR(latin.height, font.lineHeight(), 1e-9);
    // Mixing both faces in one line must not make it taller than a line of either.
    EXPECT_NEAR(TextLayout::measureLine("a中b", font).height, font.lineHeight(), 1e-9);
    // Empty text has no size at all, not even the height of a line.
    EXPECT_EQ(TextLayout::measureLine("", font), Size{});
}

TEST(TextLayoutTest, BoxesSizedForLinesOfThePhonesFontShowThoseLines) {
    struct Case {
        std::string text;
        double pointSize;
        Size box;
        std::size_t lines;
    };
    // A wizard title at 18 pt in 50 pt, the code card's note at 14 pt in 40 pt, a tip of 14 pt in 36 pt.
    for (const Case& c : {Case{"你是高清大图狂热党还是省流量的极简派呢？", 18, {260, 50}, 2},
                          Case{"长按二维码识别，或者复制邀请码发给好友注册", 14, {200, 40}, 2},
                          Case{"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十", 14, {200, 36}, 2}}) {
        SCOPED_TRACE(c.text);
        TextLayout layout(c.text, styleOf(Font::system(c.pointSize), LineBreakMode::WordWrap, 0));
        // The third text needs three lines, since 200 points hold 14 of its 30 characters, but 36
        // points of height have room for two of 16.8 and not for a third. The other two texts wrap
        // to two lines by width alone.
        EXPECT_EQ(layout.visibleLines(c.box).size(), c.lines);
        EXPECT_NEAR(layout.sizeThatFits(c.box).height, c.lines * 1.2 * c.pointSize, 1e-9);
    }
    // A line mixing sizes is as tall as its largest font's line.
    AttributedString price("¥12.80");
    // Starts after the currency sign and covers the five units of "12.80", so only the sign keeps
    // the style's 12 pt. The line is then 1.2 * 20 = 24 tall.
    price.setFont(Font::boldSystem(20), 1, 5);
    TextLayout mixed(price, styleOf(Font::system(12), LineBreakMode::Clip, 1));
    EXPECT_NEAR(mixed.sizeThatFits({0, 0}).height, 24, 1e-9);
}

TEST(TextLayoutTest, WrapsByWordOrByCharacterWithinTheWidth) {
    Font font = Font::system(16);
    // Wide enough for everything but the last letter; the half point keeps rounding from pushing
    // out the "l" as well.
    double fits = TextLayout::measureLine("hello worl", font).width + 0.5;
    // Breaking by word moves all of "world" down, and the space at the break belongs to neither
    // line. Breaking by character fills the first line up to the last letter that fits.
    auto words = TextLayout("hello world", styleOf(font, LineBreakMode::WordWrap, 0)).visibleLines({fits, 0});
    EXPECT_EQ(words, (std::vector<std::string>{"hello", "world"}));
    auto characters = TextLayout("hello world", styleOf(font, LineBreakMode::CharWrap, 0)).visibleLines({fits, 0});
    EXPECT_EQ(characters, (std::vector<std::string>{"hello worl", "d"}));

    // Five characters take 80 points; the extra point again guards against rounding.
    auto chinese = TextLayout(Ten, styleOf(font, LineBreakMode::CharWrap, 0)).visibleLines({5 * 16 + 1, 0});
    EXPECT_EQ(chinese, (std::vector<std::string>{"一二三四五", "六七八九十"}));
}

TEST(TextLayoutTest, MeasuredHeightCountsWholeLinesWithinTheHeightAndTheLineCount) {
    Font font = Font::system(16);
    double line = TextLayout::measureLine(Ten, font).height;
    struct Case {
        double boxHeight;
        int lines;
        // Fractional because a box lower than one line gives back its own height, as the case of
        // half a line shows.
        double expectedLines;
    };
    // A height of 2.5 lines counts as 2, as a line that fits only in part is dropped. In the last
    // two cases the height is free and the line count does the cutting.
    for (Case c : {Case{0, 0, 3}, Case{1000, 0, 3}, Case{2.5 * line, 0, 2}, Case{0.5 * line, 0, 0.5}, Case{0, 1, 1},
                   Case{0, 2, 2}}) {
        SCOPED_TRACE(c.boxHeight);
        // Four characters a line: three lines for ten characters.
        Size size = TextLayout::measure(Ten, font, {4 * 16 + 1, c.boxHeight}, LineBreakMode::CharWrap, c.lines);
        EXPECT_NEAR(size.width, 4 * 16, 0.1);
        EXPECT_NEAR(size.height, c.expectedLines * line, 0.01);
    }
}

TEST(TextLayoutTest, TruncatesAtTheTailMiddleOrHead) {
    Font font = Font::system(16);
    // Room for six of the ten characters, so each mode has to drop some and fit the ellipsis in as
    // well. The checks name only characters that surely stay and leave the exact number open.
    Size box{6 * 16, 0};
    auto tail = TextLayout(Ten, styleOf(font, LineBreakMode::TruncateTail, 1)).visibleLines(box);
    ASSERT_EQ(tail.size(), 1u);
    EXPECT_TRUE(tail[0].starts_with("一二三")) << tail[0];
    EXPECT_TRUE(endsWith(tail[0], "…")) << tail[0];

    // Both ends of the text survive and the ellipsis stands between them.
    auto middle = TextLayout(Ten, styleOf(font, LineBreakMode::TruncateMiddle, 1)).visibleLines(box);
    ASSERT_EQ(middle.size(), 1u);
    EXPECT_TRUE(middle[0].starts_with("一二")) << middle[0];
    EXPECT_TRUE(endsWith(middle[0], "九十")) << middle[0];
    EXPECT_NE(middle[0].find("…"), std::string::npos);

    auto head = TextLayout(Ten, styleOf(font, LineBreakMode::TruncateHead, 1)).visibleLines(box);
    ASSERT_EQ(head.size(), 1u);
    EXPECT_TRUE(head[0].starts_with("…")) << head[0];
    EXPECT_TRUE(endsWith(head[0], "八九十")) << head[0];

    // Over two lines the last shown line carries the ellipsis.
    auto twoLines = TextLayout(Ten, styleOf(font, LineBreakMode::TruncateTail, 2)).visibleLines({4 * 16 + 1, 0});
    ASSERT_EQ(twoLines.size(), 2u);
    // Only the last line is cut: the first takes its full four characters, and the other six do
    // not fit in the second.
    EXPECT_EQ(twoLines[0], "一二三四");
    EXPECT_TRUE(endsWith(twoLines[1], "…")) << twoLines[1];

    // Text that fits is left alone.
    EXPECT_EQ(TextLayout("一二", styleOf(font, LineBreakMode::TruncateTail, 1)).visibleLines(box),
              std::vector<std::string>{"一二"});
}

TEST(TextLayoutTest, ShrinksToFitTheWidthDownToTheMinimumScale) {
    TextStyle style = styleOf(Font::system(20), LineBreakMode::TruncateTail, 1);
    style.adjustsFontSizeToFitWidth = true;
    style.minimumScaleFactor = 0.5;
    TextLayout layout(Ten, style); // 200 points wide at full size
    double scale = layout.fittingScale(150);
    // 150 of 200 points gives 0.75, which is above the minimum of 0.5 and so may be used.
    EXPECT_NEAR(scale, 0.75, 0.02);
    Size size = layout.sizeThatFits({150, 0});
    EXPECT_LE(size.width, 150);
    // At the reduced size the whole text fits, so the truncating mode has nothing to cut.
    EXPECT_EQ(layout.visibleLines({150, 0}), std::vector<std::string>{Ten});
    // Spare width does not enlarge the text; the scale stops at 1.
    EXPECT_EQ(layout.fittingScale(300), 1);

    style.minimumScaleFactor = 0.9;
    TextLayout limited(Ten, style);
    // The needed 0.75 is below the new minimum, so the scale stops at 0.9. The text is then still
    // 180 points wide in a box of 150 and gets an ellipsis.
    EXPECT_EQ(limited.fittingScale(150), 0.9);
    EXPECT_TRUE(endsWith(limited.visibleLines({150, 0})[0], "…"));

    // Only one-line labels shrink.
    style.numberOfLines = 2;
    EXPECT_EQ(TextLayout(Ten, style).fittingScale(150), 1);
}

TEST(TextLayoutTest, AttributedRangesInUtf16UnitsChangeFontsAndColours) {
    AttributedString text("a😀bc");
    // In units "a" is at 0, the emoji at 1 and 2, "b" at 3 and "c" at 4; the ranges below count
    // this way.
    EXPECT_EQ(text.length(), 5u);
    text.setColor(Color::fromRGB(228, 44, 49), 1, 2);
    text.setFont(Font::boldSystem(30), 3, 1);
    // A length that runs past the end is cut off there, so this strikes out just the "c".
    text.setStrikethrough(true, 4, 99);
    text.setColor(Color::white(), 9, 1); // past the end: nothing

    auto runs = text.runs();
    // A new run starts wherever the attributes change, here at every character.
    ASSERT_EQ(runs.size(), 4u);
    // Runs give byte offsets into the UTF-8 text while the setters take UTF-16 units: the emoji is
    // units 1 to 3 but bytes 1 to 5.
    EXPECT_EQ(text.text().substr(runs[1].byteStart, runs[1].byteEnd - runs[1].byteStart), "😀");
    EXPECT_EQ(runs[1].attributes.color, Color::fromRGB(228, 44, 49));
    EXPECT_EQ(text.text().substr(runs[2].byteStart, runs[2].byteEnd - runs[2].byteStart), "b");
    EXPECT_TRUE(runs[2].attributes.font->isBold());
    EXPECT_EQ(runs[3].attributes.strikethrough, true);
    // An attribute nobody set stays empty instead of taking on a default colour.
    EXPECT_FALSE(runs[0].attributes.color.has_value());

    // The bigger font widens and heightens the measured text.
    TextStyle style = styleOf(Font::system(12), LineBreakMode::WordWrap, 0);
    Size plain = TextLayout(AttributedString("abc"), style).sizeThatFits({0, 0});
    AttributedString big("abc");
    big.setFont(Font::boldSystem(30), 1, 1);
    Size mixed = TextLayout(big, style).sizeThatFits({0, 0});
    // Growing the "b" from 12 to 30 pt adds about 10 points of width even before bold, and the
    // line grows from 14.4 to 36.
    EXPECT_GT(mixed.width, plain.width + 8);
    EXPECT_GT(mixed.height, plain.height * 2);

    AttributedString joined("价格");
    TextAttributes bold;
    bold.font = Font::boldSystem(14);
    // The attributes cover just the appended part: index 2 is its first unit, index 1 the last of
    // the plain text.
    joined.append("¥9.9", bold);
    EXPECT_EQ(joined.text(), "价格¥9.9");
    EXPECT_TRUE(joined.attributesAt(2).font.has_value());
    EXPECT_FALSE(joined.attributesAt(1).font.has_value());
}

} // namespace text_layout_test
