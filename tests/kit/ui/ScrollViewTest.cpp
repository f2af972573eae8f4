/*
 * Drives a scroll view in a test window with simulated touches, wheel notches and a clock moved by
 * hand, and checks where the content ends up and who hears of it. Touches go through the window,
 * advance() runs glides, bounces and animations, and the results are read from three places: the
 * content offset, the presentation (what shows at that moment) and the order of the delegate
 * calls. Much of it concerns the range of offsets, which content size and insets set together, and
 * what happens when that range changes under content that rests, moves or is held.
 */
#include "WindowTest.h"

#include "kit/ui/ScrollView.h"

#include <algorithm>
#include <string>
#include <vector>

namespace scroll_view_test {

using testing_support::WindowTest;

using namespace kit::ui;

namespace {

// Keeps the delegate calls in order as plain strings. Scroll calls that follow one another are
// stored once, so an expected sequence does not depend on how many steps a drag or a glide took.
struct Recorder : ScrollViewDelegate {
    std::vector<std::string> calls;
    void scrollViewDidScroll(ScrollView&) override {
        if (calls.empty() || calls.back() != "scroll") {
            calls.push_back("scroll");
        }
    }
    void scrollViewWillBeginDragging(ScrollView&) override { calls.push_back("willBeginDragging"); }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        calls.push_back(decelerate ? "endDragging+decelerate" : "endDragging");
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { calls.push_back("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { calls.push_back("endDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { calls.push_back("endAnimation"); }
};

// Each test starts with 2000 points of content in a view 500 high, so the offset runs from 0 to
// 1500 until a test changes the content size or the insets.
class ScrollViewTest : public WindowTest {
protected:
    ScrollViewTest() : scroll(std::make_shared<ScrollView>(Rect{0, 0, 320, 500})) {
        scroll->setContentSize({320, 2000});
        scroll->setDelegate(recorder);
        window->addSubview(scroll);
    }
    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(ScrollViewTest, ADragMovesTheContentWithTheFingerAndObserversSeeEveryChange) {
    std::vector<double> seen;
    auto token = scroll->observe("contentOffset", [&](ScrollView& s) { seen.push_back(s.contentOffset().y); });
    bool draggingDuring = false;
    auto probe = scroll->observe("contentOffset", [&](ScrollView& s) { draggingDuring |= s.isDragging(); });

    // The finger goes up 300 points in 10 steps, so the offset grows by 30 a step and ends at 300.
    drag({160, 400}, {160, 100}, 10);

    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 300);
    EXPECT_TRUE(draggingDuring);
    EXPECT_FALSE(scroll->isDragging());
    // Each of the 10 moves (30 points apart, past the slop from the first) is one change.
    ASSERT_EQ(seen.size(), 10u);
    EXPECT_DOUBLE_EQ(seen.back(), 300);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"willBeginDragging", "scroll", "endDragging"}));

    // The offset still changes after this, but the list of seen values must stay at 10 entries.
    token.invalidate();
    scroll->setContentOffset({0, 10});
    EXPECT_EQ(seen.size(), 10u);
}

TEST_F(ScrollViewTest, PullingPastTheTopStretchesLessThanTheFingerAndSpringsBack) {
    // With the content at the top, pulling down 200 points takes the offset below 0. The recorder
    // holds one merged "scroll" entry between the begin and the end of the drag, which is why the
    // end is found at index 2.
    drag({160, 100}, {160, 300}, 4);
    // Released out of bounds: it glides back to the edge.
    EXPECT_EQ(recorder->calls[2], "endDragging+decelerate");
    double pulled = 0;
    auto token =
        scroll->observe("contentOffset", [&](ScrollView& s) { pulled = std::min(pulled, s.contentOffset().y); });
    window->touchDown({160, 100});
    window->touchMove({160, 200});
    window->touchMove({160, 300});
    // The finger moved 200 points, so following it one to one would give -200. The bounds only ask
    // for a clear stretch that is less than that.
    EXPECT_LT(scroll->contentOffset().y, -50);
    EXPECT_GT(scroll->contentOffset().y, -200);
    window->touchUp({160, 300});
    advance(1);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
    EXPECT_EQ(recorder->calls.back(), "endDecelerating");
}

TEST_F(ScrollViewTest, WithoutBouncingTheContentStopsAtTheEdges) {
    scroll->setBounces(false);
    drag({160, 100}, {160, 300});
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
    // From 1400 the same 300-point drag would reach 1700; without bouncing it stops at 2000 - 500
    // = 1500.
    scroll->setContentOffset({0, 1400});
    drag({160, 400}, {160, 100});
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 1500);
}

