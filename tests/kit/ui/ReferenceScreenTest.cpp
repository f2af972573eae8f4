// A whole screen drawn as the phone would draw it (Chinese labels in the CJK face, pictures,
// rounded corners, borders, a struck-through price and the night overlay on top) matches the
// stored reference picture. ZORVA_UPDATE_REFERENCES=1 writes the reference anew; look at it first.
#include "ReferencePicture.h"
#include "headless/Host.h"

#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/Canvas.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

namespace reference_screen_test {

using namespace kit::ui;
using testing_support::channelDifference;

namespace {

// Halved by the overlay this gives 114, 22, 24.5, hence the test's 114, 22, 24 with a tolerance of
// 2.
const Color AppRed = Color::fromRGB(228, 44, 49);

// Draws a picture from plain fills, so the scene needs no image file. The order matters: the
// ground, then bars 8 points wide every 16 points, then the ring over both. The ring's radii
// follow the height, 40 and 24 for the card's picture of 120.
ImagePtr stripes(Size size) {
    Canvas canvas(size, 2);
    canvas.setFillColor(Color::fromRGB(60, 140, 220));
    canvas.fillRect({0, 0, size.width, size.height});
    canvas.setFillColor(Color::fromRGB(250, 200, 40));
    for (double x = 0; x < size.width; x += 16) {
        canvas.fillRect({x, 0, 8, size.height});
    }
    canvas.setFillColor(Color::white());
    canvas.fillRing({size.width / 2, size.height / 2}, size.height / 3, size.height / 5);
    return canvas.makeImage();
}

// The label comes back without a superview, so the caller can still set alignment, line count or
// attributed text before adding it.
std::shared_ptr<Label> label(const Rect& frame, const std::string& text, const Font& font, const Color& color) {
    auto made = std::make_shared<Label>(frame);
    made->setText(text);
    made->setFont(font);
    made->setTextColor(color);
    return made;
}

// Builds the whole scene at launch. Siblings paint in the order they are added, so the night view
// goes in last, to cover the header, card, avatar and loose labels.
class SceneDelegate : public ApplicationDelegate {
public:
    bool didFinishLaunching(Application&, const kit::Value&) override {
        window = std::make_shared<Window>();
        window->setBackgroundColor(Color::fromRGB(240, 240, 240));

        auto header = std::make_shared<View>(Rect{0, 0, 320, 64});
        header->setBackgroundColor(AppRed);
        auto title = label({0, 20, 320, 44}, "今日特价", Font::system(20), Color::white());
        title->setTextAlignment(TextAlignment::Center);
        header->addSubview(title);
        window->addSubview(header);

        auto card = std::make_shared<View>(Rect{10, 80, 300, 220});
        card->setBackgroundColor(Color::white());
        card->setCornerRadius(12);
        card->setBorderWidth(1);
        card->setBorderColor(Color::fromWhite(0.7));
        // The picture spans the card's full width at its top. Without clipping, its square corners
        // would cover the spot where the test expects the window to show.
        card->setClipsToBounds(true);
        auto picture = std::make_shared<ImageView>(Rect{0, 0, 300, 120});
        picture->setImage(stripes({300, 120}));
        card->addSubview(picture);
        auto name =
            label({12, 126, 276, 46}, "秋冬加厚羊毛围巾 男女通用 纯色百搭 限时特惠", Font::system(14), Color::black());
        // Twenty Chinese characters at size 14 take about 280 points, more than the 276 of the
        // frame, so the name needs the second line.
        name->setNumberOfLines(2);
        name->setLineBreakMode(LineBreakMode::CharWrap);
        card->addSubview(name);
        card->addSubview(label({12, 176, 100, 30}, "¥39.90", Font::boldSystem(22), AppRed));
        AttributedString old("¥128.00");
        // The strike runs over the string's full length. The label itself is made with empty text,
        // as the attributed string supplies it.
        old.setStrikethrough(true, 0, old.length());
        auto oldPrice = label({120, 184, 80, 18}, "", Font::system(12), Color::gray());
        oldPrice->setAttributedText(old);
        card->addSubview(oldPrice);
        window->addSubview(card);

        auto avatar = std::make_shared<ImageView>(Rect{20, 320, 80, 80});
        avatar->setImage(stripes({80, 80}));
        // Half of the 80-point side, which makes the square a circle.
        avatar->setCornerRadius(40);
        avatar->setClipsToBounds(true);
        window->addSubview(avatar);
        window->addSubview(label({116, 330, 190, 24}, "张小明 Lv.3", Font::boldSystem(17), Color::black()));
        window->addSubview(label({116, 362, 190, 20}, "签到领积分，天天有惊喜", Font::system(13), Color::darkGray()));

        auto night = std::make_shared<View>(window->bounds());
        // Black at alpha 0.5 leaves half of each channel beneath it: the window's 240 becomes 120.
        night->setBackgroundColor(Color::black().withAlpha(0.5));
        night->setUserInteractionEnabled(false);
        window->addSubview(night);
        window->makeKeyAndVisible();
        return true;
    }
    // A member rather than a local, so the window is still held after didFinishLaunching returns.
    std::shared_ptr<Window> window;
};

TEST(ReferenceScreenTest, ANightScreenWithChineseTextPicturesAndCornersMatchesTheReference) {
    // The launch has to come before the snapshot, because the delegate creates its window in
    // didFinishLaunching.
    headless::Host host([] { return std::make_shared<SceneDelegate>(); });
    host.launch();
    ImagePtr screen = host.snapshot();
    ASSERT_TRUE(screen);
    // The scene's 320 by 568 points at scale 2. A failed assertion ends the test here, before the
    // fixed pixel positions below are read.
    ASSERT_EQ(screen->pixelWidth(), 640);
    ASSERT_EQ(screen->pixelHeight(), 1136);

    // What must hold whatever the reference says: the overlay halves the colours beneath it.
    EXPECT_LE(channelDifference(screen->pixel(4, 4), Color::fromRGB(114, 22, 24)), 2);
    EXPECT_LE(channelDifference(screen->pixel(320, 1100), Color::fromRGB(120, 120, 120)), 2);
    // Pixel 22, 162 is point 11, 81, one point in from the card's corner both ways. That is about
    // 15.6 points from the centre of the corner's arc, beyond the radius of 12.
    EXPECT_LE(channelDifference(screen->pixel(22, 162), Color::fromRGB(120, 120, 120)), 2)
        << "outside the card's rounded corner the window shows";
    // Pixel 42, 642 is point 21, 321, about 55 points from the avatar's centre and so outside its
    // radius of 40.
    EXPECT_LE(channelDifference(screen->pixel(42, 642), Color::fromRGB(120, 120, 120)), 2)
        << "the round avatar's corner is cut away";

    // Font versions move anti-aliased edges a little; the picture itself must stay the same.
    EXPECT_TRUE(testing_support::matchesReference(
        screen, testing_support::referencePath("tests/kit/ui/reference/night-screen.png", __FILE__)));
}

} // namespace

} // namespace reference_screen_test
