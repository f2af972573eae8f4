// Screens come and go on the navigation stack as on the phone: the appearance calls in the
// platform's order, the did-calls only once the transition has run on the clock, the stack guard,
// the back button, modal screens and the swipe back.
#include "headless/Host.h"

#include "kit/base/AppContext.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace navigation_controller_test {

using namespace kit::ui;

namespace {

using Log = std::vector<std::string>;

class Page : public ViewController {
public:
    Page(std::string name, std::shared_ptr<Log> log) : m_name(std::move(name)), m_log(std::move(log)) {}
    void viewDidLoad() override {
        record("viewDidLoad");
        view()->setBackgroundColor(Color::white());
    }
    void viewWillAppear(bool animated) override { record("viewWillAppear", animated); }
    void viewDidAppear(bool animated) override { record("viewDidAppear", animated); }
    void viewWillDisappear(bool animated) override { record("viewWillDisappear", animated); }
    void viewDidDisappear(bool animated) override { record("viewDidDisappear", animated); }
    void didReceiveMemoryWarning() override { record("didReceiveMemoryWarning"); }

private:
    void record(const std::string& what) { m_log->push_back(m_name + "." + what); }
    void record(const std::string& what, bool animated) {
        m_log->push_back(m_name + "." + what + (animated ? "(animated)" : ""));
    }
    std::string m_name;
    std::shared_ptr<Log> m_log;
};

class StackDelegate : public ApplicationDelegate {
public:
    explicit StackDelegate(std::shared_ptr<Log> log) : m_log(std::move(log)) {}
    bool didFinishLaunching(Application&, const kit::Value&) override {
        root = std::make_shared<Page>("A", m_log);
        nav = std::make_shared<NavigationController>(root);
        window = std::make_shared<Window>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        return true;
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<NavigationController> nav;
    std::shared_ptr<Page> root;

private:
    std::shared_ptr<Log> m_log;
};

class NavigationTest : public ::testing::Test {
protected:
    NavigationTest() : log(std::make_shared<Log>()), host([this] { return std::make_shared<StackDelegate>(log); }) {
        host.launch();
        app = std::static_pointer_cast<StackDelegate>(host.delegate());
        log->clear();
    }
    std::shared_ptr<Page> screen(const std::string& name) { return std::make_shared<Page>(name, log); }
    NavigationController& nav() { return *app->nav; }
    Log takeLog() { return std::exchange(*log, {}); }

