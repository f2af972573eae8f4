/*
 * Draws on small canvases and reads single pixels of the finished images to check dashes, rings,
 * arcs, clips, alpha, text and pattern fills. Each test sets the canvas state, draws, then calls
 * makeImage; drawing may go on afterwards, and a later makeImage shows it. Canvases made without a
 * scale have two pixels to a point, which alphaAt and the halved pixel indices depend on.
 */
#include "kit/ui/Canvas.h"
#include "kit/ui/TextLayout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace canvas_test {

using namespace kit::ui;

namespace {

// The alpha of the pixel under a point of a scale-2 canvas.
double alphaAt(const Image& image, double x, double y) {
    // Floor picks the pixel that holds the point: 19.8 gives pixel 39, the last one of a 20-point
    // canvas.
    return image.pixel(int(std::floor(x * 2)), int(std::floor(y * 2))).alpha;
}

} // namespace

TEST(CanvasTest, DashedLinesLeaveGapsOfTheirPattern) {
    Canvas canvas({40, 10});
    canvas.setStrokeColor(Color::black());
    canvas.setLineWidth(2);
    // Three points on and two off repeat every 5: paint covers 0–3, 5–8 and 10–13, so 7.5 is
    // painted while 8.5 and 13.5 fall in gaps.
    canvas.setLineDash({3, 2});
    canvas.strokeLine({0, 5}, {40, 5});
    ImagePtr image = canvas.makeImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 80);
    for (double x : {0.5, 2.5, 5.5, 7.5, 10.5}) {
        EXPECT_EQ(alphaAt(*image, x, 5), 1) << x;
    }
    for (double x : {3.5, 4.5, 8.5, 13.5}) {
        EXPECT_EQ(alphaAt(*image, x, 5), 0) << x;
    }
    EXPECT_EQ(alphaAt(*image, 0.5, 2), 0); // above the 2-point line

    // An empty pattern makes lines solid again: 3.5 lay in a gap of the first line. The new line
    // covers y 8 to 10, clear of the first one at 4 to 6.
    canvas.setLineDash({});
    canvas.strokeLine({0, 9}, {40, 9});
    EXPECT_EQ(alphaAt(*canvas.makeImage(), 3.5, 9), 1);
}

TEST(CanvasTest, RingsAndArcsFillOnlyBetweenTheirEdges) {
    Canvas canvas({40, 40});
    canvas.setFillColor(Color::fromRGB(228, 44, 49));
    canvas.fillRing({20, 20}, 10, 6);
    ImagePtr image = canvas.makeImage();
    // The samples lie 0, 8, 8 and 13 points from the centre: in the hole, twice on the band, and
    // outside it.
    EXPECT_EQ(alphaAt(*image, 20, 20), 0);
    EXPECT_EQ(alphaAt(*image, 28, 20), 1);
    EXPECT_EQ(alphaAt(*image, 20, 12), 1);
    EXPECT_EQ(alphaAt(*image, 33, 20), 0);
    EXPECT_NEAR(image->pixel(56, 40).red, 228 / 255.0, 0.01);

    // A quarter arc stroked from 0 to π/2 sweeps the lower right (y grows downwards).
    Canvas arc({40, 40});
    arc.setLineWidth(2);
    arc.beginPath();
    arc.addArc({20, 20}, 10, 0, M_PI / 2, false);
    arc.strokePath();
    ImagePtr arcImage = arc.makeImage();
    // Both points are 7.07 to the right of the centre, one below and one above it. A sweep in the
    // other direction would paint the upper one instead.
    EXPECT_EQ(alphaAt(*arcImage, 20 + 10 * std::cos(M_PI / 4), 20 + 10 * std::sin(M_PI / 4)), 1);
    EXPECT_EQ(alphaAt(*arcImage, 20 + 10 * std::cos(M_PI / 4), 20 - 10 * std::sin(M_PI / 4)), 0);
}

