// The picture banner as a reader meets it: its pages and bars, moving on every 5 seconds of the
// app's clock, swipes past either end that land on the real picture, and a tap that reports the
// picture.
#include "articles/AutoScrollPhotoView.h"

#include "net/state/ServerAppFixture.h"
#include "widgets/BundlePicture.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"

namespace auto_scroll_photo_view_test {

namespace {

// Offsets below are multiples of this width: page n of the strip starts at n * 320.
constexpr double Width = 320;
constexpr double Height = 150;

class AutoScrollPhotoViewTest : public net_tests::ServerAppFixture {
protected:
    // The base fixture must run first, as it provides the navigation stack the banner is placed
    // in. Every test therefore starts with three pictures already laid out, and some replace them
    // with a list of their own.
    void SetUp() override {
        ServerAppFixture::SetUp();
        auto holder = std::make_shared<kit::ui::View>(kit::ui::Rect{0, 100, Width, Height});
        banner = std::make_shared<AutoScrollPhotoView>(kit::ui::Rect{0, 0, Width, Height});
        holder->addSubview(banner);
        appNav()->topViewController()->view()->addSubview(holder);
        banner->setClickBlock([this](int64_t page) { taps.push_back(page); });
        banner->setDataSource({picture("a"), picture("b"), picture("c")});
        host().settle();
    }
    std::string picture(const std::string& name) const { return serverBase() + "/static/banner/" + name + ".png"; }
    // The place (0, 1, 2 from the left) of the bar that is red; -1 when none or several are.
    int redBar() const {
        int found = -1;
        // The array may hold the same bar twice, so finding red again at the same place is fine,
        // and two different places give -1. Three bars 20 apart are centred from (320 - 60) / 2 =
        // 130, so a bar at x = 170 is at place 2.
        for (const auto& bar : banner->labelArray()) {
            if (bar->backgroundColor() == kit::ui::Color::fromRGB(255, 0, 0)) {
                int place = int((bar->frame().x() - (Width - 3 * 20) / 2) / 20);
                if (found != -1 && found != place) {
                    return -1;
                }
                found = place;
            }
        }
        return found;
    }
    double offset() const { return banner->scroll()->contentOffset().x; }
    // A negative `dx` goes to the next picture. The second afterwards lets the page come to rest
    // and the jump from a copy to the real picture happen.
    void swipe(double dx) {
        ASSERT_TRUE(host().drag(banner->scroll(), {dx, 0}, 0.2));
        advance(1);
    }

