/*
 * Renders small view trees and compares single points with colours worked out by hand. Most of the
 * trees are painted through the fixture's window; two tests call Renderer directly on a blank
 * canvas to get just part of the painting, so a layer that does not belong there changes the
 * expected colour or alpha. The last test relies on the order of its frames, as it checks what a
 * later frame does to an earlier surface and picture.
 */
#include "WindowTest.h"

#include "kit/ui/Canvas.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/View.h"

namespace renderer_test {

using testing_support::WindowTest;

using namespace kit::ui;

namespace {

// Takes the position in points and scales it to a pixel: 50, 30 at scale 2 reads pixel 100, 60.
// The tolerance of 0.02 is about 5 steps of 255, enough for rounding in blends.
void expectColor(const Image& image, Point at, Color want, const char* what) {
    Color got = image.pixel(int(at.x * image.scale()), int(at.y * image.scale()));
    EXPECT_NEAR(got.red, want.red, 0.02) << what;
    EXPECT_NEAR(got.green, want.green, 0.02) << what;
    EXPECT_NEAR(got.blue, want.blue, 0.02) << what;
    EXPECT_NEAR(got.alpha, want.alpha, 0.02) << what;
}

// Paints one green horizontal line, 2 points thick, halfway down the rect it is given. It gives
// the tests a custom drawing that can be told apart from background and border.
class Cross : public View {
public:
    using View::View;
    void draw(Canvas& canvas, const Rect& rect) override {
        canvas.setStrokeColor(Color::fromRGB(0, 255, 0));
        canvas.setLineWidth(2);
        canvas.strokeLine({rect.minX(), rect.midY()}, {rect.maxX(), rect.midY()});
    }
};

} // namespace

TEST_F(WindowTest, RendersCornersBordersAlphaClippingAndANightOverlay) {
    auto card = std::make_shared<View>(Rect{10, 10, 80, 80});
    card->setBackgroundColor(Color::fromRGB(255, 0, 0));
    card->setCornerRadius(20);
    card->setBorderWidth(4);
    card->setBorderColor(Color::fromRGB(0, 0, 255));
    // The alpha applies to the card as a whole, subviews included. Were each layer faded
    // separately, the red would show through the green line, giving about 0.25, 0.38, 0.13 after
    // dimming instead of 0.25, 0.5, 0.25.
    card->setAlpha(0.5);
    card->setClipsToBounds(true);
    auto spill = std::make_shared<Cross>(Rect{40, 40, 100, 20}); // reaches past the card's right edge
    card->addSubview(spill);
    auto night = std::make_shared<View>(Rect{0, 0, 320, 568});
    night->setBackgroundColor(Color::black().withAlpha(0.5));
    night->setUserInteractionEnabled(false);
    window->addSubview(card);
    window->addSubview(night);

    ImagePtr image = window->render(2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 640);
    EXPECT_EQ(image->pixelHeight(), 1136);
    const Color dimWhite{0.5, 0.5, 0.5, 1};
    expectColor(*image, {200, 300}, dimWhite, "window under the overlay");
    // One point in from the card's corner, about 27 points from the centre of an arc with radius
    // 20.
    expectColor(*image, {11, 11}, dimWhite, "outside the rounded corner");
    // Red at half alpha over white gives 1, 0.5, 0.5, and the overlay halves that to 0.5, 0.25,
    // 0.25.
    expectColor(*image, {50, 30}, {0.5, 0.25, 0.25, 1}, "half red over white, then dimmed");
    expectColor(*image, {12, 50}, {0.25, 0.25, 0.5, 1}, "half blue border, dimmed");
    // The line lies at y 60: card at 10, subview at 40 and half its height, 10. It runs from x 50
    // to 150, but the card ends at x 90, so x 70 shows it and x 120 must not.
    expectColor(*image, {70, 60}, {0.25, 0.5, 0.25, 1}, "drawn line inside the card");
    expectColor(*image, {120, 60}, dimWhite, "drawn line clipped at the card's edge");

    // The overlay lets touches through to the card below it.
    EXPECT_EQ(window->hitTest({50, 30}), card);
}

// What lies over a view is what paints after its own layers: its subviews, later siblings of it
// and of its superviews, and nothing of what paints before it or of the view itself.
TEST_F(WindowTest, DrawsOnlyWhatLiesOverAView) {
    // The window, screen and page all have solid backgrounds, so any of them painted by mistake
    // would raise the alpha above the dim's own 0.4.
    window->setBackgroundColor(Color::white());
    auto screen = std::make_shared<View>(Rect{0, 0, 320, 568});
    screen->setBackgroundColor(Color::fromRGB(255, 0, 0));
    auto page = std::make_shared<View>(Rect{0, 100, 320, 300});
    page->setBackgroundColor(Color::fromRGB(0, 0, 255));
    auto onPage = std::make_shared<View>(Rect{10, 10, 40, 40});
    onPage->setBackgroundColor(Color::fromRGB(255, 255, 0));
    page->addSubview(onPage);
    // Covers y 350 to 450 while the page ends at y 400, so the sample at y 380 lies where the two
    // overlap.
    auto bar = std::make_shared<View>(Rect{0, 350, 320, 100});
    bar->setBackgroundColor(Color::fromRGB(0, 255, 0));
    screen->addSubview(page);
    screen->addSubview(bar);
    auto dim = std::make_shared<View>(Rect{0, 0, 320, 568});
    dim->setBackgroundColor(Color::black().withAlpha(0.4));
    window->addSubview(screen);
    window->addSubview(dim);

    Canvas canvas(window->bounds().size, 2);
    // The predicate picks the page by identity. The walk starts at the window, so the dim is found
    // too, although it is a sibling of the page's superview.
    Renderer::drawContentOver(canvas, *window, [&](const View& view) { return &view == page.get(); });
    ImagePtr over = canvas.makeImage();
    ASSERT_TRUE(over);
    expectColor(*over, {200, 200}, {0, 0, 0, 0.4}, "the dim over the page, without the page or the screen");
    // The dim's alpha of 0.4 leaves 0.6 of the yellow beneath it.
    expectColor(*over, {20, 120}, {0.6, 0.6, 0, 1}, "the page's own subview, dimmed");
    expectColor(*over, {200, 380}, {0, 0.6, 0, 1}, "the bar laid after the page, dimmed");
}

// What a view paints itself is its background, its drawing and its border, in its own bounds: none
// of its subviews.
TEST_F(WindowTest, DrawsOnlyTheLayersAViewPaintsItself) {
    auto card = std::make_shared<Cross>(Rect{10, 10, 80, 40});
    card->setBackgroundColor(Color::fromRGB(255, 0, 0));
    card->setBorderWidth(4);
    card->setBorderColor(Color::fromRGB(0, 0, 255));
    auto inside = std::make_shared<View>(Rect{10, 5, 20, 10});
    inside->setBackgroundColor(Color::fromRGB(255, 255, 0));
    card->addSubview(inside);
    window->addSubview(card);

    // The canvas has the card's size and its origin is the card's own corner, so the points below
    // leave out the card's offset of 10, 10 in the window.
    Canvas canvas(card->bounds().size, 2);
    Renderer::drawOwnLayers(canvas, *card);
    ImagePtr own = canvas.makeImage();
    ASSERT_TRUE(own);
    expectColor(*own, {60, 10}, Color::fromRGB(255, 0, 0), "the background");
    expectColor(*own, {60, 20}, Color::fromRGB(0, 255, 0), "the drawing");
    expectColor(*own, {1, 30}, Color::fromRGB(0, 0, 255), "the border");
    // This point is inside the subview, which covers x 10 to 30 and y 5 to 15, yet it must show
    // the card's red and not yellow.
    expectColor(*own, {20, 10}, Color::fromRGB(255, 0, 0), "not the subview");
}

TEST_F(WindowTest, WritesTheScreenAsPng) {
    auto path = host.home() / "screen.png";
    ASSERT_TRUE(window->writePng(path));
    auto back = Image::fromFile(path);
    ASSERT_TRUE(back);
    // Twice the window's 320 points, so the file is written at scale 2.
    EXPECT_EQ(back->pixelWidth(), 640);
}

TEST_F(WindowTest, FramesDrawIntoTheOneSurfaceTheWindowKeepsWhilePicturesAreCopies) {
    auto card = std::make_shared<View>(Rect{10, 10, 80, 80});
    card->setBackgroundColor(Color::fromRGB(255, 0, 0));
    window->addSubview(card);
    cairo_surface_t* first = window->renderFrame(2);
    // Taken before the colours change, so it can show later that a picture does not share the
    // surface's pixels.
    ImagePtr picture = window->render(2);

    card->setBackgroundColor(Color::fromRGB(0, 0, 255));
    // A clear background paints nothing over old pixels, so white left from the first frame would
    // show at 200, 300 if the surface were not wiped.
    window->setBackgroundColor(Color::clear());
    cairo_surface_t* second = window->renderFrame(2);
    EXPECT_EQ(second, first) << "a steady frame makes no new surface";
    ImagePtr shown = Image::fromSurface(second, 2);
    expectColor(*shown, {50, 50}, Color::fromRGB(0, 0, 255), "the kept surface shows the change");
    expectColor(*shown, {200, 300}, Color::clear(), "drawn afresh, not over the last frame");
    expectColor(*picture, {50, 50}, Color::fromRGB(255, 0, 0), "a picture keeps what it showed");

    EXPECT_EQ(cairo_image_surface_get_width(window->renderFrame(1)), 320) << "another scale, another surface";
}

} // namespace renderer_test