    std::shared_ptr<Log> log;
    headless::Host host;
    std::shared_ptr<StackDelegate> app;
};

TEST(NavigationLaunchTest, TheRootAppearsWhenTheAppLaunches) {
    auto log = std::make_shared<Log>();
    headless::Host host([log] { return std::make_shared<StackDelegate>(log); });
    host.launch();
    EXPECT_EQ(*log, (Log{"A.viewDidLoad", "A.viewWillAppear", "A.viewDidAppear"}));
}

TEST_F(NavigationTest, PushAndPopCallTheAppearanceMethodsInThePlatformsOrder) {
    struct Case {
        const char* name;
        bool animated;
        Log atOnce;
        Log afterTransition;
    };
    // Push B on A, then pop back to A.
    const Case pushes[] = {
        {"animated",
         true,
         {"B.viewDidLoad", "A.viewWillDisappear(animated)", "B.viewWillAppear(animated)"},
         {"A.viewDidDisappear(animated)", "B.viewDidAppear(animated)"}},
        {"not animated",
         false,
         {"B.viewDidLoad", "A.viewWillDisappear", "B.viewWillAppear", "A.viewDidDisappear", "B.viewDidAppear"},
         {}},
    };
    const Case pops[] = {
        {"animated",
         true,
         {"B.viewWillDisappear(animated)", "A.viewWillAppear(animated)"},
         {"B.viewDidDisappear(animated)", "A.viewDidAppear(animated)"}},
        {"not animated",
         false,
         {"B.viewWillDisappear", "A.viewWillAppear", "B.viewDidDisappear", "A.viewDidAppear"},
         {}},
    };
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(pushes[i].name);
        auto b = screen("B");
        nav().pushViewController(b, pushes[i].animated);
        EXPECT_EQ(nav().topViewController(), b);
        EXPECT_EQ(takeLog(), pushes[i].atOnce);
        host.advance(NavigationController::TransitionDuration - 0.01);
        EXPECT_EQ(takeLog(), Log{});
        host.advance(0.01);
        EXPECT_EQ(takeLog(), pushes[i].afterTransition);

        std::weak_ptr<ViewController> gone = b;
        EXPECT_EQ(nav().popViewController(pops[i].animated), b);
        b.reset();
        EXPECT_EQ(takeLog(), pops[i].atOnce);
        host.advance(NavigationController::TransitionDuration);
        EXPECT_EQ(takeLog(), pops[i].afterTransition);
        EXPECT_TRUE(gone.expired()) << "a popped screen is freed once its transition has run";
        EXPECT_EQ(nav().viewControllers().size(), 1u);
    }
}

TEST_F(NavigationTest, PushingAScreenAlreadyOnTheStackIsIgnored) {
    auto b = screen("B");
    nav().pushViewController(b, false);
    takeLog();
    nav().pushViewController(b, true);
    nav().pushViewController(app->root, true);
    nav().pushViewController(nullptr, true);
    host.advance(1);
    EXPECT_EQ(nav().viewControllers(), (std::vector<std::shared_ptr<ViewController>>{app->root, b}));
    EXPECT_EQ(takeLog(), Log{});
}

TEST_F(NavigationTest, ANewPushFinishesTheRunningTransitionFirst) {
    auto b = screen("B"), c = screen("C");
    nav().pushViewController(b, true);
    nav().pushViewController(c, true);
    EXPECT_EQ(takeLog(), (Log{"B.viewDidLoad", "A.viewWillDisappear(animated)", "B.viewWillAppear(animated)",
                              "A.viewDidDisappear(animated)", "B.viewDidAppear(animated)", "C.viewDidLoad",
                              "B.viewWillDisappear(animated)", "C.viewWillAppear(animated)"}));
    host.advance(NavigationController::TransitionDuration);
    EXPECT_EQ(takeLog(), (Log{"B.viewDidDisappear(animated)", "C.viewDidAppear(animated)"}));
}

TEST_F(NavigationTest, PopToAScreenAndToTheRootSkipTheScreensBetween) {
    auto b = screen("B"), c = screen("C"), d = screen("D");
    nav().setViewControllers({app->root, b, c, d}, false);
    takeLog();

    auto popped = nav().popToViewController(b, true);
    EXPECT_EQ(popped, (std::vector<std::shared_ptr<ViewController>>{c, d}));
    host.advance(NavigationController::TransitionDuration);
    EXPECT_EQ(takeLog(), (Log{"B.viewDidLoad", "D.viewWillDisappear(animated)", "B.viewWillAppear(animated)",
                              "D.viewDidDisappear(animated)", "B.viewDidAppear(animated)"}));
    EXPECT_EQ(nav().topViewController(), b);
    EXPECT_EQ(c->navigationController(), nullptr);

    EXPECT_TRUE(nav().popToViewController(screen("stranger"), false).empty());
    EXPECT_TRUE(nav().popToViewController(b, false).empty()) << "popping to the top screen pops nothing";

    EXPECT_EQ(nav().popToRootViewController(false), (std::vector<std::shared_ptr<ViewController>>{b}));
    EXPECT_EQ(takeLog(), (Log{"B.viewWillDisappear", "A.viewWillAppear", "B.viewDidDisappear", "A.viewDidAppear"}));
    EXPECT_TRUE(nav().popToRootViewController(false).empty());
    EXPECT_EQ(nav().popViewController(false), nullptr);
}

TEST_F(NavigationTest, TheBarShowsTheTopTitleAndItsBackButtonPops) {
    app->root->setTitle("首页");
    auto b = screen("B");
    b->setTitle("商品详情");
    nav().pushViewController(b, false);
    EXPECT_EQ(host.findClass("NavigationBarTitle")->displayedText(), "商品详情");

    auto back = host.findClass("NavigationBarBackButton");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->displayedText(), "首页") << "the back button carries the title of the screen below";
    ASSERT_TRUE(host.tap(back));
    host.advance(NavigationController::TransitionDuration);
    EXPECT_EQ(nav().topViewController(), app->root);
    EXPECT_EQ(host.findClass("NavigationBarTitle")->displayedText(), "首页");
    EXPECT_EQ(host.findClass("NavigationBarBackButton"), nullptr);
}