TEST(CanvasTest, StateAlphaAndClipsAreSavedAndRestored) {
    Canvas canvas({20, 20});
    canvas.save();
    canvas.setAlpha(0.5);
    canvas.clipToRoundedRect({0, 0, 20, 20}, 10);
    canvas.setFillColor(Color::black());
    canvas.fillRect({0, 0, 20, 10});
    canvas.restore();
    EXPECT_EQ(canvas.alpha(), 1);
    // Filled after the restore, so a leftover clip would cut this half's corner and a leftover
    // alpha would halve it.
    canvas.fillRect({0, 10, 20, 10});
    ImagePtr image = canvas.makeImage();
    EXPECT_EQ(alphaAt(*image, 0.2, 0.2), 0); // the rounded corner was clipped
    EXPECT_NEAR(alphaAt(*image, 10, 5), 0.5, 0.01);
    EXPECT_EQ(alphaAt(*image, 0.2, 19.8), 1);

    canvas.translate(5, 5);
    EXPECT_EQ(canvas.currentTransform(), AffineTransform::translation(5, 5));
}

TEST(CanvasTest, TextIsDrawnInsideItsRect) {
    Canvas canvas({100, 40});
    TextStyle style;
    style.font = Font::system(16);
    style.color = Color::black();
    canvas.drawText("中文价格", Rect{10, 10, 80, 20}, style);
    ImagePtr image = canvas.makeImage();
    int inside = 0, outside = 0;
    for (int y = 0; y < image->pixelHeight(); ++y) {
        for (int x = 0; x < image->pixelWidth(); ++x) {
            if (image->pixel(x, y).alpha == 0) {
                continue;
            }
            // Glyphs may overhang the line box by a little.
            bool in = Rect{10, 10, 80, 20}.insetBy(-1, -4).contains({x / 2.0, y / 2.0});
            // The negative insets grow the rect to x 9–91 and y 6–34.
            ++(in ? inside : outside);
        }
    }
    // Without a least amount of ink, a blank image would pass the check for stray pixels.
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}

TEST(CanvasTest, StringsDrawFromTheTopAndLabelsCentreVertically) {
    TextStyle style;
    style.font = Font::system(16);
    // Finds the first and last painted rows, in points. The break leaves a row at its first
    // painted pixel, since one is enough.
    auto inkRows = [](const Image& image) {
        int first = -1, last = -1;
        for (int y = 0; y < image.pixelHeight(); ++y) {
            for (int x = 0; x < image.pixelWidth(); ++x) {
                if (image.pixel(x, y).alpha > 0) {
                    first = first < 0 ? y : first;
                    last = y;
                    break;
                }
            }
        }
        return std::pair{first / 2.0, last / 2.0};
    };
    Canvas top({100, 100});
    top.drawText("中文", Rect{0, 0, 100, 100}, style);
    auto [topFirst, topLast] = inkRows(*top.makeImage());
    EXPECT_LT(topLast, 30);

    Canvas centred({100, 100});
    TextLayout("中文", style).draw(centred, Rect{0, 0, 100, 100});
    auto [first, last] = inkRows(*centred.makeImage());
    EXPECT_NEAR((first + last) / 2, 50, 3);
}

TEST(CanvasTest, PatternColoursTileTheirImage) {
    Canvas source({2, 1}, 1);
    source.setFillColor(Color::fromRGB(255, 0, 0));
    source.fillRect({0, 0, 1, 1});
    source.setFillColor(Color::fromRGB(0, 0, 255));
    source.fillRect({1, 0, 1, 1});
    ImagePtr tile = source.makeImage();

    Canvas canvas({10, 2}, 1);
    // The two-pixel tile puts red in even columns and blue in odd ones. Red and blue still read as
    // 1 at half alpha, so pixel gives colours not multiplied by alpha.
    canvas.setFillColor(Color::withPattern(tile).withAlpha(0.5));
    canvas.fillRect({0, 0, 10, 2});
    ImagePtr image = canvas.makeImage();
    for (int x : {0, 2, 8}) {
        EXPECT_NEAR(image->pixel(x, 1).red, 1, 0.01) << x;
        EXPECT_NEAR(image->pixel(x + 1, 1).blue, 1, 0.01) << x;
    }
    EXPECT_NEAR(image->pixel(4, 0).alpha, 0.5, 0.01);
}

} // namespace canvas_test