TEST_F(ScrollViewTest, PagingSnapsToTheNearestPageOrTheNextOneOnAFlick) {
    // Three pages, each as wide as the view, so the content may rest at 0, 320 or 640. Half a page
    // is 160 points: the 200-point drag turns the page, and the 100-point one gets to 420 and
    // falls back to 320.
    scroll->setContentSize({960, 500});
    scroll->setPagingEnabled(true);
    drag({300, 200}, {100, 200}); // more than half a page
    advance(1);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 320);
    drag({300, 200}, {200, 200}); // less than half: back
    advance(1);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 320);

    // A quick short flick still turns the page.
    window->touchDown({300, 200});
    // Four moves of 15 points, 0.016 s apart, make 60 points in 0.064 s. By distance alone the
    // offset of 380 would go back to 320, so only the speed can carry it to 640. The clock has to
    // advance between the moves, or there would be no time to measure a speed over.
    for (int i = 1; i <= 4; ++i) {
        advance(0.016);
        window->touchMove({300.0 - 15 * i, 200});
    }
    window->touchUp({240, 200});
    advance(1);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 640);
    EXPECT_EQ(recorder->calls.back(), "endDecelerating");
}

TEST_F(ScrollViewTest, AFlickGlidesOnTheLoopClockAndComesToRest) {
    window->touchDown({160, 400});
    // The finger covers 150 points in 0.08 s and lifts where the last move left it, still at full
    // speed.
    for (int i = 1; i <= 5; ++i) {
        advance(0.016);
        window->touchMove({160, 400.0 - 30 * i});
    }
    window->touchUp({160, 250});
    double released = scroll->contentOffset().y;
    EXPECT_TRUE(scroll->isDecelerating());
    advance(0.1);
    EXPECT_GT(scroll->contentOffset().y, released);
    advance(3);
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_GT(scroll->contentOffset().y, released + 100);
    EXPECT_EQ(recorder->calls.back(), "endDecelerating");
}

TEST_F(ScrollViewTest, AnimatedOffsetMovesOverItsDurationThenReports) {
    scroll->setContentOffset({0, 300}, true, 0.3);
    // Halfway through the 0.3 s. Only "between the ends" is checked, so the test does not depend
    // on the shape of the animation curve; the next advance brings the total to 0.35 s, past the
    // end.
    advance(0.15);
    double mid = scroll->contentOffset().y;
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 300);
    advance(0.2);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 300);
    EXPECT_EQ(recorder->calls.back(), "endAnimation");
}

TEST_F(ScrollViewTest, InsetsWidenTheRangeAndContentSizeIsObserved) {
    int sizes = 0;
    auto token = scroll->observe("contentSize", [&](ScrollView&) { ++sizes; });
    scroll->setContentInset({64, 0, 49, 0});
    scroll->setContentSize({320, 1000});
    EXPECT_EQ(sizes, 1);
    // The top inset of 64 lowers the minimum to -64. The bottom inset of 49 raises the maximum:
    // 1000 + 49 - 500 = 549.
    EXPECT_DOUBLE_EQ(scroll->minimumContentOffset().y, -64);
    EXPECT_DOUBLE_EQ(scroll->maximumContentOffset().y, 549);
    scroll->setContentOffset({0, 400});
    // The top is the lowest offset in range, here -64 and not 0. The return value tells whether
    // the request was taken; it is false once scrollsToTop is off.
    EXPECT_TRUE(scroll->scrollToTop());
    advance(0.5);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, -64);
    scroll->setScrollsToTop(false);
    EXPECT_FALSE(scroll->scrollToTop());
}