    std::shared_ptr<AutoScrollPhotoView> banner;
    std::vector<int64_t> taps;
};

TEST_F(AutoScrollPhotoViewTest, ThreePicturesAreLaidOutWrappedAndStartOnTheFirst) {
    // A copy of the last picture goes in front and a copy of the first at the end, so three
    // pictures make five pages and the first real one is page 1.
    EXPECT_EQ(banner->imagesArray(),
              (std::vector<std::string>{picture("c"), picture("a"), picture("b"), picture("c"), picture("a")}));
    size_t pictures = 0;
    for (const auto& view : banner->scroll()->subviews()) {
        pictures += std::dynamic_pointer_cast<kit::ui::ImageView>(view) != nullptr;
    }
    EXPECT_EQ(pictures, 5u);
    ASSERT_EQ(banner->labelArray().size(), 5u);
    // Five entries stand for three bars, entry n being the bar at place n % 3: their x positions
    // are 130, 150, 170, 130 and 150.
    EXPECT_EQ(banner->labelArray().front(), banner->labelArray()[3]) << "the copy of the last shares its bar";
    EXPECT_EQ(banner->labelArray().back(), banner->labelArray()[1]) << "the copy of the first shares its bar";
    for (int place = 0; place < 3; ++place) {
        kit::ui::Rect bar = banner->labelArray()[size_t(place)]->frame();
        EXPECT_EQ(bar, (kit::ui::Rect{130 + 20.0 * place, Height - 8, 15, 2})) << place;
    }
    // Page 0 is the copy of the last picture, so the banner starts one width in.
    EXPECT_DOUBLE_EQ(offset(), Width);
    EXPECT_EQ(redBar(), 0);
}

TEST_F(AutoScrollPhotoViewTest, APictureThatNeverArrivesLeavesTheBundlesPlaceholderInItsPlace) {
    banner->setDataSource({serverBase() + "/static/banner/missing.png"});
    host().settle();
    kit::ui::ImagePtr placeholder = bundlePicture(AutoScrollPhotoView::Placeholder);
    ASSERT_TRUE(placeholder);
    size_t pictures = 0;
    for (const auto& view : banner->scroll()->subviews()) {
        if (auto picture = std::dynamic_pointer_cast<kit::ui::ImageView>(view)) {
            EXPECT_EQ(picture->image(), placeholder);
            ++pictures;
        }
    }
    // Without this, a banner with no picture views would pass, as the loop would have compared
    // nothing.
    EXPECT_GT(pictures, 0u);
}

TEST_F(AutoScrollPhotoViewTest, EveryFiveSecondsTheNextPictureAndFromTheLastBackToTheFirst) {
    const int expected[] = {1, 2, 0, 1};
    for (int page : expected) {
        advance(AutoScrollPhotoView::AdvanceSeconds);
        // The half second lets the move finish. Over four rounds it adds up to 2 seconds, too
        // little for an extra move.
        advance(0.5);
        EXPECT_EQ(banner->curPage(), page);
        EXPECT_EQ(redBar(), page);
        // A timed move goes in steps of 319, not 320: page 1 is expected at 638, give or take 1,
        // so the 640 that a swipe reaches would be refused here.
        EXPECT_NEAR(offset(), (Width - 1) * (page + 1), 1) << page;
    }
}

TEST_F(AutoScrollPhotoViewTest, SwipesPastEitherEndLandOnTheRealPicture) {
    // The drag ends on the copy at offset 0, which is exchanged for the real last picture at 960.
    // The next swipe reaches the copy at 1280 and lands at 320 in the same way.
    swipe(200);
    EXPECT_DOUBLE_EQ(offset(), 3 * Width) << "from the first picture to the last";
    EXPECT_EQ(redBar(), 2);
    swipe(-200);
    EXPECT_DOUBLE_EQ(offset(), Width) << "from the last picture to the first";
    EXPECT_EQ(redBar(), 0);
    swipe(-200);
    EXPECT_DOUBLE_EQ(offset(), 2 * Width);
    EXPECT_EQ(redBar(), 1);
}

TEST_F(AutoScrollPhotoViewTest, ATapReportsThePictureShown) {
    swipe(-200);
    ASSERT_EQ(banner->curPage(), 1);
    ASSERT_TRUE(host().tap(banner->scroll()));
    advance(0.5);
    // The number reported is the picture's index in the data source, not its page in the strip,
    // which is 2 here. Comparing the whole list also shows that the swipe itself reported nothing.
    EXPECT_EQ(taps, std::vector<int64_t>{1});
}

TEST_F(AutoScrollPhotoViewTest, OnePictureNeitherWrapsNorMoves) {
    banner->setDataSource({picture("a")});
    // A single picture gets no copies, so it lies at offset 0 and not one width in.
    EXPECT_EQ(banner->imagesArray().size(), 1u);
    EXPECT_DOUBLE_EQ(offset(), 0);
    // Long enough for two timed moves, so a timer still running from the three pictures of the
    // set-up would show.
    advance(AutoScrollPhotoView::AdvanceSeconds * 2 + 0.5);
    EXPECT_EQ(banner->curPage(), 0);
    EXPECT_DOUBLE_EQ(offset(), 0);
    ASSERT_EQ(banner->labelArray().size(), 1u);
    EXPECT_EQ(banner->labelArray()[0]->backgroundColor(), kit::ui::Color::fromRGB(255, 0, 0));
    // The bar belongs to the banner and not to the scroll view, so it does not move with the
    // pages.
    EXPECT_EQ(banner->labelArray()[0]->superview().get(), banner.get());
}

} // namespace

} // namespace auto_scroll_photo_view_test
