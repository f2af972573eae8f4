#include "FramedPicture.h"
#include "TestPictures.h"
#include "WindowTest.h"

#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"

namespace button_test {

using testing_support::WindowTest;

using namespace kit::ui;

namespace {

struct ButtonOnScreen : WindowTest {
    ButtonOnScreen() {
        button->setTitle("确定");
        window->addSubview(button);
        button->addTarget(ControlEvent::TouchUpInside, [this](Control&) { ++upInside; });
        button->addTarget(ControlEvent::TouchUpOutside, [this](Control&) { ++upOutside; });
        button->addTarget(ControlEvent::TouchCancel, [this](Control&) { ++cancelled; });
    }
    std::shared_ptr<Button> button = Button::make(ButtonType::Custom, {100, 100, 80, 40});
    int upInside = 0;
    int upOutside = 0;
    int cancelled = 0;
};

} // namespace

TEST_F(ButtonOnScreen, FiresTouchUpInsideOnlyWhenTheTouchEndsInside) {
    tap({140, 120});
    EXPECT_EQ(upInside, 1);

    // Dragged off before lifting: no action, however it started.
    drag({140, 120}, {140, 300});
    EXPECT_EQ(upInside, 1);
    EXPECT_EQ(upOutside, 1);

    // Dragged out and back in counts again.
    window->touchDown({140, 120});
    window->touchMove({140, 300});
    EXPECT_FALSE(button->isHighlighted());
    window->touchMove({150, 125});
    EXPECT_TRUE(button->isHighlighted());
    window->touchUp({150, 125});
    EXPECT_EQ(upInside, 2);
    EXPECT_FALSE(button->isHighlighted());

    // A touch that starts elsewhere and ends on the button is not a tap on it.
    drag({10, 10}, {140, 120});
    EXPECT_EQ(upInside, 2);

    button->setEnabled(false);
    tap({140, 120});
    EXPECT_EQ(upInside, 2);
}

TEST_F(ButtonOnScreen, KeepsItsTapFromASuperviewsTapRecognizerButNotFromAPan) {
    int tapped = 0, panned = 0;
    window->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++tapped; }));
    window->addGestureRecognizer(std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& r) {
        if (r.state() == GestureState::Began) {
            ++panned;
        }
    }));
    tap({140, 120});
    EXPECT_EQ(upInside, 1);
    EXPECT_EQ(tapped, 0);

    tap({10, 10});
    EXPECT_EQ(tapped, 1);

    // A pan starting on the button takes the touch: the button hears it was cancelled.
    drag({140, 120}, {140, 240});
    EXPECT_EQ(panned, 1);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(upInside, 1);
    EXPECT_EQ(upOutside, 0);
}

TEST_F(ButtonOnScreen, ShowsTheTitleAndImageOfItsStateAndCentresThem) {
    auto red = Image::filled(20, 20, Color::fromRGB(228, 44, 49), 2);
    button->setTitle("按下", ControlState::Highlighted);
    button->setTitleColor(Color::black());
    button->setImage(red);
    button->layoutIfNeeded();

    EXPECT_EQ(button->displayedText(), "确定");
    Rect image = button->imageRect(), title = button->titleRect();
    EXPECT_EQ(image.size, Size(10, 10));
    EXPECT_DOUBLE_EQ(title.minX(), image.maxX());
    // Image and title together sit in the middle.
    EXPECT_NEAR((image.minX() + title.maxX()) / 2, 40, 0.5);
    EXPECT_NEAR(image.midY(), 20, 0.5);

    window->touchDown({140, 120});
    EXPECT_EQ(button->displayedText(), "按下");
    EXPECT_EQ(button->currentImage(), red); // falls back to the normal image
    window->touchUp({140, 120});
    EXPECT_EQ(button->displayedText(), "确定");

    button->setImageEdgeInsets({0, 0, 0, 20});
    EXPECT_NEAR(button->imageRect().minX(), image.minX() - 10, 0.5);
}

// A picture larger than the button's image area is shrunk into it whole, keeping its shape; a
// smaller one keeps its own size.
TEST_F(ButtonOnScreen, ShrinksALargerPictureWholeIntoItsImageArea) {
    struct Case {
        int width, height;
        Size shown;
    } cases[] = {
        {200, 200, {40, 40}}, // the height limits
        {240, 60, {80, 20}},  // the width limits
        {30, 60, {20, 40}},   // taller than the button only
        {20, 16, {20, 16}},   // smaller: as it is
    };
    auto plain = Button::make(ButtonType::Custom, {20, 300, 80, 40});
    window->addSubview(plain);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        plain->setImage(Image::fromData(testing_support::framedPng(c.width, c.height, 2)));
        plain->layoutIfNeeded();
        Rect image = plain->imageRect();
        EXPECT_EQ(image.size, c.shown);
        EXPECT_NEAR(image.midX(), 40, 0.01);
        EXPECT_NEAR(image.midY(), 20, 0.01);
    }

    // Drawn, the picture's frame lies along every edge of the image rect.
    plain->setImage(Image::fromData(testing_support::framedPng(200, 200, 20)));
    plain->layoutIfNeeded();
    EXPECT_TRUE(testing_support::showsWholeFramedPicture(*plain, plain->imageRect()));

    // A title beside a shrunk picture starts where the picture ends.
    plain->setTitle("好");
    plain->layoutIfNeeded();
    EXPECT_NEAR(plain->titleRect().minX(), plain->imageRect().maxX(), 0.01);
    EXPECT_LE(plain->imageRect().height(), 40);
}

} // namespace button_test