// Where the content rests (top, bottom, a short list, a horizontal strip) before and after an inset
// change, and where it comes to.
TEST_F(ScrollViewTest, AnInsetThatShrinksUnderContentAtRestBringsItBackIntoRange) {
    struct Case {
        const char* name;
        Size content;
        EdgeInsets before;
        Point offset;
        EdgeInsets after;
        Point expected;
    };
    // In "bottom" the inset of 60 puts the end at 2000 + 60 - 500 = 1560, and without it the end
    // is 1500 again. In "partly" the top inset shrinks from 60 to 20, so the content moves only to
    // -20. The last two rows are the cases where nothing may move: the offset is already inside
    // the new range.
    const Case cases[] = {
        {"top", {320, 2000}, {60, 0, 0, 0}, {0, -60}, {}, {0, 0}},
        {"bottom", {320, 2000}, {0, 0, 60, 0}, {0, 1560}, {}, {0, 1500}},
        {"short list", {320, 300}, {60, 0, 0, 0}, {0, -60}, {}, {0, 0}},
        {"partly", {320, 2000}, {60, 0, 0, 0}, {0, -60}, {20, 0, 0, 0}, {0, -20}},
        {"left", {960, 500}, {0, 40, 0, 0}, {-40, 0}, {}, {0, 0}},
        {"still in range", {320, 2000}, {60, 0, 0, 0}, {0, 300}, {}, {0, 300}},
        {"grown", {320, 2000}, {}, {0, 0}, {60, 0, 0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scroll->setContentSize(c.content);
        // The inset goes in before the offset because an inset change can itself move the content.
        // The recorder is emptied only after this set-up, so that it holds just what the change
        // under test causes.
        scroll->setContentInset(c.before);
        scroll->setContentOffset(c.offset);
        recorder->calls.clear();
        std::vector<Point> heard;
        auto token = scroll->observe("contentOffset", [&](ScrollView& s) { heard.push_back(s.contentOffset()); });

        scroll->setContentInset(c.after);
        EXPECT_EQ(scroll->contentOffset(), c.expected);
        EXPECT_EQ(scroll->presentation().bounds.origin, c.expected) << "at once, outside an animation";
        // An offset that stays must be silent: neither the observers nor the delegate hear of an
        // inset change that moved nothing.
        if (c.expected == c.offset) {
            EXPECT_TRUE(heard.empty());
            EXPECT_TRUE(recorder->calls.empty());
        } else {
            EXPECT_EQ(heard, std::vector<Point>{c.expected}) << "observers hear the offset once";
            EXPECT_EQ(recorder->calls, std::vector<std::string>{"scroll"});
        }
    }
}

TEST_F(ScrollViewTest, InsideAnAnimationTheContentSpringsBackWithTheInset) {
    scroll->setContentInset({60, 0, 0, 0});
    scroll->setContentOffset({0, -60});
    std::vector<double> heard;
    auto token = scroll->observe("contentOffset", [&](ScrollView& s) { heard.push_back(s.contentOffset().y); });

    // Two values part here: contentOffset takes its final value 0 inside the block, while the
    // presentation starts at -60 and travels there over 0.2 s.
    View::animate(0.2, [&] { scroll->setContentInset({}); });
    EXPECT_EQ(heard, std::vector<double>{0}) << "the final offset is told at once";
    EXPECT_DOUBLE_EQ(scroll->presentation().bounds.y(), -60) << "and shows from where it was";
    advance(0.1);
    double shown = scroll->presentation().bounds.y();
    EXPECT_GT(shown, -60);
    EXPECT_LT(shown, 0);
    // 0.25 s in all, past the end of the animation. The single entry in heard shows that the
    // frames in between are not reported as offset changes.
    advance(0.15);
    EXPECT_DOUBLE_EQ(scroll->presentation().bounds.y(), 0);
    EXPECT_EQ(heard.size(), 1u);

    // Widening the range first and then moving into it (a refresh that keeps its header in sight)
    // moves the content once, straight to where it is sent.
    heard.clear();
    View::animate(0.2, [&] {
        scroll->setContentInset({60, 0, 0, 0});
        scroll->setContentOffset({0, -60});
    });
    EXPECT_EQ(heard, std::vector<double>{-60});

    // An offset set at once shows at once: the move on its way ends.
    advance(0.05);
    scroll->setContentOffset({0, 300});
    EXPECT_DOUBLE_EQ(scroll->presentation().bounds.y(), 300);
}

TEST_F(ScrollViewTest, AFingerHoldingTheContentKeepsItUntilReleaseThenItBouncesIntoTheNewRange) {
    scroll->setContentInset({60, 0, 0, 0});
    scroll->setContentOffset({0, -60});
    window->touchDown({160, 200});
    // From rest at the top edge the finger pulls 40 points further down, so the offset is beyond
    // -60 and the content is already stretched when the inset goes.
    for (int i = 1; i <= 4; ++i) {
        advance(0.016);
        window->touchMove({160, 200.0 + 10 * i});
    }
    double held = scroll->contentOffset().y;
    EXPECT_LT(held, -60);
    // With the inset gone the range starts at 0, so the held offset is far outside it. Even inside
    // an animation block the change must not pull the content from under the finger; the move to 0
    // waits for the release.
    View::animate(0.2, [&] { scroll->setContentInset({}); });
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, held) << "the finger keeps it";
    EXPECT_DOUBLE_EQ(scroll->presentation().bounds.y(), held);

    advance(0.3); // the finger rests: no flick
    window->touchUp({160, 240});
    advance(1);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
    EXPECT_EQ(recorder->calls.back(), "endDecelerating");
}

TEST_F(ScrollViewTest, AGlideOrAnimatedOffsetTheInsetShrinksUnderEndsInTheNewRange) {
    scroll->setContentInset({60, 0, 0, 0});
    // Released past the top edge: it bounces back towards -60 ...
    drag({160, 100}, {160, 300}, 4);
    ASSERT_TRUE(scroll->isDecelerating());
    // Stops the clock in the middle of the bounce, so that the inset changes while the content is
    // still moving.
    advance(0.1);
    // ... when the inset goes; the bounce runs on to the new edge, as one deceleration.
    scroll->setContentInset({});
    EXPECT_TRUE(scroll->isDecelerating());
    advance(1);
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
    // The recorder was never cleared in this test, so the count covers all of it: giving the
    // bounce a new target must not end one deceleration and start another.
    EXPECT_EQ(std::count(recorder->calls.begin(), recorder->calls.end(), "endDecelerating"), 1);

    scroll->setContentInset({60, 0, 0, 0});
    scroll->setContentOffset({0, 400});
    // The scroll sets out from 400 for -60. The inset goes 0.1 s later, so the target becomes 0,
    // and the end is again reported once.
    ASSERT_TRUE(scroll->scrollToTop());
    advance(0.1);
    scroll->setContentInset({});
    advance(1);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
    EXPECT_EQ(std::count(recorder->calls.begin(), recorder->calls.end(), "endAnimation"), 1);

    // An animated offset that the inset left alone goes where it was sent, in range or not.
    scroll->setContentOffset({0, -30}, true);
    advance(1);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, -30);
}

