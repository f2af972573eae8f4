/*
 * Checks view animations, layer animations and transitions against a clock that moves only when a
 * test calls advance, so values part of the way through can be compared exactly. A view animation
 * changes the model at once and only the presentation lags behind, while a layer animation leaves
 * the model alone and shows only in the presentation. Completion and stop callbacks arrive during
 * advance, so advance(0) is used to deliver those already due. The last tests render the window
 * and read pixels to confirm that the drawing follows the presentation.
 */
#include "WindowTest.h"

#include "kit/ui/Animation.h"
#include "kit/ui/View.h"

#include <cmath>

namespace animation_test {

using testing_support::WindowTest;

using namespace kit::ui;

namespace {

// Puts a red 20 by 20 box in the window with its centre at (10, 110), the starting point for the
// positions the tests expect.
struct Animated : WindowTest {
    Animated() {
        box->setBackgroundColor(Color::fromRGB(255, 0, 0));
        window->addSubview(box);
    }
    std::shared_ptr<View> box = std::make_shared<View>(Rect{0, 100, 20, 20});
};

// With a linear curve, half the time is half the way, so expected values follow by plain
// arithmetic.
AnimationOptions linear() {
    AnimationOptions o;
    o.curve = AnimationCurve::Linear;
    return o;
}

} // namespace

TEST_F(Animated, ModelChangesAtOnceAndCompletionFollowsTheDuration) {
    std::vector<std::pair<bool, Rect>> completions;
    View::animate(
        1.0, 0, linear(),
        [&] {
            box->setFrame({100, 100, 20, 20});
            box->setAlpha(0);
        },
        [&](bool finished) {
            // Records the frame as seen from inside the completion, to show that the final model
            // is already in place when it runs.
            completions.push_back({finished, box->frame()});
        });

    EXPECT_EQ(box->frame(), Rect(100, 100, 20, 20));
    EXPECT_EQ(box->alpha(), 0);
    EXPECT_EQ(box->presentation().center.x, 10);

    advance(0.5);
    Presentation half = box->presentation();
    // The centre travels from 10 to 110, so half way it is at 10 + 50 = 60.
    EXPECT_NEAR(half.center.x, 60, 1e-9);
    EXPECT_NEAR(half.alpha, 0.5, 1e-9);
    EXPECT_TRUE(completions.empty());

    advance(0.49);
    EXPECT_TRUE(completions.empty());
    advance(0.01);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_TRUE(completions[0].first);
    EXPECT_EQ(completions[0].second, Rect(100, 100, 20, 20));
    EXPECT_EQ(box->presentation().center.x, 110);
    EXPECT_FALSE(box->hasRunningAnimations());
}

TEST_F(Animated, DelayCurvesAndReplacedAnimations) {
    // Each flag starts as the opposite of what its completion should report, so a callback that
    // never ran would fail the check.
    bool first = true, second = false;
    int calls = 0;
    AnimationOptions easeIn;
    easeIn.curve = AnimationCurve::EaseIn;
    View::animate(
        0.4, 0.2, easeIn, [&] { box->setAlpha(0); }, [&](bool f) { first = f, ++calls; });
    advance(0.1);
    EXPECT_EQ(box->presentation().alpha, 1); // still waiting out the delay
    // Now 0.4 s have passed, of which 0.2 were delay. That leaves 0.2 of the 0.4 s duration, half
    // the time.
    advance(0.3);
    EXPECT_NEAR(box->presentation().alpha, 1 - 0.25, 1e-5); // half the time, a quarter of the way

    // A new animation of the same property takes over; the old one reports it did not finish.
    View::animate(
        0.3, [&] { box->setAlpha(1); }, [&](bool f) { second = f, ++calls; });
    advance(0);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(first);
    advance(0.3);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(second);

    // Nothing to animate: the completion comes on the next turn, finished.
    bool nothing = false;
    // The duration of 5 s is not waited out, since the empty block changed no property.
    View::animate(
        5, [] {}, [&](bool f) { nothing = f; });
    advance(0);
    EXPECT_TRUE(nothing);
}

TEST_F(Animated, LayerAnimationsShowOnTopOfTheModelAndReportTheirStop) {
    std::vector<bool> stops;
    auto spin = LayerAnimation::basic(LayerProperty::RotationZ, 0, 4 * M_PI, 1.0);
    auto path = LayerAnimation::keyframePath({{0, 0}, {100, 0}, {100, 100}}, 1.0);
    // The group's 2 s govern its children, not their own 1 s: after one second the path is only at
    // its corner, (100, 0), and not at its end, (100, 100).
    auto group = LayerAnimation::group({spin, path}, 2.0);
    group.onStop = [&](bool finished) {
        stops.push_back(finished);
    };
    box->addAnimation(group, "animationLayer");
    EXPECT_EQ(box->animationKeys(), std::vector<std::string>{"animationLayer"});

    advance(1.0); // half way along a path of 200 points: the corner
    Presentation p = box->presentation();
    EXPECT_NEAR(p.center.x, 100, 1e-6);
    EXPECT_NEAR(p.center.y, 0, 1e-6);
    EXPECT_NEAR(std::atan2(p.transform.b, p.transform.a), 0, 1e-6); // two full turns of four
    EXPECT_EQ(box->center(), Point(10, 110));

    advance(1.0);
    EXPECT_EQ(stops, std::vector<bool>{true});
    EXPECT_TRUE(box->animationKeys().empty());
    // Once the group is removed nothing covers the model any more, so the box shows at its
    // unchanged centre again.
    EXPECT_EQ(box->presentation().center, Point(10, 110));

    auto pulse = LayerAnimation::basic(LayerProperty::Scale, 1, 2, 0.5);
    pulse.repeatCount = LayerAnimation::Forever;
    pulse.autoreverses = true;
    pulse.onStop = [&](bool finished) {
        stops.push_back(finished);
    };
    box->addAnimation(pulse, "pulse");
    // The first 0.5 s grow the scale from 1 to 2, and the next 0.25 s are half of the way back,
    // which gives 1.5. Repeating forever, the pulse stops only when removed, and then reports
    // false.
    advance(0.75);
    EXPECT_NEAR(box->presentation().transform.a, 1.5, 1e-9);
    box->removeAnimation("pulse");
    advance(0);
    EXPECT_EQ(stops, (std::vector<bool>{true, false}));
}

TEST_F(Animated, TheRendererShowsInterpolatedValuesHalfway) {
    View::animate(1.0, 0, linear(), [&] { box->setFrame({100, 100, 20, 20}); });
    advance(0.5);
    ImagePtr frame = window->render(2);
    ASSERT_TRUE(frame);
    auto isRed = [&](double x, double y) {
        // The picture is rendered at scale 2, so a point's coordinates are doubled to find its
        // pixel.
        Color c = frame->pixel(int(x * 2), int(y * 2));
        return c.red > 0.9 && c.green < 0.1;
    };
    EXPECT_TRUE(isRed(60, 110));
    EXPECT_FALSE(isRed(10, 110));
    EXPECT_FALSE(isRed(110, 110));
    advance(0.5);
    frame = window->render(2);
    EXPECT_TRUE(isRed(110, 110));
}

TEST_F(Animated, RevealSlidesTheOldPictureAwayOverTheNewOne) {
    bool done = false;
    Transition reveal;
    reveal.type = TransitionType::Reveal;
    reveal.subtype = TransitionSubtype::FromRight;
    reveal.duration = 0.3;
    reveal.onStop = [&](bool finished) {
        done = finished;
    };
    // Added while the box is still red, which makes red the picture that slides off and blue the
    // one uncovered.
    box->addTransition(reveal);
    box->setBackgroundColor(Color::fromRGB(0, 0, 255));

    advance(0.15);
    // Half way the old red picture has slid half its width to the left, uncovering the blue.
    ImagePtr frame = window->render(2);
    // The box is 20 points wide and the red has moved 10 to the left, so it still covers x = 5 but
    // no longer x = 15.
    EXPECT_GT(frame->pixel(5 * 2, 110 * 2).red, 0.9);
    EXPECT_GT(frame->pixel(15 * 2, 110 * 2).blue, 0.9);
    EXPECT_FALSE(done);

    advance(0.15);
    EXPECT_TRUE(done);
    frame = window->render(2);
    EXPECT_GT(frame->pixel(5 * 2, 110 * 2).blue, 0.9);
}

} // namespace animation_test