TEST_F(NavigationTest, ALeftItemWithACustomViewReplacesTheBackButton) {
    auto b = screen("B");
    auto back = std::make_shared<View>(Rect{0, 0, 44, 44});
    back->setTag(77);
    b->view();
    b->navigationItem().setLeftBarButtonItem(BarButtonItem::withCustomView(back));
    b->setTitle("详情");
    nav().pushViewController(b, false);
    EXPECT_EQ(host.findTag(77), back);
    EXPECT_EQ(host.findClass("NavigationBarBackButton"), nullptr);
    Rect inWindow = back->convertRectTo(back->bounds(), nullptr);
    EXPECT_EQ(inWindow, (Rect{NavigationBar::EdgeMargin, 20, 44, 44}));
}

TEST_F(NavigationTest, ScreensWithoutExtendedLayoutStartBelowTheBarAndFillItWhenItHides) {
    auto b = screen("B");
    b->setEdgesForExtendedLayout(RectEdge::None);
    nav().pushViewController(b, false);
    EXPECT_EQ(b->view()->frame(), (Rect{0, 64, 320, 504}));
    nav().setNavigationBarHidden(true, true);
    host.advance(NavigationController::BarAnimationDuration);
    EXPECT_EQ(b->view()->frame(), (Rect{0, 0, 320, 568}));
    EXPECT_TRUE(nav().navigationBar().isHidden());
}

// A screen lays its content out from its bounds when it loads: they are already those of the place
// it shows in, whoever asks for the view first.
TEST_F(NavigationTest, AScreenLoadsAtTheSizeOfThePlaceItShowsIn) {
    class Measured : public ViewController {
    public:
        void viewDidLoad() override { boundsAtLoad = view()->bounds(); }
        Rect boundsAtLoad;
    };
    auto pushed = std::make_shared<Measured>();
    nav().pushViewController(pushed, false);
    EXPECT_EQ(pushed->boundsAtLoad, (Rect{0, 0, 320, 568})) << "under the bar, as a screen starts";

    auto belowBar = std::make_shared<Measured>();
    belowBar->setEdgesForExtendedLayout(RectEdge::None);
    nav().pushViewController(belowBar, false);
    EXPECT_EQ(belowBar->boundsAtLoad, (Rect{0, 0, 320, 504}));

    auto presented = std::make_shared<Measured>();
    belowBar->presentViewController(presented, false);
    EXPECT_EQ(presented->boundsAtLoad, (Rect{0, 0, 320, 568}));
    presented->dismissViewController(false);

    auto alone = std::make_shared<Measured>();
    alone->view();
    EXPECT_EQ(alone->boundsAtLoad, (Rect{0, 0, 320, 568})) << "a view asked for early takes the window's size";

    host.window()->setFrame({0, 0, 375, 812});
    host.window()->layoutIfNeeded();
    auto taller = std::make_shared<Measured>();
    nav().pushViewController(taller, false);
    EXPECT_EQ(taller->boundsAtLoad, (Rect{0, 0, 375, 812}));
    auto early = std::make_shared<Measured>();
    early->view();
    EXPECT_EQ(early->boundsAtLoad, (Rect{0, 0, 375, 812}));
}

// A screen lays its covers over the place it loads in, before it takes its room under the bar: a
// view laid over the whole of it follows its visible area from then on; other views stay put.
TEST_F(NavigationTest, AViewLaidOverTheWholeScreenFollowsItsVisibleArea) {
    class Covered : public ViewController {
    public:
        void viewDidLoad() override {
            setEdgesForExtendedLayout(RectEdge::None);
            cover = std::make_shared<View>(view()->bounds());
            view()->addSubview(cover);
            strip = std::make_shared<View>(Rect{0, 0, view()->bounds().width(), 40});
            view()->addSubview(strip);
        }
        std::shared_ptr<View> cover, strip;
    };
    auto screen = std::make_shared<Covered>();
    nav().pushViewController(screen, false);
    EXPECT_EQ(screen->cover->frame(), (Rect{0, 0, 320, 504}));
    EXPECT_EQ(screen->strip->frame(), (Rect{0, 0, 320, 40}));

    nav().setNavigationBarHidden(true, false);
    EXPECT_EQ(screen->cover->frame(), (Rect{0, 0, 320, 568}));
    host.window()->setFrame({0, 0, 375, 812});
    host.window()->layoutIfNeeded();
    EXPECT_EQ(screen->cover->frame(), (Rect{0, 0, 375, 812}));
    EXPECT_EQ(screen->strip->frame(), (Rect{0, 0, 320, 40}));

    // A screen whose view scrolls: what lies in it is content, which keeps its size.
    class Scrolling : public ViewController {
    public:
        void loadView() override { setView(std::make_shared<ScrollView>(placeForView())); }
        void viewDidLoad() override {
            setEdgesForExtendedLayout(RectEdge::None);
            page = std::make_shared<View>(view()->bounds());
            view()->addSubview(page);
        }
        std::shared_ptr<View> page;
    };
    nav().setNavigationBarHidden(false, false);
    auto scrolling = std::make_shared<Scrolling>();
    nav().pushViewController(scrolling, false);
    EXPECT_EQ(scrolling->view()->bounds().height(), 812 - 64);
    EXPECT_EQ(scrolling->page->frame(), (Rect{0, 0, 375, 812}));
}