TEST_F(ScrollViewTest, AFingerThatLandsDuringTheSpringHoldsTheContentWhereItShows) {
    scroll->setContentInset({60, 0, 0, 0});
    scroll->setContentOffset({0, -60});
    View::animate(0.2, [&] { scroll->setContentInset({}); });
    auto presented = [&] {
        return scroll->presentation().bounds.y();
    };
    // Two samples 0.01 s apart show that the content is moving when the finger lands. The
    // assertions after them make sure the moment is a useful one: the spring is under way, has not
    // arrived, and is still more than 20 points outside the new range, where a pull is resisted.
    advance(0.04);
    double earlier = presented();
    advance(0.01);
    double shown = presented();
    // The finger lands on content on its way back: it shows neither where it was nor where it goes,
    // and it was moving the moment before.
    ASSERT_GT(earlier, -60 + 1);
    ASSERT_GT(shown, earlier + 1);
    ASSERT_LT(shown, 0 - 1);
    ASSERT_LT(shown, -20);

    window->touchDown({160, 200});
    window->touchMove({160, 212}); // past the slop: the drag begins
    // Moving the finger down lowers the offset. With content showing at, say, -30, the 12-point
    // pull must leave it between -42 and -30. A grab measured from the model offset, already 0 by
    // then, would miss that window.
    double grabbed = scroll->contentOffset().y;
    EXPECT_DOUBLE_EQ(scroll->presentation().bounds.y(), grabbed) << "the spring has stopped";
    EXPECT_LT(grabbed, shown) << "the content follows the finger down from where it showed";
    EXPECT_GT(grabbed, shown - 12) << "stretching less than the finger moves";
    advance(0.3);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, grabbed) << "nothing moves under a resting finger";
    EXPECT_DOUBLE_EQ(scroll->presentation().bounds.y(), grabbed);
    // The finger goes back up 10 points, so the offset must rise again from where it was held.
    window->touchMove({160, 202});
    EXPECT_GT(scroll->contentOffset().y, grabbed);

    window->touchUp({160, 202});
    advance(3);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
}

