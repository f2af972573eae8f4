#include "kit/ui/Image.h"
#include "kit/ui/Canvas.h"

#include "TempFolder.h"
#include "kit/base/AppContext.h"
#include "kit/base/Files.h"
#include "kit/net/ImageLoader.h"

#include <gtest/gtest.h>

namespace image_test {

using namespace kit::ui;

namespace {

const Color Red{1, 0, 0, 1};
const Color Green{0, 1, 0, 1};
const Color Blue{0, 0, 1, 1};

void expectColor(const Color& actual, const Color& expected, double tolerance = 0.02) {
    EXPECT_NEAR(actual.red, expected.red, tolerance);
    EXPECT_NEAR(actual.green, expected.green, tolerance);
    EXPECT_NEAR(actual.blue, expected.blue, tolerance);
    EXPECT_NEAR(actual.alpha, expected.alpha, tolerance);
}

// Columns of colour, one point wide each, drawn at `scale`.
ImagePtr stripes(const std::vector<Color>& columns, double height, double scale) {
    Canvas canvas({double(columns.size()), height}, scale);
    canvas.setAntialias(false);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        canvas.setFillColor(columns[i]);
        canvas.fillRect({double(i), 0, 1, height});
    }
    return canvas.makeImage();
}

} // namespace

// Screen pictures take the quick encoder: every pixel comes back as it was, the see-through ones
// (whose stored colour is premultiplied) included.
TEST(ImageTest, FastPngKeepsEveryPixelAndItsAlpha) {
    const Color HalfRed{1, 0, 0, 0.5};
    ImagePtr image = stripes({Red, HalfRed, Color::clear(), Blue}, 2, 1);
    ASSERT_TRUE(image);
    auto png = image->fastPngData();
    ASSERT_TRUE(png);
    ImagePtr back = Image::fromData(*png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelWidth(), 4);
    EXPECT_EQ(back->pixelHeight(), 2);
    expectColor(back->pixel(0, 1), Red, 0);
    expectColor(back->pixel(1, 0), HalfRed);
    EXPECT_EQ(back->pixel(2, 1).alpha, 0);
    expectColor(back->pixel(3, 0), Blue, 0);
}

TEST(ImageTest, PngAndJpegBytesRoundTrip) {
    ImagePtr image = stripes({Red, Red, Blue, Blue}, 4, 1);
    ASSERT_TRUE(image);
    auto png = image->pngData();
    ASSERT_TRUE(png);
    ImagePtr fromPng = Image::fromData(*png);
    ASSERT_TRUE(fromPng);
    EXPECT_EQ(fromPng->pixelWidth(), 4);
    expectColor(fromPng->pixel(0, 0), Red, 0);
    expectColor(fromPng->pixel(3, 3), Blue, 0);

    ImagePtr wide = stripes({Red, Red, Red, Red, Green, Green, Green, Green}, 8, 2);
    auto best = wide->jpegData(1.0), worst = wide->jpegData(0.1);
    ASSERT_TRUE(best && worst);
    EXPECT_LT(worst->size(), best->size());
    ImagePtr fromJpeg = Image::fromData(*best, 2);
    ASSERT_TRUE(fromJpeg);
    EXPECT_EQ(fromJpeg->size(), (Size{8, 8}));
    expectColor(fromJpeg->pixel(2, 8), Red, 0.06);
    expectColor(fromJpeg->pixel(13, 8), Green, 0.06);

    EXPECT_FALSE(Image::fromData("not a picture"));
    EXPECT_FALSE(Image::fromData(""));
}

TEST(ImageTest, ALargePhotoIsReadAtAReducedSizeThatKeepsItsShape) {
    auto jpeg = Image::filled(4400, 3300, Green)->jpegData(0.8);
    ASSERT_TRUE(jpeg);
    ImagePtr photo = Image::fromData(*jpeg);
    ASSERT_TRUE(photo);
    EXPECT_LE(int64_t(photo->pixelWidth()) * photo->pixelHeight(), kit::ImageLoader::MaxDecodedPixels);
    EXPECT_GE(photo->pixelWidth(), 2000);
    EXPECT_NEAR(double(photo->pixelWidth()) / photo->pixelHeight(), 4.0 / 3.0, 0.01);
    expectColor(photo->pixel(photo->pixelWidth() / 2, photo->pixelHeight() / 2), Green, 0.06);
}