TEST_F(NavigationTest, ModalScreensAppearOverEverythingAndGoAwayAgain) {
    auto b = screen("B");
    nav().pushViewController(b, false);
    takeLog();
    auto modal = screen("M");
    bool presented = false;
    b->presentViewController(modal, true, [&] { presented = true; });
    EXPECT_EQ(app->nav->presentedViewController(), modal) << "the outermost container presents";
    EXPECT_EQ(modal->presentingViewController(), app->nav);
    EXPECT_EQ(takeLog(), (Log{"M.viewDidLoad", "B.viewWillDisappear(animated)", "M.viewWillAppear(animated)"}));
    EXPECT_FALSE(presented);
    host.advance(ViewController::PresentationDuration);
    EXPECT_TRUE(presented);
    EXPECT_EQ(takeLog(), (Log{"M.viewDidAppear(animated)", "B.viewDidDisappear(animated)"}));
    EXPECT_EQ(host.window()->subviews().back(), modal->view());
    EXPECT_FALSE(host.isVisible(*b->view())) << "what the modal screen covers is off the window";

    b->presentViewController(screen("N"), false);
    EXPECT_EQ(app->nav->presentedViewController(), modal) << "one presentation at a time";

    // A window that grows (a taller device) leaves no band under the modal screen.
    Rect window = host.window()->frame();
    host.window()->setFrame({window.x(), window.y(), window.width(), window.height() + 100});
    host.window()->layoutIfNeeded();
    EXPECT_EQ(modal->view()->frame(), host.window()->bounds());
    host.window()->setFrame(window);
    host.window()->layoutIfNeeded();

    bool dismissed = false;
    modal->dismissViewController(true, [&] { dismissed = true; });
    EXPECT_EQ(takeLog(), (Log{"M.viewWillDisappear(animated)", "B.viewWillAppear(animated)"}));
    host.advance(ViewController::PresentationDuration);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(takeLog(), (Log{"M.viewDidDisappear(animated)", "B.viewDidAppear(animated)"}));
    EXPECT_EQ(app->nav->presentedViewController(), nullptr);
    EXPECT_EQ(modal->view()->window(), nullptr);
    EXPECT_TRUE(host.isVisible(*b->view()));
}

TEST_F(NavigationTest, TheMemoryWarningReachesEveryScreenOnTheStack) {
    nav().pushViewController(screen("B"), false);
    takeLog();
    host.memoryWarning();
    EXPECT_EQ(takeLog(), (Log{"A.didReceiveMemoryWarning", "B.didReceiveMemoryWarning"}));
}

class RefusingSwipeBack : public GestureRecognizerDelegate {
public:
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return allow; }
    bool allow = false;
};

TEST_F(NavigationTest, ASwipeFromTheLeftEdgePopsUnlessTheDelegateRefuses) {
    auto b = screen("B");
    nav().pushViewController(b, false);
    auto delegate = std::make_shared<RefusingSwipeBack>();
    nav().interactivePopGestureRecognizer()->setDelegate(delegate);

    host.drag({5, 300}, {250, 300});
    host.advance(NavigationController::TransitionDuration);
    EXPECT_EQ(nav().topViewController(), b);

    host.drag({100, 300}, {300, 300});
    host.advance(NavigationController::TransitionDuration);
    EXPECT_EQ(nav().topViewController(), b) << "a swipe that starts away from the edge is no swipe back";

    delegate->allow = true;
    host.drag({5, 300}, {250, 300});
    host.advance(NavigationController::TransitionDuration);
    EXPECT_EQ(nav().topViewController(), app->root);
}

