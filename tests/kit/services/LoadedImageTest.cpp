// A picture decoded by the image loader shows in views with the colours it was made with, including
// see-through parts (the loader premultiplies, as the renderer expects).
#include "kit/services/LoadedImage.h"

#include <gtest/gtest.h>

namespace loaded_image_test {

namespace {

TEST(LoadedImage, DecodedPictureKeepsItsColoursAndTransparency) {
    using kit::ui::Color;
    auto half = kit::ui::Image::filled(3, 2, Color(0.9, 0.2, 0.1, 0.5), 2);
    auto png = half->pngData();
    ASSERT_TRUE(png);
    auto decoded = kit::ImageLoader::decode(*png);
    ASSERT_TRUE(decoded);

    auto image = kit::imageOf(*decoded, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 3);
    EXPECT_EQ(image->pixelHeight(), 2);
    Color shown = image->pixel(2, 1);
    Color made = half->pixel(2, 1);
    EXPECT_NEAR(shown.red, made.red, 0.02);
    EXPECT_NEAR(shown.green, made.green, 0.02);
    EXPECT_NEAR(shown.blue, made.blue, 0.02);
    EXPECT_NEAR(shown.alpha, 0.5, 0.02);

    kit::DecodedImage broken = *decoded;
    broken.pixels.resize(4);
    EXPECT_FALSE(kit::imageOf(broken));
}

} // namespace

} // namespace loaded_image_test
