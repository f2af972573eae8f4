/*
 * Checks the view tree in a window: which view a touch finds, how frames follow a resized
 * superview, how coordinates convert, how siblings are ordered and when layout runs. Positions are
 * worked out from the frames, with the bounds' origin acting as a scroll offset and a transform
 * applied around the centre. Layout is put off until the app's next turn, so the layout test
 * advances the app by zero seconds to let it happen. One further test, in debug builds, expects
 * the app to stop when a view adds subviews before a shared_ptr owns it.
 */
#include "TestApp.h"
#include "WindowTest.h"

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <cmath>
#include <functional>

namespace view_test {

using testing_support::WindowTest;

using namespace kit::ui;

namespace {

std::shared_ptr<View> makeView(Rect frame) {
    return std::make_shared<View>(frame);
}

} // namespace

TEST_F(WindowTest, HitTestingSkipsHiddenTransparentDisabledAndOutOfBoundsViews) {
    auto panel = makeView({0, 0, 100, 100});
    auto child = makeView({50, 50, 100, 100}); // reaches past the panel's bounds
    auto button = Button::make(ButtonType::Custom, {0, 0, 40, 40});
    window->addSubview(panel);
    panel->addSubview(child);
    panel->addSubview(button);

    // Each case makes one change to the same small tree and names the view that a touch at the
    // point must then find.
    struct Case {
        const char* name;
        std::function<void()> change;
        Point point;
        std::shared_ptr<View> expected;
    };
    // The point (60, 60) lies in the child and the panel but clear of the button, so whatever
    // rules out the child leaves the panel. The point (120, 120) is within the child's frame but
    // beyond the panel's, and a touch has to be inside the superview first.
    std::vector<Case> cases = {
        {"child inside panel", [] {}, {60, 60}, child},
        {"child outside the panel's bounds", [] {}, {120, 120}, window},
        {"hidden child", [&] { child->setHidden(true); }, {60, 60}, panel},
        {"transparent child", [&] { child->setAlpha(0); }, {60, 60}, panel},
        {"nearly transparent child", [&] { child->setAlpha(0.005); }, {60, 60}, panel},
        {"child without interaction", [&] { child->setUserInteractionEnabled(false); }, {60, 60}, panel},
        {"panel without interaction hides its children",
         [&] { panel->setUserInteractionEnabled(false); },
         {60, 60},
         window},
        {"enabled button", [] {}, {10, 10}, button},
        {"disabled button passes to its superview", [&] { button->setEnabled(false); }, {10, 10}, panel},
        {"scrolled panel moves its children",
         [&] {
             // Moves the panel's origin to (40, 40), so the touch at (15, 15) falls on (55, 55)
             // inside, where the child begins at 50.
             panel->setBounds({40, 40, 100, 100});
         },
         {15, 15},
         child},
    };
    for (auto& c : cases) {
        // Undoes what the previous case changed; without this the cases would add up and depend on
        // their order.
        child->setHidden(false);
        child->setAlpha(1);
        child->setUserInteractionEnabled(true);
        panel->setUserInteractionEnabled(true);
        panel->setBounds({0, 0, 100, 100});
        button->setEnabled(true);
        c.change();
        EXPECT_EQ(window->hitTest(c.point), c.expected) << c.name;
    }
}

TEST_F(WindowTest, AutoresizingFollowsTheSuperviewsSize) {
    auto parent = makeView({0, 0, 100, 100});
    auto wide = makeView({10, 10, 80, 20});
    wide->setAutoresizingMask(Autoresizing::FlexibleWidth);
    auto pinnedRight = makeView({70, 10, 20, 20});
    // The flexible sides take up the growth, so the view keeps its distance from the right and
    // bottom edges.
    pinnedRight->setAutoresizingMask(Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleTopMargin);
    auto centred = makeView({40, 40, 20, 20});
    // Two equal flexible margins share the extra width equally.
    centred->setAutoresizingMask(Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleRightMargin);
    auto fixed = makeView({10, 60, 20, 20});
    for (auto& v : {wide, pinnedRight, centred, fixed}) {
        parent->addSubview(v);
    }

    // Adds 100 to the width and 50 to the height. The wide view takes all 100 in its width, the
    // pinned one moves by (100, 50), the centred one by 50 across, and the one without a mask
    // stays.
    parent->setFrame({0, 0, 200, 150});

    EXPECT_EQ(wide->frame(), Rect(10, 10, 180, 20));
    EXPECT_EQ(pinnedRight->frame(), Rect(170, 60, 20, 20));
    EXPECT_EQ(centred->frame(), Rect(90, 40, 20, 20));
    EXPECT_EQ(fixed->frame(), Rect(10, 60, 20, 20));

    // With this off the children ignore the new size, even though the wide one now reaches past
    // its parent.
    parent->setAutoresizesSubviews(false);
    parent->setFrame({0, 0, 100, 100});
    EXPECT_EQ(wide->frame(), Rect(10, 10, 180, 20));
}

TEST_F(WindowTest, RectsConvertBetweenViewsThroughScrollingAndTransforms) {
    auto list = makeView({10, 20, 200, 300});
    list->setBounds({0, 30, 200, 300}); // scrolled down by 30
    auto cell = makeView({5, 5, 100, 50});
    list->addSubview(cell);
    auto badge = makeView({0, 0, 10, 10});
    window->addSubview(list);
    window->addSubview(badge);

    // Across, 10 + 5 = 15; down, 20 + 5 - 30 = -5, because the list's scrolling is taken off. A
    // null view stands for the window.
    EXPECT_EQ(cell->convertRectTo({0, 0, 10, 10}, nullptr), Rect(15, -5, 10, 10));
    EXPECT_EQ(cell->convertRectTo({0, 0, 10, 10}, window.get()), Rect(15, -5, 10, 10));
    // The badge lies at the window's origin, so its coordinates equal the window's and the result
    // is the same.
    EXPECT_EQ(badge->convertRectFrom({0, 0, 10, 10}, cell.get()), Rect(15, -5, 10, 10));
    EXPECT_EQ(cell->convertPointFrom({15, -5}, nullptr), Point(0, 0));

    // Doubled around its centre: the cell's corner moves out by half its size.
    cell->setTransform(AffineTransform::scale(2, 2));
    Point corner = cell->convertPointTo({0, 0}, list.get());
    // The cell is 100 by 50, so doubling pushes each side out by 50 and 25 points.
    EXPECT_DOUBLE_EQ(corner.x, 5 - 50);
    EXPECT_DOUBLE_EQ(corner.y, 5 - 25);
    // The frame takes in the transform: twice the size around the unchanged centre (55, 30).
    EXPECT_EQ(cell->frame(), Rect(-45, -20, 200, 100));
}

TEST_F(WindowTest, SubviewOrderChangesAndTagsFindViews) {
    auto a = makeView({}), b = makeView({}), c = makeView({});
    b->setTag(7);
    window->addSubview(a);
    window->addSubview(b);
    window->insertSubviewBelow(c, a);
    // Lists the siblings from back to front, the order in which the window keeps them.
    auto order = [&] {
        std::vector<View*> v;
        for (auto& s : window->subviews()) {
            v.push_back(s.get());
        }
        return v;
    };
    EXPECT_EQ(order(), (std::vector<View*>{c.get(), a.get(), b.get()}));
    window->bringSubviewToFront(c);
    // Bringing c forward gives a, b, c; sending b back then gives b, a, c.
    window->sendSubviewToBack(b);
    EXPECT_EQ(order(), (std::vector<View*>{b.get(), a.get(), c.get()}));
    // Swapping the ends gives c, a, b. Inserting a above c then changes nothing, and since a is
    // already a subview it is moved, not added twice.
    window->exchangeSubviews(0, 2);
    window->insertSubviewAbove(a, c);
    EXPECT_EQ(order(), (std::vector<View*>{c.get(), a.get(), b.get()}));
    EXPECT_EQ(window->viewWithTag(7), b);
    EXPECT_EQ(b->window(), window.get());

    auto moved = makeView({});
    a->addSubview(moved);
    c->addSubview(moved); // a view has one superview
    EXPECT_TRUE(a->subviews().empty());
    EXPECT_EQ(moved->superview(), c);
    b->removeFromSuperview();
    EXPECT_EQ(b->window(), nullptr);
    // The search goes through the window's tree, so a detached view is no longer found, although
    // the test still holds it.
    EXPECT_EQ(window->viewWithTag(7), nullptr);
}

TEST_F(WindowTest, ViewsReportTheirClassNames) {
    // The name is that of the object's own class, without its namespace.
    EXPECT_EQ(makeView({})->className(), "View");
    EXPECT_EQ(std::make_shared<Label>()->className(), "Label");
    EXPECT_EQ(Button::make(ButtonType::System)->className(), "Button");
    EXPECT_EQ(window->className(), "Window");
}

namespace {

// Builds its content in its constructor, before any shared_ptr owns it.
class SelfBuildingView : public View {
public:
    explicit SelfBuildingView(const Rect& frame) : View(frame) { addSubview(std::make_shared<View>(frame)); }
};

} // namespace

#ifndef NDEBUG
// The content would draw and be hit, yet know no window and hand no touch up: debug builds stop.
TEST(ViewDeathTest, AViewThatAddsSubviewsInItsConstructorStopsTheApp) {
    // The block runs in a child process, so stopping there does not end the other tests, and it
    // needs a test app of its own. The text is matched against what the process writes to its
    // error output.
    EXPECT_DEATH(
        {
            testing_support::TestApp app;
            auto view = std::make_shared<SelfBuildingView>(Rect{0, 0, 10, 10});
        },
        "adding a subview to a SelfBuildingView that no shared_ptr owns yet");
}
#endif

namespace {

class CountingView : public View {
public:
    using View::View;
    // Counts the calls instead of placing anything, so the test can tell one layout pass from
    // several.
    void layoutSubviews() override { ++layouts; }
    int layouts = 0;
};

} // namespace

TEST_F(WindowTest, LayoutRunsOnceBeforeTheNextTurnAfterChanges) {
    auto view = std::make_shared<CountingView>(Rect{0, 0, 50, 50});
    window->addSubview(view);
    // Advancing by zero seconds runs a turn of the app without moving its clock, which is enough
    // for the pending layout.
    advance(0);
    EXPECT_EQ(view->layouts, 1);
    view->setFrame({0, 0, 60, 60});
    view->setNeedsLayout();
    view->setFrame({0, 0, 70, 70});
    advance(0);
    // Two new sizes and an explicit request within one turn are joined into a single pass.
    EXPECT_EQ(view->layouts, 2);
    view->setFrame({10, 10, 70, 70}); // moving is no reason to lay out again
    // Would run a pending layout at once, so an unchanged count shows that the move left none
    // waiting.
    view->layoutIfNeeded();
    EXPECT_EQ(view->layouts, 2);
}

} // namespace view_test