// The desktop's Esc: the window's back pops the top screen as the swipe back would, also over a
// picture that pans sideways (which takes a finger's swipe from the edge for itself), and only when
// that swipe could begin.
TEST_F(NavigationTest, TheWindowsBackPopsTheTopScreenWhenTheSwipeBackCouldBegin) {
    EXPECT_FALSE(app->window->sendBack()) << "the root stays";

    auto b = screen("B");
    nav().pushViewController(b, false);
    auto picture = std::make_shared<ScrollView>(b->view()->bounds());
    picture->setContentSize({picture->bounds().width() * 2, picture->bounds().height()});
    picture->setContentOffset({picture->bounds().width() / 2, 0});
    b->view()->addSubview(picture);
    host.drag({5, 300}, {250, 300});
    host.advance(NavigationController::TransitionDuration);
    ASSERT_EQ(nav().topViewController(), b);
    ASSERT_LT(picture->contentOffset().x, picture->bounds().width() / 2) << "the finger panned the picture";

    auto delegate = std::make_shared<RefusingSwipeBack>();
    nav().interactivePopGestureRecognizer()->setDelegate(delegate);
    EXPECT_FALSE(app->window->sendBack());
    EXPECT_EQ(nav().topViewController(), b) << "the screen refuses the swipe back";

    delegate->allow = true;
    auto c = screen("C");
    nav().pushViewController(c, true);
    EXPECT_FALSE(app->window->sendBack()) << "no back while a push runs";
    host.advance(NavigationController::TransitionDuration);
    EXPECT_TRUE(app->window->sendBack());
    host.advance(NavigationController::TransitionDuration);
    EXPECT_EQ(nav().topViewController(), b);

    // A panel that covers the screens and says nothing of its back still keeps it from them.
    auto panel = std::make_shared<View>(app->window->bounds());
    app->window->addSubview(panel);
    EXPECT_TRUE(app->window->sendBack()) << "kept";
    host.advance(NavigationController::TransitionDuration);
    EXPECT_EQ(nav().topViewController(), b);
    // A view behind it that takes the back is still asked.
    int cancels = 0;
    auto dim = std::make_shared<View>(app->window->bounds());
    dim->setBackAction([&cancels] { ++cancels; });
    app->window->insertSubviewBelow(dim, panel);
    EXPECT_TRUE(app->window->sendBack());
    EXPECT_EQ(cancels, 1);
    dim->removeFromSuperview();
    panel->removeFromSuperview();
    EXPECT_TRUE(app->window->sendBack());
    host.advance(NavigationController::TransitionDuration);
    EXPECT_EQ(nav().topViewController(), app->root);
}

// A screen that says what its own back does (as the app's screens run their back button's action).
class OwnBackPage : public Page {
public:
    using Page::Page;
    bool backRequested() override {
        ++backs;
        return true;
    }
    int backs = 0;
};

TEST_F(NavigationTest, TheWindowsBackRunsTheTopScreensOwnBackAndAtTheRootNothing) {
    auto own = std::make_shared<OwnBackPage>("B", log);
    nav().pushViewController(own, false);
    EXPECT_TRUE(app->window->sendBack());
    host.advance(NavigationController::TransitionDuration);
    EXPECT_EQ(own->backs, 1);
    EXPECT_EQ(nav().topViewController(), own) << "its own back decides; the stack does not pop it";

    nav().popViewController(false);
    auto root = std::make_shared<OwnBackPage>("R", log);
    nav().setViewControllers({root}, false);
    EXPECT_FALSE(app->window->sendBack()) << "at the root nothing";
    EXPECT_EQ(root->backs, 0);
}

