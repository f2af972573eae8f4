// Fitting a share picture to an outside client's limit: small pictures pass as they are, large
// ones come out as smaller JPEG, and what is no picture or cannot fit comes out as nothing.
#include "SharePicture.h"

#include "account/share/ShareFixture.h"

#include "kit/ui/Image.h"

#include <gtest/gtest.h>

namespace share_picture_test {

namespace {

std::string noisyPng(int side) {
    return share_tests::noisyPicture(side)->pngData().value_or("");
}

TEST(SharePictureTest, PicturesAreFittedOrGivenUp) {
    std::string small = noisyPng(8);
    std::string large = noisyPng(300);
    ASSERT_GT(large.size(), 200000u);
    struct Case {
        std::string data;
        size_t limit;
        const char* expect; // "same", "fitted", "nothing"
    } cases[] = {{small, 100000, "same"},
                 {large, 32000, "fitted"},
                 {large, 100000, "fitted"},
                 {"not a picture", 100000, "nothing"},
                 {large, 10, "nothing"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.data.size()) + " bytes within " + std::to_string(c.limit));
        std::string fitted =
            SharePicture::fitWithin(c.data, c.limit, SharePicture::proportionalQuality(c.limit, c.data.size()));
        if (std::string(c.expect) == "same") {
            EXPECT_EQ(fitted, c.data);
        } else if (std::string(c.expect) == "nothing") {
            EXPECT_TRUE(fitted.empty());
        } else {
            EXPECT_LE(fitted.size(), c.limit);
            EXPECT_EQ(fitted.substr(0, 2), "\xff\xd8");
            EXPECT_TRUE(kit::ui::Image::fromData(fitted));
        }
    }
    EXPECT_DOUBLE_EQ(SharePicture::proportionalQuality(30720, 40000), 0.768);
    EXPECT_DOUBLE_EQ(SharePicture::proportionalQuality(32768, 1000), 1.0);
}

} // namespace

} // namespace share_picture_test
