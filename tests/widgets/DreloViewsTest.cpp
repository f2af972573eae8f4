// Pull-to-refresh as a person does it: a finger pulls the list past its top or bottom edge; the
// header and footer arm 60 points past the edge, refresh when released armed, and go back to idle
// when their owner ends the refresh.
#include "WindowTest.h"

#include "DreloFooterView.h"
#include "DreloHeaderView.h"

#include "kit/base/AppContext.h"
#include "kit/base/Clock.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Settings.h"

namespace drelo_views_test {

using namespace kit::ui;

namespace {

// Records who began a refresh and does nothing else, so a refresh stays open until the test ends
// it. The raw pointers serve only for comparing identity.
class ListOwner : public DreloBaseViewDelegate {
public:
    void refreshViewBeginRefreshing(DreloBaseView& view) override { begun.push_back(&view); }
    std::vector<DreloBaseView*> begun;
};

// The list is 504 points high with 1000 points of content, so its furthest resting offset is 496.
// Derived fixtures add a header or footer to this same list.
class DreloTest : public testing_support::WindowTest {
protected:
    DreloTest() {
        list->setContentSize({320, 1000});
        window->addSubview(list);
        // Registered in the base constructor, before a derived fixture's members are made, so the
        // notification a header posts on creation is counted too.
        refreshovers = host.context().notifications().addObserver(
            "refreshover", [this](const kit::Notification&) { ++refreshoverCount; });
    }

    // The finger comes down at `at` and moves `step` points at a time vertically, `steps` times;
    // `each` runs after every move. It stays down until lift().
    void pull(Point at, double step, int steps, const std::function<void()>& each = {}) {
        // Puts a finger down anew. To go on with the same touch, as one test does, move `finger`
        // and send touchMove directly.
        window->touchDown(at);
        finger = at;
        for (int i = 0; i < steps; ++i) {
            host.advance(headless::Host::TouchStepSeconds);
            finger.y += step;
            window->touchMove(finger);
            if (each) {
                each();
            }
        }
    }
    void lift() {
        // Without the pause the last moves would count as a flick and the list would run on after
        // the release.
        host.advance(0.3); // the finger rests: no flick
        window->touchUp(finger);
        // Gives the loop a short turn to handle the release before the test reads the state.
        host.advance(0.05);
    }
    // Negative while the list is pulled past its top, so the header tests compare -offsetY() with
    // 60.
    double offsetY() const { return list->contentOffset().y; }