// Panels say what their cancel is; the window's back finds the frontmost that shows, over the
// screens or inside the top screen, however tall the panels in front of it, and nothing under it
// moves.
TEST_F(NavigationTest, TheFrontmostPanelTakesTheWindowsBackWhereverItWasAdded) {
    auto b = screen("B");
    nav().pushViewController(b, false);
    struct Place {
        const char* name;
        std::function<std::shared_ptr<View>()> host;
    };
    const std::vector<Place> places{
        {"the window",
         [&] {
             return std::static_pointer_cast<View>(app->window);
         }},
        {"the navigation view",
         [&] {
             return nav().view();
         }},
        {"the screen's view",
         [&] {
             return b->view();
         }},
        {"a view inside the screen",
         [&] {
             auto inner = std::make_shared<View>(b->view()->bounds());
             b->view()->addSubview(inner);
             return inner;
         }},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        auto host = place.host();
        int cancels = 0;
        auto dim = std::make_shared<View>(host->bounds());
        dim->setBackAction([&] {
            ++cancels;
            dim->removeFromSuperview();
        });
        // A sheet taller than half the window, in front of the dim that holds its cancel.
        Rect area = host->bounds();
        auto card = std::make_shared<View>(Rect{0, area.height() - 400, area.width(), 400});
        host->addSubview(dim);
        host->addSubview(card);
        EXPECT_TRUE(app->window->sendBack());
        this->host.advance(NavigationController::TransitionDuration);
        EXPECT_EQ(cancels, 1);
        EXPECT_FALSE(dim->superview());
        EXPECT_EQ(nav().topViewController(), b);
        card->removeFromSuperview();

        // A panel without a cancel keeps the back; one that slid out of sight or was hidden has none.
        auto keeper = std::make_shared<View>(Rect{0, 300, 320, 200});
        keeper->setBackAction({});
        host->addSubview(keeper);
        EXPECT_TRUE(app->window->sendBack());
        this->host.advance(NavigationController::TransitionDuration);
        EXPECT_EQ(nav().topViewController(), b);
        keeper->setFrame({0, host->bounds().height() + 600, 320, 200});
        auto hidden = std::make_shared<View>(host->bounds());
        hidden->setBackAction({});
        hidden->setHidden(true);
        host->addSubview(hidden);
        auto faded = std::make_shared<View>(host->bounds());
        faded->setBackAction({});
        faded->setAlpha(0);
        host->addSubview(faded);
        EXPECT_TRUE(app->window->sendBack());
        this->host.advance(NavigationController::TransitionDuration);
        EXPECT_EQ(nav().topViewController(), app->root);
        for (const auto& view : {keeper, hidden, faded}) {
            view->removeFromSuperview();
        }
        nav().pushViewController(b, false);
    }
}

// A screen's animations hold it no longer than they run, and those that never end stop when it
// closes, whatever their completions hold on to.
TEST_F(NavigationTest, AScreenClosedWhileItAnimatesIsFreed) {
    struct Case {
        const char* name;
        // Starts an animation on `box`, a view of `page`, once the page shows; `heard` collects
        // what its completion is told.
        std::function<void(const std::shared_ptr<Page>& page, const std::shared_ptr<View>& box,
                           std::shared_ptr<std::vector<bool>> heard)>
            start;
        // Seconds between the start and the pop.
        double before;
        std::vector<bool> heardAtClose;
    };
    AnimationOptions forever;
    forever.repeat = true;
    forever.autoreverse = true;
    const Case cases[] = {
        {"a repeating animation holding its screen",
         [forever](auto page, auto box, auto heard) {
             View::animate(
                 1, 0, forever, [box] { box->setAlpha(0); },
                 [page, heard](bool finished) { heard->push_back(finished); });
         },
         0.5,
         {false}},
        {"an endless layer animation holding its screen",
         [](auto page, auto box, auto heard) {
             auto pulse = LayerAnimation::basic(LayerProperty::Scale, 1, 2, 0.5);
             pulse.repeatCount = LayerAnimation::Forever;
             pulse.onStop = [page, heard](bool finished) {
                 heard->push_back(finished);
             };
             box->addAnimation(pulse, "pulse");
         },
         0.5,
         {false}},
        {"a layer animation that ended but keeps showing its end",
         [](auto page, auto box, auto heard) {
             auto grow = LayerAnimation::basic(LayerProperty::Scale, 1, 2, 0.5);
             grow.removedOnCompletion = false;
             grow.fillForwards = true;
             grow.onStop = [page, heard](bool finished) {
                 heard->push_back(finished);
             };
             box->addAnimation(grow, "grow");
         },
         1,
         {true}},
        {"a long animation holding its screen weakly",
         [](auto page, auto box, auto heard) {
             std::weak_ptr<Page> weak = page;
             View::animate(
                 10, [box] { box->setAlpha(0); },
                 [weak, heard](bool finished) { heard->push_back(finished && !weak.expired()); });
         },
         0.5,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = screen("B");
        nav().pushViewController(page, true);
        host.advance(NavigationController::TransitionDuration);
        auto box = std::make_shared<View>(Rect{0, 100, 20, 20});
        page->view()->addSubview(box);
        auto heard = std::make_shared<std::vector<bool>>();
        c.start(page, box, heard);
        host.advance(c.before);

        std::weak_ptr<Page> gone = page;
        page.reset();
        box.reset();
        nav().popViewController(true);
        host.advance(NavigationController::TransitionDuration);
        EXPECT_TRUE(gone.expired());
        EXPECT_EQ(*heard, c.heardAtClose);
        host.advance(10); // what is still timed ends without the screen
    }
}

} // namespace

} // namespace navigation_controller_test