TEST_F(ScrollViewTest, DisabledScrollingIgnoresTheFinger) {
    scroll->setScrollEnabled(false);
    drag({160, 400}, {160, 100});
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
    EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(ScrollViewTest, ZoomScalesTheZoomViewWithinItsLimits) {
    // The view to zoom comes from the delegate, so this one takes the recorder's place before the
    // scale is set.
    struct Zoomer : ScrollViewDelegate {
        std::shared_ptr<View> image = std::make_shared<View>(Rect{0, 0, 320, 500});
        std::shared_ptr<View> viewForZooming(ScrollView&) override { return image; }
    };
    auto zoomer = std::make_shared<Zoomer>();
    scroll->addSubview(zoomer->image);
    scroll->setDelegate(zoomer);
    scroll->setContentSize({320, 500});
    scroll->setMinimumZoomScale(1);
    scroll->setMaximumZoomScale(2);
    // The request for 3 is held to the maximum of 2, and content and image double to 640 by 1000.
    // The centre of the view was over content point (160, 250), which is (320, 500) after
    // doubling; less half the view, that gives the offset (160, 250).
    scroll->setZoomScale(3);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 2);
    EXPECT_EQ(scroll->contentSize(), (Size{640, 1000}));
    EXPECT_EQ(zoomer->image->frame(), (Rect{0, 0, 640, 1000}));
    // The middle stays in the middle.
    EXPECT_EQ(scroll->contentOffset(), (Point{160, 250}));
}

TEST_F(ScrollViewTest, ADragOnAShortTableInsideAListScrollsTheList) {
    // A one-row table that bounces vertically though its row fits, as a block of the home list.
    auto block = std::make_shared<ScrollView>(Rect{0, 100, 320, 170});
    // The content is exactly as large as the block, so there is nothing to scroll in it; only the
    // always-bounce setting could make it claim the drag. The finger lands at y 250, inside the
    // block's span from 100 to 270.
    block->setContentSize({320, 170});
    block->setAlwaysBounceVertical(true);
    scroll->addSubview(block);

    drag({160, 250}, {160, 50}, 10);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 200);
    EXPECT_DOUBLE_EQ(block->contentOffset().y, 0);

    // A table with more rows than it shows scrolls itself.
    scroll->setContentOffset({0, 0});
    block->setContentSize({320, 600});
    drag({160, 250}, {160, 150}, 10);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
    EXPECT_DOUBLE_EQ(block->contentOffset().y, 100);
}

TEST_F(ScrollViewTest, AWheelNotchMovesTheListUnderThePointerOneStepWithinItsRange) {
    // A horizontal strip inside the list (a row of pictures): a vertical notch over it moves the list.
    auto strip = std::make_shared<ScrollView>(Rect{0, 100, 320, 100});
    strip->setContentSize({960, 100});
    scroll->addSubview(strip);
    constexpr double Step = Window::WheelStepPoints;
    struct Case {
        Point at;
        Point delta;
        Point list;
        Point stripOffset;
    };
    // The cases build on each other, as the offsets are not reset between them. The list goes from
    // 0 to one step, two steps, back to one, stays there while the strip takes the sideways notch,
    // and ends at 0, because three steps up from one are cut off at the top. Changing or
    // reordering a case changes what the later ones must expect.
    for (const Case& c :
         {Case{{160, 300}, {0, Step}, {0, Step}, {0, 0}}, Case{{160, 150}, {0, Step}, {0, 2 * Step}, {0, 0}},
          Case{{160, 50}, {0, -Step}, {0, Step}, {0, 0}}, Case{{160, 100}, {Step, 0}, {0, Step}, {Step, 0}},
          Case{{160, 300}, {0, -3 * Step}, {0, 0}, {Step, 0}}}) {
        SCOPED_TRACE(c.at.y);
        EXPECT_TRUE(window->scrollWheel(c.at, c.delta));
        EXPECT_EQ(scroll->contentOffset(), c.list);
        EXPECT_EQ(strip->contentOffset(), c.stripOffset);
        // A notch is applied at once and leaves no glide behind.
        EXPECT_FALSE(scroll->isDecelerating());
    }
    // At the top a notch up moves nothing; at the end a notch down stops at the end.
    EXPECT_FALSE(window->scrollWheel({160, 300}, {0, -Step}));
    // Only 10 points are left before the end at 1500. The notch still counts as used because it
    // moved something, and the later advance shows that no bounce follows.
    scroll->setContentOffset({0, 1490});
    EXPECT_TRUE(window->scrollWheel({160, 300}, {0, Step}));
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 1500}));
    advance(2);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 1500}));
}

} // namespace

} // namespace scroll_view_test