    std::shared_ptr<ScrollView> list = std::make_shared<ScrollView>(Rect{0, 64, 320, 504});
    std::shared_ptr<ListOwner> owner = std::make_shared<ListOwner>();
    kit::ObserverToken refreshovers;
    int refreshoverCount = 0;
    // The last touch position, kept between pull() and lift() so that the release happens where
    // the finger stopped.
    Point finger;
};

class DreloHeaderTest : public DreloTest {
protected:
    DreloHeaderTest() {
        header->setDelegate(owner);
        refreshoverCount = 0; // the header announced itself when it was made
    }
    // Made after the base class is complete, so the list and the observer already exist, and
    // before the constructor body, which then clears the count.
    std::shared_ptr<DreloHeaderView> header = DreloHeaderView::initWithScrollView(list);
};

TEST_F(DreloHeaderTest, SitsAboveTheContentIdleAndAnnouncesItselfOnce) {
    // At 200 points high and starting at -200, the header ends exactly where the content begins.
    // Its label spans 160 to 180, leaving 20 points below it.
    EXPECT_EQ(header->frame(), Rect(0, -200, 320, 200));
    EXPECT_EQ(header->state(), DreloBaseView::StateNormal);
    EXPECT_EQ(header->statusLabel()->text(), "下拉刷新");
    EXPECT_EQ(header->statusLabel()->frame(), Rect(0, 160, 320, 20));
    EXPECT_EQ(header->backgroundColor(), Color::fromRGB(239, 239, 244));
    EXPECT_EQ(refreshoverCount, 0);
    auto another = DreloHeaderView::initWithScrollView(list);
    EXPECT_EQ(refreshoverCount, 1) << "creating a header posts refreshover";
}

TEST_F(DreloHeaderTest, ArmsJustPastSixtyPointsAndNotAtOrBelow) {
    // Start values that the first sample on each side replaces: the nearest pull at or under 60
    // and the nearest one over it.
    double closestBelow = 0, closestPast = 1e9;
    // Half-point steps give samples close to the threshold on both sides. The list moves less than
    // the finger past its edge, so 160 points of finger make a smaller pull.
    pull({160, 150}, 0.5, 320, [&] {
        double d = -offsetY();
        bool armed = header->state() == DreloBaseView::StatePulling;
        EXPECT_EQ(armed, d > 60) << "pulled " << d;
        if (d <= 60) {
            closestBelow = std::max(closestBelow, d);
        } else {
            closestPast = std::min(closestPast, d);
        }
    });
    // These two checks prove the samples really came near 60; without them the comparison in the
    // loop could pass on coarse steps.
    EXPECT_GT(closestBelow, 59.5) << "a sample just below the threshold";
    EXPECT_LT(closestPast, 60.5) << "a sample just past it";
    EXPECT_EQ(header->statusLabel()->text(), "松开立即刷新");
    EXPECT_EQ(header->arrowImage()->transform(), AffineTransform::rotation(M_PI));
    EXPECT_TRUE(owner->begun.empty());

    lift();
    EXPECT_EQ(header->state(), DreloBaseView::StateRefreshing);
    ASSERT_EQ(owner->begun.size(), 1U);
    EXPECT_EQ(owner->begun[0], header.get());
    EXPECT_EQ(header->statusLabel()->text(), "正在刷新...");
    // The inset of 60 moves the list's resting place, so it settles at -60 instead of 0 and the
    // header stays visible.
    EXPECT_EQ(list->contentInset().top, 60);
    EXPECT_EQ(offsetY(), -60) << "the header stays in sight";
    EXPECT_TRUE(shows(header->activityView()));
    EXPECT_FALSE(shows(header->arrowImage()));
}

// On a loaded machine the first frame of the list's way back may come after the whole way back's
// time: the header still sees the release before the list is back at its top.
TEST_F(DreloHeaderTest, ReleasedArmedItRefreshesWhenTheFirstFrameAfterTheReleaseComesLate) {
    pull({160, 150}, 4, 40);
    ASSERT_EQ(header->state(), DreloBaseView::StatePulling);
    // Releases directly instead of through lift(), whose small advances would give the loop its
    // turns in time.
    window->touchUp(finger);
    // Time passes for the clock, but the loop gets no turn until long after the way back's time.
    auto& clock = static_cast<kit::ManualClock&>(host.context().loop().clock());
    // Moves the clock alone by a full second; the single runOnce() after it is then the first
    // frame after the release.
    clock.advance(1);
    host.context().loop().runOnce(0);
    EXPECT_EQ(header->state(), DreloBaseView::StateRefreshing);
    EXPECT_EQ(owner->begun.size(), 1U);
}

TEST_F(DreloHeaderTest, ReleasingShortOfTheThresholdRefreshesNothing) {
    pull({160, 150}, 2, 40); // about 45 points of pull
    EXPECT_LT(-offsetY(), 60);
    lift();
    host.advance(1);
    EXPECT_EQ(header->state(), DreloBaseView::StateNormal);
    EXPECT_TRUE(owner->begun.empty());
    EXPECT_EQ(refreshoverCount, 0);
    EXPECT_EQ(offsetY(), 0) << "the list springs back";
}

TEST_F(DreloHeaderTest, PullingBackFromArmedPostsRefreshoverButStoresNoTime) {
    // The finger goes down 80 x 2 = 160 points and arms the header, then comes back 60 x 2 = 120.
    // The 40 left are too few to stay armed, since even 80 give a pull of only about 45.
    pull({160, 150}, 2, 80);
    EXPECT_EQ(header->state(), DreloBaseView::StatePulling);
    for (int i = 0; i < 60; ++i) {
        host.advance(headless::Host::TouchStepSeconds);
        finger.y -= 2;
        window->touchMove(finger);
    }
    EXPECT_EQ(header->state(), DreloBaseView::StateNormal);
    // Going from armed to idle posts the notification although no refresh ran; the time is stored
    // only when a refresh ends.
    EXPECT_EQ(refreshoverCount, 1);
    EXPECT_FALSE(host.context().settings().hasKey("DreloHeaderView"));
    lift();
    EXPECT_TRUE(owner->begun.empty());
}

TEST_F(DreloHeaderTest, EndingTheRefreshStoresItsTimeAndPostsRefreshover) {
    pull({160, 150}, 2, 120);
    lift();
    ASSERT_EQ(header->state(), DreloBaseView::StateRefreshing);
    EXPECT_EQ(refreshoverCount, 0);

    pull({160, 200}, 3, 30); // more pulling while refreshing changes nothing
    lift();
    EXPECT_EQ(owner->begun.size(), 1U);

    host.advance(2); // the reply comes in
    // Read right after this call, the manual clock has not moved, so the stored time can be
    // compared exactly.
    header->endRefreshing();
    double now = host.context().now();
    EXPECT_EQ(header->state(), DreloBaseView::StateNormal);
    EXPECT_EQ(refreshoverCount, 1);
    EXPECT_EQ(header->lastUpdateTime(), now);
    EXPECT_EQ(host.context().settings().doubleForKey("DreloHeaderView"), now);
    EXPECT_EQ(list->contentInset().top, 0);
    // Removing the inset lets the list travel from -60 back to 0. The header watches that movement
    // too and must not take it for another pull.
    host.advance(0.3);
    EXPECT_EQ(offsetY(), 0) << "the list springs back to its top with the inset";
    EXPECT_EQ(header->state(), DreloBaseView::StateNormal) << "the spring back refreshes nothing";
    EXPECT_EQ(owner->begun.size(), 1U);
    EXPECT_EQ(refreshoverCount, 1);

    host.relaunch(); // the time is kept for the next run
    EXPECT_EQ(host.context().settings().doubleForKey("DreloHeaderView"), now);
}

TEST_F(DreloHeaderTest, HomeModeSpeaksOfTheChannelEditorAndShowsNoTextWhileRefreshing) {
    // Changes the label at once, without waiting for the next change of state.
    header->setIsHome(true);
    EXPECT_EQ(header->statusLabel()->text(), "下拉即可出现频道编辑");
    pull({160, 150}, 2, 120);
    EXPECT_EQ(header->statusLabel()->text(), "松开即可出现频道编辑");
    lift();
    EXPECT_EQ(header->statusLabel()->text(), "");
}

TEST_F(DreloHeaderTest, SettingTheSameStateChangesNothing) {
    // The second call finds the header already refreshing, so the owner hears of one refresh, not
    // two.
    header->beginRefreshing();
    header->beginRefreshing();
    EXPECT_EQ(owner->begun.size(), 1U);
}

TEST_F(DreloHeaderTest, AHeaderThatWentAwayNoLongerWatchesItsList) {
    auto count = refreshoverCount;
    // Taking the header off the list and dropping the fixture's pointer ends its life while the
    // list goes on. Pulling afterwards shows that it left no observer behind.
    header->removeFromSuperview();
    header.reset();
    pull({160, 150}, 2, 120);
    lift();
    EXPECT_TRUE(owner->begun.empty());
    EXPECT_EQ(refreshoverCount, count);
}

class DreloFooterTest : public DreloTest {
protected:
    // Unlike the header fixture, the counter is not cleared; the footer tests do not read it.
    DreloFooterTest() { footer->setDelegate(owner); }
    std::shared_ptr<DreloFooterView> footer = DreloFooterView::initWithScrollView(list);
};

TEST_F(DreloFooterTest, LoadsMoreWhenPulledPastTheContent) {
    EXPECT_EQ(footer->frame(), Rect(0, 1000, 320, 60));
    // 1000 points of content less the 504 of the list gives 496, the offset at which the content's
    // end meets the list's bottom edge. The pull is measured from there.
    EXPECT_EQ(footer->validY(), 496);
    EXPECT_EQ(footer->statusLabel()->text(), "上拉可以加载更多数据");
    list->setContentOffset({0, 496});
    // A negative step moves the finger up, which pulls past the bottom.
    pull({160, 400}, -2, 120);
    EXPECT_EQ(footer->state(), DreloBaseView::StatePulling);
    EXPECT_EQ(footer->statusLabel()->text(), "松开立即加载更多数据");
    lift();
    EXPECT_EQ(footer->state(), DreloBaseView::StateRefreshing);
    ASSERT_EQ(owner->begun.size(), 1U);
    EXPECT_EQ(owner->begun[0], footer.get());
    EXPECT_EQ(footer->statusLabel()->text(), "正在加载数据...");
    EXPECT_EQ(list->contentInset().bottom, 60);
    // The resting end of 496 plus the footer's inset of 60.
    EXPECT_EQ(offsetY(), 556);

    // The page arrives: the list grows and the footer goes quietly back to idle below it.
    list->setContentSize({320, 1500});
    // Ends the refresh through the loaded state: the inset goes, and the footer takes its new
    // place from the grown content.
    footer->setState(DreloBaseView::StateLoaded);
    EXPECT_EQ(footer->frame().origin.y, 1500);
    EXPECT_EQ(footer->statusLabel()->text(), "上拉可以加载更多数据");
    EXPECT_EQ(list->contentInset().bottom, 0);

    // The new end is 1500 - 504 = 996, so arming now depends on the footer having worked out its
    // limit again.
    list->setContentOffset({0, 996});
    pull({160, 400}, -2, 120);
    EXPECT_EQ(footer->state(), DreloBaseView::StatePulling) << "loaded arms like idle";
}

TEST_F(DreloFooterTest, UnderShortContentItSitsAtTheBottomAndArmsAfterSixtyPoints) {
    list->setContentSize({320, 300});
    // Content of 300 points fits in the list, so the list has to be told to bounce before it can
    // be pulled at all.
    list->setAlwaysBounceVertical(true);
    // One point short of the list's height of 504. With nothing to scroll the limit is 0, and the
    // footer arms once the offset itself passes 60.
    EXPECT_EQ(footer->frame().origin.y, 503);
    EXPECT_EQ(footer->validY(), 0);
    pull({160, 400}, -0.5, 400,
         [&] { EXPECT_EQ(footer->state() == DreloBaseView::StatePulling, offsetY() > 60) << offsetY(); });
}

TEST_F(DreloFooterTest, AHiddenOrTransparentFooterIgnoresPulls) {
    list->setContentOffset({0, 496});
    footer->setHidden(true);
    pull({160, 400}, -2, 120);
    lift();
    footer->setHidden(false);
    // A footer that is not hidden but almost fully transparent must be ignored as well, so the
    // same pull is made again from the list's end.
    footer->setAlpha(0.01);
    list->setContentOffset({0, 496});
    pull({160, 400}, -2, 120);
    lift();
    EXPECT_TRUE(owner->begun.empty());
    EXPECT_EQ(footer->state(), DreloBaseView::StateNormal);
}

TEST_F(DreloFooterTest, AFreedOrDetachedFooterIgnoresItsOldList) {
    // Detached first and then freed, so free() also has to cope with a footer that has no list.
    footer->setScrollView(nullptr);
    footer->free();
    list->setContentSize({320, 2000});
    EXPECT_EQ(footer->frame().origin.y, 1000) << "no longer follows the content";
    // The end of the grown content, 2000 - 504 = 1496, where an attached footer would arm.
    list->setContentOffset({0, 1496});
    pull({160, 400}, -2, 120);
    lift();
    EXPECT_TRUE(owner->begun.empty());
}

} // namespace

} // namespace drelo_views_test
