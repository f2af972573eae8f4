// The label factory, the strike-through label, the back button, separator lines and picture helpers.
#include "MMStrikeThroughLabel.h"
#include "UIButton_Utils.h"
#include "UIImageView_SeperateLine.h"
#include "UIImage_Util.h"
#include "UILabel_Utils.h"

#include "TestApp.h"

#include "kit/ui/Canvas.h"
#include "kit/ui/Screen.h"

#include <gtest/gtest.h>

namespace widget_extensions_test {

using namespace kit::ui;

namespace {

// The tests do not name the app, but it is built before each test's body and lives until that test
// ends.
class WidgetExtensionsTest : public ::testing::Test {
protected:
    testing_support::TestApp app;
};

TEST_F(WidgetExtensionsTest, TheLabelFactoryWrapsWordsOverAnyNumberOfLines) {
    auto plain = UILabel_Utils::defLabelWithFrame({1, 2, 100, 20}, std::nullopt);
    EXPECT_EQ(plain->frame(), Rect(1, 2, 100, 20));
    EXPECT_EQ(plain->font(), Label().font()) << "no font keeps the label's default";
    EXPECT_TRUE(plain->backgroundColor().isClear());
    // 0 stands for no limit on the number of lines.
    EXPECT_EQ(plain->numberOfLines(), 0);
    EXPECT_EQ(plain->lineBreakMode(), LineBreakMode::WordWrap);

    // The template argument picks the class of label to make, so the result can be used as a
    // strike-through label without a cast.
    auto price = UILabel_Utils::defLabelWithFrame<MMStrikeThroughLabel>({}, Font::system(12));
    EXPECT_EQ(price->font(), Font::system(12));
}

// The rectangle is computed from text, font and alignment without drawing, and is missing while
// the line is switched off. In a box of 100, a text 40 wide starts at 0, 60 or 30 for left, right
// and centre. The line is 1 high and starts at half of the height of 20.
TEST_F(WidgetExtensionsTest, TheStrikeLineIsAsLongAsTheTextOnOneLineAndFollowsTheAlignment) {
    MMStrikeThroughLabel label({0, 0, 100, 20});
    label.setText("¥128.00");
    label.setFont(Font::system(12));
    double textWidth = TextLayout::measureLine("¥128.00", Font::system(12)).width;
    Rect r{0, 0, 100, 20};
    EXPECT_FALSE(label.strikeLineRect(r)) << "off by default";

    label.setStrikeThroughEnabled(true);
    EXPECT_EQ(label.text(), "¥128.00");
    struct Case {
        TextAlignment alignment;
        double x;
    } cases[] = {{TextAlignment::Left, 0},
                 {TextAlignment::Right, 100 - textWidth},
                 {TextAlignment::Center, (100 - textWidth) / 2}};
    for (const Case& c : cases) {
        label.setTextAlignment(c.alignment);
        auto line = label.strikeLineRect(r);
        ASSERT_TRUE(line);
        EXPECT_DOUBLE_EQ(line->x(), c.x);
        EXPECT_EQ(line->y(), 10);
        EXPECT_DOUBLE_EQ(line->width(), textWidth);
        EXPECT_EQ(line->height(), 1);
    }
}

TEST_F(WidgetExtensionsTest, TheStrikeLineIsDrawnGreyThroughTheMiddle) {
    MMStrikeThroughLabel label({0, 0, 100, 20});
    label.setText("¥128");
    label.setTextAlignment(TextAlignment::Right);
    label.setStrikeThroughEnabled(true);
    // Each call draws on a fresh canvas, so the second picture holds nothing of the first. The
    // canvas has two pixels to a point, hence the doubled coordinates: point (99, 10) is pixel
    // (198, 20).
    auto drawn = [&label] {
        Canvas canvas({100, 20}, 2);
        label.draw(canvas, label.bounds());
        return canvas.makeImage();
    };
    auto struck = drawn();
    // The text is right-aligned, so the line reaches the label's right edge and covers this point,
    // one short of it.
    Color middle = struck->pixel(2 * 99, 2 * 10);
    EXPECT_NEAR(middle.red * 255, 152, 2);
    EXPECT_EQ(struck->pixel(2 * 2, 2 * 10).alpha, 0) << "left of the right-aligned text there is no line";

    label.setStrikeThroughEnabled(false);
    // The same pixel is clear without the line, which proves that the grey found before came from
    // the line and not from a character.
    EXPECT_EQ(drawn()->pixel(2 * 99, 2 * 10).alpha, 0);
}

// Guards the empty case: switching the line on must work before any text is set.
TEST_F(WidgetExtensionsTest, StrikingALabelWithoutTextLeavesItWithoutText) {
    MMStrikeThroughLabel label;
    label.setStrikeThroughEnabled(true);
    EXPECT_EQ(label.text(), "");
}

TEST_F(WidgetExtensionsTest, TheBackButtonShowsItsPressedArrowWhileTouched) {
    auto back = UIButton_Utils::navLeftBackButton();
    EXPECT_EQ(back->frame(), Rect(0, 0, 30, 30));
    EXPECT_EQ(back->imageEdgeInsets(), (EdgeInsets{0, 1, 0, 16}));
    ASSERT_TRUE(back->currentImage()) << "goBack.png is in the bundle";
    // The normal picture is kept aside first, because currentImage follows the button's state.
    auto normal = back->currentImage();
    back->setHighlighted(true);
    EXPECT_NE(back->currentImage(), normal);
    // Needed besides the comparison above: a missing pressed picture would also differ from the
    // normal one.
    EXPECT_TRUE(back->currentImage());

    EXPECT_EQ(UIButton_Utils::navLeftBackBtnWithFrame({5, 6, 40, 40})->frame(), Rect(5, 6, 40, 40));
}

TEST_F(WidgetExtensionsTest, SeparatorLinesSpanTheScreenOrRunToItsRightEdge) {
    // The screen size must be set before the lines are made, since their widths come from it. This
    // screen is 375 points wide.
    Screen::current().setSize(Screen::Phone47);
    auto full = UIImageView_SeperateLine::perMaxSeperateLineWithPosition(44);
    EXPECT_EQ(full->frame(), Rect(0, 44, 375, 0.5));
    EXPECT_EQ(full->backgroundColor(), Color::fromRGB(216, 216, 216));
    // The width is what remains to the right edge: 375 - 15 = 360. This line is 1 high, against
    // 0.5 for the full one.
    EXPECT_EQ(UIImageView_SeperateLine::perBriefSeperateLineWithPosition({15, 60})->frame(), Rect(15, 60, 360, 1));
    EXPECT_EQ(UIImageView_SeperateLine::briefSeperateLineWithFrame({1, 2, 3, 4})->frame(), Rect(1, 2, 3, 4));
}

// A picture twice as wide as high becomes a square, so the target size wins over the shape. The
// source has a scale of 2, yet a crop 20 by 10 gives 20 by 10 pixels; read as points it would give
// 40 by 20.
TEST_F(WidgetExtensionsTest, PicturesScaleWithoutKeepingTheirShapeAndCropInPixels) {
    auto picture = Image::filled(40, 20, Color::white(), 2);
    auto scaled = UIImage_Util::scaledToSize(*picture, {30, 30});
    EXPECT_EQ(scaled->pixelWidth(), 30);
    EXPECT_EQ(scaled->pixelHeight(), 30);
    auto part = UIImage_Util::imageFromRect(*picture, {10, 0, 20, 10});
    EXPECT_EQ(part->pixelWidth(), 20);
    EXPECT_EQ(part->pixelHeight(), 10);
}

} // namespace

} // namespace widget_extensions_test