TEST(ImageTest, FilesPreferTheDoubleScaleVariant) {
    testing_support::TempFolder folder;
    ImagePtr small = Image::filled(10, 6, Red);
    ImagePtr large = Image::filled(20, 12, Blue);
    ASSERT_TRUE(kit::writeFileAtomically(folder.path() / "a.png", *small->pngData()));
    ASSERT_TRUE(kit::writeFileAtomically(folder.path() / "a@2x.png", *large->pngData()));
    ASSERT_TRUE(kit::writeFileAtomically(folder.path() / "b.png", *small->pngData()));

    ImagePtr a = Image::fromFile(folder.path() / "a.png");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->scale(), 2);
    EXPECT_EQ(a->size(), (Size{10, 6}));
    expectColor(a->pixel(0, 0), Blue);

    ImagePtr b = Image::fromFile(folder.path() / "b.png");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->scale(), 1);
    EXPECT_EQ(b->size(), (Size{10, 6}));
    EXPECT_FALSE(Image::fromFile(folder.path() / "missing.png"));
}

TEST(ImageTest, NamedImagesComeFromTheAppPackage) {
    testing_support::TempFolder folder;
    std::filesystem::create_directories(folder.path() / "package" / "PLEMO.bundle");
    ASSERT_TRUE(kit::writeFileAtomically(folder.path() / "package" / "PLEMO.bundle" / "back@2x.png",
                                         *Image::filled(24, 44, Red)->pngData()));
    EXPECT_FALSE(Image::named("PLEMO.bundle/back")); // no app running
    kit::AppOptions options;
    options.home = folder.path() / "home";
    options.resources = folder.path() / "package";
    auto app = kit::AppContext::launch(options);
    for (const char* name : {"PLEMO.bundle/back", "PLEMO.bundle/back.png"}) {
        ImagePtr image = Image::named(name);
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(image->size(), (Size{12, 22}));
    }
    EXPECT_FALSE(Image::named("PLEMO.bundle/missing.png"));
    app->end();
}

TEST(ImageTest, CropsToAPixelRectAndScalesToASize) {
    ImagePtr image = stripes({Red, Green, Blue, Blue}, 2, 2); // 8 × 4 pixels
    ImagePtr crop = image->cropped({2, 0, 4, 4});
    ASSERT_TRUE(crop);
    EXPECT_EQ(crop->pixelWidth(), 4);
    EXPECT_EQ(crop->scale(), 2);
    expectColor(crop->pixel(0, 0), Green);
    expectColor(crop->pixel(3, 3), Blue);

    ImagePtr clipped = image->cropped({6, 2, 10, 10});
    ASSERT_TRUE(clipped);
    EXPECT_EQ(clipped->pixelWidth(), 2);
    EXPECT_EQ(clipped->pixelHeight(), 2);
    EXPECT_FALSE(image->cropped({20, 20, 5, 5}));

    ImagePtr scaled = image->scaledTo({200, 100}, 1);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->pixelWidth(), 200);
    EXPECT_EQ(scaled->pixelHeight(), 100);
    expectColor(scaled->pixel(10, 50), Red);
    expectColor(scaled->pixel(75, 50), Green);
    expectColor(scaled->pixel(190, 50), Blue);
}

TEST(ImageTest, StretchableCapsKeepTheirSizeAndTheMiddleStretches) {
    // 5 points: two red cap columns, one green middle, two blue columns.
    ImagePtr image = stripes({Red, Red, Green, Blue, Blue}, 5, 2);
    ImagePtr capped = image->stretchable(2, 0);
    EXPECT_EQ(capped->leftCap(), 2);
    EXPECT_EQ(image->leftCap(), 0);

    Canvas canvas({50, 5}, 2);
    canvas.drawImage(*capped, Rect{0, 0, 50, 5});
    ImagePtr out = canvas.makeImage();
    expectColor(out->pixel(1, 4), Red);    // 0.5 pt
    expectColor(out->pixel(20, 4), Green); // 10 pt
    expectColor(out->pixel(80, 4), Green); // 40 pt
    expectColor(out->pixel(98, 4), Blue);  // 49 pt

    Canvas plain({50, 5}, 2);
    plain.drawImage(*image, Rect{0, 0, 50, 5});
    expectColor(plain.makeImage()->pixel(20, 4), Red);
}

TEST(ImageTest, DecodedPixelBuffersBecomeImages) {
    std::vector<std::uint8_t> pixels(2 * 4 * 3, 0);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i + 1] = 0xff; // green channel (native-endian ARGB32 on little-endian: B G R A)
        pixels[i + 3] = 0xff;
    }
    ImagePtr image = Image::fromARGB32(2, 3, 8, pixels, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (Size{1, 1.5}));
    expectColor(image->pixel(1, 2), Green);
    EXPECT_FALSE(Image::fromARGB32(4, 3, 16, pixels));
}

} // namespace image_test
