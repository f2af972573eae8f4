/*
 * Checks which installed family and style a font name leads to, what an unknown name gives, and
 * how tall lines are. The line height follows the point size alone, so boxes measured for the
 * phone hold their text whichever face draws it.
 */
#include "kit/ui/Font.h"

#include <gtest/gtest.h>

namespace font_test {

using namespace kit::ui;

TEST(FontTest, NamedFontsMapToInstalledFacesWithTheirStyle) {
    struct Case {
        const char* name;
        const char* family;
        bool bold;
        bool italic;
    };
    const Case cases[] = {
        {"STHeitiSC-Light", "Noto Sans CJK SC", false, false},
        {"STHeitiSC-Medium", "Noto Sans CJK SC", false, false},
        {"Arial", "Liberation Sans", false, false},
        {"ArialMT", "Liberation Sans", false, false},
        {"Arial-BoldMT", "Liberation Sans", true, false},
        {"Arial-ItalicMT", "Liberation Sans", false, true},
        {"Arial-BoldItalicMT", "Liberation Sans", true, true},
        {"Helvetica", "Liberation Sans", false, false},
        {"HelveticaNeue-Bold", "Liberation Sans", true, false},
        {"Futura-Medium", "Liberation Sans", false, false},
        {"Courier", "Liberation Mono", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Font font = Font::named(c.name, 15);
        // The font keeps the name it was asked for; only resolvedFamily tells which face stands in
        // for it.
        EXPECT_EQ(font.name(), c.name);
        EXPECT_EQ(font.pointSize(), 15);
        EXPECT_EQ(font.resolvedFamily(), c.family);
        EXPECT_EQ(font.isBold(), c.bold);
        EXPECT_EQ(font.isItalic(), c.italic);
    }
}

TEST(FontTest, UnknownNamesFallBackToTheSystemFontOfTheSameSize) {
    Font font = Font::named("NoSuchFace-Bold", 13);
    EXPECT_EQ(font, Font::system(13));
    // The fallback ignores the name altogether, so its "Bold" ending does not make the system font
    // bold.
    EXPECT_FALSE(font.isBold());
    EXPECT_EQ(Font::system(13).resolvedFamily(), "Liberation Sans");
    EXPECT_TRUE(Font::boldSystem(13).isBold());
    EXPECT_EQ(Font().pointSize(), 17);
}

TEST(FontTest, LinesAreThePhonesWhateverFaceDraws) {
    for (const Font& font : {Font::system(10), Font::named("STHeitiSC-Light", 10)}) {
        EXPECT_GT(font.ascender(), 0);
        EXPECT_LT(font.descender(), 0);
        // The descender is negative, so subtracting it adds the part below the baseline.
        EXPECT_NEAR(font.lineHeight(), font.ascender() - font.descender(), 1e-9);
        EXPECT_NEAR(font.withSize(20).lineHeight(), 2 * font.lineHeight(), 0.05);
    }
    // The phone's 1.2 em, not the faces' own (Liberation Sans 1.117 em, Noto Sans CJK 1.448 em): a
    // box sized for two lines of 18 pt (50 pt) holds two lines.
    EXPECT_NEAR(Font::system(20).lineHeight(), 24, 1e-9);
    EXPECT_NEAR(Font::named("STHeitiSC-Light", 20).lineHeight(), 24, 1e-9);
    // Two lines of 18 take 2 * 21.6 = 43.2 points, and two of 14 take 33.6.
    EXPECT_LT(2 * Font::system(18).lineHeight(), 50);
    EXPECT_LT(2 * Font::system(14).lineHeight(), 40);
}

} // namespace font_test
