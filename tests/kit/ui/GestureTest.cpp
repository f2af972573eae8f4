/*
 * Sends touches to a window and checks which gesture recognizers fire, in which states, and what
 * the view beneath them still receives. A recognizer sits on a recording pad, reports through its
 * callback, and may take the touches away from the pad. Time moves on through advance, so taps and
 * presses depend on the exact order of touches and advances.
 */
#include "WindowTest.h"

#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/View.h"

namespace gesture_test {

using testing_support::WindowTest;

using namespace kit::ui;

namespace {

class TouchRecordingView : public View {
public:
    using View::View;
    // Moves are left out of the record, so a list shows just how a touch began and how it finished
    // for the view.
    void touchesBegan(const Touches&) override { events.push_back("began"); }
    void touchesMoved(const Touches&) override {}
    void touchesEnded(const Touches&) override { events.push_back("ended"); }
    void touchesCancelled(const Touches&) override { events.push_back("cancelled"); }
    std::vector<std::string> events;
};

struct Gestures : WindowTest {
    // The pad's initializer runs before this body, so it exists when it is added. Its origin at
    // (20, 20) makes pad coordinates 20 less than window ones.
    Gestures() { window->addSubview(pad); }
    std::shared_ptr<TouchRecordingView> pad = std::make_shared<TouchRecordingView>(Rect{20, 20, 200, 200});
};

} // namespace

TEST_F(Gestures, SingleTapWaitsForTheDoubleTapToFail) {
    int singles = 0, doubles = 0;
    auto single = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++singles; });
    auto twice = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++doubles; });
    twice->setNumberOfTapsRequired(2);
    // Without this link the single tap would fire at once, and a double tap would count as a
    // single one too.
    single->requireGestureRecognizerToFail(twice);
    pad->addGestureRecognizer(single);
    pad->addGestureRecognizer(twice);

    tap({100, 100});
    EXPECT_EQ(singles, 0); // might still become a double tap
    advance(TapGestureRecognizer::MaximumTapInterval);
    EXPECT_EQ(singles, 1);
    EXPECT_EQ(doubles, 0);

    tap({100, 100});
    advance(0.1);
    // A second tap 0.1 seconds later and two points away still counts as the same double tap.
    tap({102, 101});
    EXPECT_EQ(doubles, 1);
    // Waits well past the interval to show that the single tap was dropped and not merely delayed.
    advance(1);
    EXPECT_EQ(singles, 1);

    // Too slow for a double tap: two single taps.
    tap({100, 100});
    advance(0.5);
    tap({100, 100});
    // The last tap also has to wait out its interval before it counts, which brings the singles
    // from 1 to 3.
    advance(0.5);
    EXPECT_EQ(singles, 3);
    EXPECT_EQ(doubles, 1);
}

TEST_F(Gestures, PanReportsTranslationAndTakesTheTouchesFromTheView) {
    std::vector<GestureState> states;
    Point translation, location;
    auto pan = std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& r) {
        states.push_back(r.state());
        // Copied during the callback, since the recognizer resets once the touch is over.
        translation = static_cast<PanGestureRecognizer&>(r).translationInView(pad.get());
        location = r.locationInView(pad.get());
    });
    pad->addGestureRecognizer(pan);

    window->touchDown({50, 50});
    window->touchMove({55, 52}); // under the hysteresis
    EXPECT_TRUE(states.empty());
    window->touchMove({80, 60});
    advance(0.1);
    window->touchMove({130, 70});
    window->touchUp({130, 70});

    EXPECT_EQ(states, (std::vector<GestureState>{GestureState::Began, GestureState::Changed, GestureState::Ended}));
    // Measured from the first touch at (50, 50) to (130, 70), not from where the pan was
    // recognized. The location is the last point less the pad's origin: (110, 50).
    EXPECT_EQ(translation, Point(80, 20));
    EXPECT_EQ(location, Point(110, 50));
    EXPECT_NEAR(pan->velocityInView(nullptr).x, 0, 1e-9); // the state resets once the fingers lift
    // The pad gets the touch first and loses it when the pan begins, so it sees a cancel and no
    // end.
    EXPECT_EQ(pad->events, (std::vector<std::string>{"began", "cancelled"}));

    // A touch that stays put is no pan: the view has it to itself.
    pad->events.clear();
    tap({60, 60});
    EXPECT_EQ(pad->events, (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(states.size(), 3u);
}

TEST_F(Gestures, LongPressBeginsAfterItsDurationUnlessTheFingerMoves) {
    std::vector<GestureState> states;
    auto press =
        std::make_shared<LongPressGestureRecognizer>([&](GestureRecognizer& r) { states.push_back(r.state()); });
    press->setMinimumPressDuration(1.0);
    // With no movement allowed, the single point moved in the second press below is enough to make
    // it fail.
    press->setAllowableMovement(0);
    pad->addGestureRecognizer(press);

    window->touchDown({100, 100});
    advance(0.99);
    EXPECT_TRUE(states.empty());
    advance(0.01);
    EXPECT_EQ(states, std::vector<GestureState>{GestureState::Began});
    window->touchUp({100, 100});
    EXPECT_EQ(states, (std::vector<GestureState>{GestureState::Began, GestureState::Ended}));

    states.clear();
    window->touchDown({100, 100});
    window->touchMove({101, 100});
    // Twice the required duration passes, yet the callback stays silent: a failed press reports no
    // state.
    advance(2);
    window->touchUp({101, 100});
    EXPECT_TRUE(states.empty());
}

TEST_F(Gestures, SwipeRecognizesOnlyItsDirection) {
    struct Case {
        unsigned direction;
        Point to;
        bool recognized;
    };
    // Drags start at (100, 100). The one to (160, 60) goes 60 right and 40 up, so it is no upward
    // swipe; the one to (110, 102) is too short. Directions form a mask, so Left | Down accepts a
    // drag down.
    for (const Case& c : {Case{SwipeDirection::Right, {180, 100}, true}, Case{SwipeDirection::Right, {40, 100}, false},
                          Case{SwipeDirection::Up, {100, 40}, true}, Case{SwipeDirection::Up, {160, 60}, false},
                          Case{SwipeDirection::Left | SwipeDirection::Down, {100, 180}, true},
                          Case{SwipeDirection::Right, {110, 102}, false}}) {
        int swipes = 0;
        auto swipe = std::make_shared<SwipeGestureRecognizer>([&](GestureRecognizer&) { ++swipes; });
        swipe->setDirection(c.direction);
        pad->addGestureRecognizer(swipe);
        drag({100, 100}, c.to);
        EXPECT_EQ(swipes, c.recognized ? 1 : 0) << c.to.x << "," << c.to.y;
        // Removed so that the next drag reaches only its own recognizer.
        pad->removeGestureRecognizer(swipe);
        advance(1);
    }
}

TEST_F(Gestures, DelegateCanStopAGestureFromBeginning) {
    struct Refuse : GestureRecognizerDelegate {
        bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return false; }
    };
    auto refuse = std::make_shared<Refuse>();
    int pans = 0;
    auto pan = std::make_shared<PanGestureRecognizer>([&](GestureRecognizer&) { ++pans; });
    pan->setDelegate(refuse);
    pad->addGestureRecognizer(pan);
    // The drag covers 100 points, far more than a pan needs, so only the delegate's refusal can
    // hold it back.
    drag({50, 50}, {150, 50});
    EXPECT_EQ(pans, 0);
    // A pan that was refused does not take the touch: the pad sees it end normally instead of
    // being cancelled.
    EXPECT_EQ(pad->events.back(), "ended");
}

} // namespace gesture_test
