// The base screen as a screen written on it uses it: loading, list, empty and message states of a
// request read through the reply envelope, the request cancelled when the screen goes, the back
// button, the page reports and the night skin; and the app's navigation stack.
#include "MMViewController.h"
#include "AppConfig.h"
#include "AppDelegate.h"
#include "HasNotView.h"
#include "MMHTTPRequest.h"
#include "MMRequestSlot.h"
#include "NavSafeViewController.h"
#include "Utils.h"

#include "ScreenTest.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/services/AnalyticsClient.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace mm_view_controller_test {

namespace {

constexpr const char* ListRoute = "Sample/getList";

using devserver::replyOf;

// A list screen written as README.md says: one request member, its reply read once, the states
// through the base.
class SampleListScreen : public MMViewController {
public:
    // Loading the view sends the request, so a test must set or hold the server's reply before it
    // shows the screen.
    void viewDidLoad() override {
        MMViewController::viewDidLoad();
        requestList();
    }

    void requestList() {
        showLoading();
        // The handler is kept for the request, which the screen itself owns; a strong pointer in
        // it would keep the screen alive after it leaves the stack, and the request would not be
        // cancelled with it.
        auto weak = weakSelf<SampleListScreen>();
        // The parameter is written as a path piece, name/value; the server reads it back as the
        // pair page = 1.
        m_listRequest.start(MMHTTPRequest::getWithBaseURLString(AppConfig::shared()->apiRoot() + ListRoute + "/",
                                                                std::string("page/1"), {}),
                            [weak](const MMReplyEnvelope& reply) {
                                // The locked pointer also keeps the screen alive until handleList
                                // returns.
                                if (auto screen = weak.lock()) {
                                    screen->handleList(reply);
                                }
                            });
    }

    // Ends in one of three states: a message, the empty view or rows. Loading is hidden before the
    // branch, so a failed reply does not leave it showing, and the failure returns before the data
    // is read.
    void handleList(const MMReplyEnvelope& reply) {
        ++handled;
        hideLoading();
        if (!reply.succeeded()) {
            // The server's own message wins when the reply has one, as with code 3 below; a body
            // that cannot be read gives the general network text.
            showMessage(reply.messageOr("网络不给力，请稍后再试"));
            return;
        }
        const kit::Value& rows = reply.data();
        // Called with false as well, which takes away an empty view left by an earlier reply. Data
        // that is not an array counts as empty.
        showEmpty(!rows.is_array() || rows.empty());
        double y = 0;
        // Iterating a JSON object would walk its values as if they were rows, so anything but an
        // array is replaced by an empty one. The choice yields a temporary copy, which the loop
        // keeps alive until it ends.
        for (const kit::Value& row : rows.is_array() ? rows : kit::Value::array()) {
            auto label = std::make_shared<kit::ui::Label>(kit::ui::Rect{0, y, 320, 40});
            label->setText(row.value("title", ""));
            view()->addSubview(label);
            // Labels are 40 high and stacked: the first row is at y 0, the second at 40.
            y += 40;
        }
    }

    bool isRequesting() const { return m_listRequest.isRunning(); }
    // Static, so it outlives the screens and also counts a reply that reaches a screen the test no
    // longer holds. It carries over between tests and must be set back to 0.
    static inline int handled = 0;

private:
    // Being a member ties the request to the screen: when the screen is destroyed the slot goes
    // too, and the request is cancelled.
    MMRequestSlot m_listRequest;
};

class MMViewControllerTest : public testing_support::ScreenTest {
protected:
    void SetUp() override {
        SampleListScreen::handled = 0;
        // A list route of the test's own, standing for any list screen's.
        sendsOutsideTheTable(ListRoute);
    }

    // The screen is built inside the maker and handed out through the captured variable, which
    // works because showScreen calls the maker before it returns.
    std::shared_ptr<SampleListScreen> showList() {
        std::shared_ptr<SampleListScreen> screen;
        showScreen([&] {
            screen = std::make_shared<SampleListScreen>();
            return screen;
        });
        return screen;
    }
};

TEST_F(MMViewControllerTest, ListLoadsThenShowsTheServersRows) {
    setApiReply(ListRoute, devserver::envelope(0, "", R"([{"title": "羊羔绒卫衣"}, {"title": "雪地靴"}])"));
    // Holding the reply freezes the screen in its loading state long enough to be checked;
    // releaseReplies then lets the rows come.
    holdReply(ListRoute);
    auto screen = showList();
    ASSERT_TRUE(waitForRequests(ListRoute));
    EXPECT_TRUE(screen->isLoading());
    EXPECT_EQ(received(ListRoute).back().pair("page"), "1");
    EXPECT_TRUE(received(ListRoute).back().signatureValid);

    releaseReplies();
    ASSERT_TRUE(waitForText("雪地靴"));
    EXPECT_TRUE(isShowing("羊羔绒卫衣"));
    EXPECT_FALSE(screen->isLoading());
    EXPECT_FALSE(screen->isShowingEmpty());
}

TEST_F(MMViewControllerTest, RepliesWithoutRowsOrWithoutSuccessShowTheirState) {
    struct Case {
        const char* name;
        devserver::Reply reply;
        bool empty;
        const char* message;
    };
    // The last case carries a successful envelope under status 500, so it passes only if the HTTP
    // status counts as well as the envelope's code.
    const std::vector<Case> cases{
        {"empty list", replyOf(200, devserver::envelope(0, "", "[]")), true, nullptr},
        {"refused", replyOf(200, devserver::envelope(3, "活动已结束", "[]")), false, "活动已结束"},
        {"not json", replyOf(200, "<html>bad gateway</html>", "text/html"), false, "网络不给力，请稍后再试"},
        {"http 500", replyOf(500, devserver::envelope(0, "", "[]")), false, "网络不给力，请稍后再试"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setReply(ListRoute, c.reply);
        auto screen = showList();
        ASSERT_TRUE(waitUntil([&] { return SampleListScreen::handled == 1; }));
        EXPECT_FALSE(screen->isLoading());
        EXPECT_EQ(screen->isShowingEmpty(), c.empty);
        if (c.empty) {
            EXPECT_TRUE(isShowing("这里还没有任何东西哟"));
        }
        if (c.message) {
            EXPECT_TRUE(isShowing(c.message));
        }
        // Each case waits for the count to reach 1; without this the next case would go on before
        // its own reply had come.
        SampleListScreen::handled = 0;
    }
}

TEST_F(MMViewControllerTest, LeavingTheScreenCancelsItsRequest) {
    holdReply(ListRoute);
    // A plain screen at the bottom gives the back button something to return to.
    showScreen([] { return std::make_shared<MMViewController>(); });
    std::weak_ptr<SampleListScreen> weak;
    {
        // The block ends the test's own strong pointer; otherwise the weak one could not expire,
        // whatever the stack did.
        auto screen = std::make_shared<SampleListScreen>();
        weak = screen;
        nav()->pushViewController(screen, true);
        advance(0.4);
        ASSERT_TRUE(waitForRequests(ListRoute));
        ASSERT_TRUE(screen->isRequesting());
        // The back button of the bar pops the stack.
        ASSERT_TRUE(host().tap(screen->navigationItem().leftBarButtonItem()->customView()));
        advance(0.4);
        EXPECT_EQ(nav()->viewControllers().size(), 1u);
    }
    EXPECT_TRUE(weak.expired());
    // The held reply goes out now; only the next screen's own reply is handled.
    releaseReplies();
    setApiReply(ListRoute, devserver::envelope(0, "", "[]"));
    nav()->pushViewController(std::make_shared<SampleListScreen>(), false);
    ASSERT_TRUE(waitUntil([] { return SampleListScreen::handled == 1; }));
    // Two requests reached the server, the cancelled one and the new one, yet only one reply was
    // handled.
    ASSERT_TRUE(waitForRequests(ListRoute, 2));
    EXPECT_EQ(SampleListScreen::handled, 1);
}

TEST_F(MMViewControllerTest, ReportsItsPageWhileOnScreenUnderItsClassName) {
    showScreen([] { return std::make_shared<MMViewController>(); });
    auto analytics = kit::AnalyticsClient::shared();
    EXPECT_EQ(analytics->openPages(), std::vector<std::string>{"MMViewController"});
    setApiReply(ListRoute, devserver::envelope(0, "", "[]"));
    nav()->pushViewController(std::make_shared<SampleListScreen>(), false);
    // One name, not two: the page below was closed when the new one covered it.
    EXPECT_EQ(analytics->openPages(), std::vector<std::string>{"SampleListScreen"});
    EXPECT_FALSE(nav()->isNavigationBarHidden());
}

TEST_F(MMViewControllerTest, NightModeNotificationSkinsTheSharedBar) {
    showScreen([] { return std::make_shared<MMViewController>(); });
    auto& center = kit::AppContext::current().notifications();
    center.post("nightMode", true);
    auto night = nav()->navigationBar().backgroundImage();
    // Posted without a value, the notification means day.
    center.post("nightMode");
    auto day = nav()->navigationBar().backgroundImage();
    ASSERT_TRUE(night && day);
    EXPECT_NE(night, day);
    EXPECT_EQ(MMViewController::navigationBarImageName(true), "night_nav_bg_7.png");
    EXPECT_EQ(MMViewController::navigationBarImageName(false), "nav_bg_7.png");
}

TEST_F(MMViewControllerTest, AppStackPushesEachScreenOnceAndPopsToTheRoot) {
    showScreen([] { return std::make_shared<MMViewController>(); });
    auto root = std::make_shared<MMViewController>();
    auto stack = NavSafeViewController::initWithRootViewController(root);
    EXPECT_TRUE(stack->canPushOrPop());
    auto first = std::make_shared<MMViewController>();
    auto second = std::make_shared<MMViewController>();
    stack->pushViewController(first, false);
    // The repeated push of the top screen is dropped, so the stack is root, first and second: 3.
    stack->pushViewController(first, false);
    stack->pushViewController(second, false);
    EXPECT_EQ(stack->viewControllers().size(), 3u);
    EXPECT_EQ(stack->navLock(), second);
    // The pops return the screens they take off: here only second, and further down first and
    // second together, 2.
    EXPECT_EQ(stack->popToViewController(first, false).size(), 1u);
    // A screen that has been popped may be pushed again; only a repeat while it is there is
    // refused.
    stack->pushViewController(second, false);
    EXPECT_EQ(stack->popToRootViewController(false).size(), 2u);
    EXPECT_EQ(stack->topViewController(), root);
}

// A screen with a row-like button that opens another such screen, as list rows do; RowPoint is on
// the button of whichever screen is on top (under the 64-point bar).
constexpr kit::ui::Point RowPoint{160, 64 + 222};

// Recursive only through the tap: each screen builds the next when its button is pressed. The
// stack is held weakly because it owns the screens that own these handlers, and a strong pointer
// would form a ring that is never freed.
std::shared_ptr<MMViewController> screenOpeningScreens(std::weak_ptr<NavSafeViewController> stack) {
    auto screen = std::make_shared<MMViewController>();
    // The button spans y 200 to 244 in the view; its middle, 222, lies at 286 in the window below
    // the 64-point bar, which is RowPoint.
    auto button = kit::ui::Button::make(kit::ui::ButtonType::Custom, {0, 200, 320, 44});
    button->addTarget(kit::ui::ControlEvent::TouchUpInside, [stack](kit::ui::Control&) {
        if (auto nav = stack.lock()) {
            nav->pushViewController(screenOpeningScreens(stack), true);
        }
    });
    screen->view()->addSubview(button);
    return screen;
}

TEST_F(MMViewControllerTest, ASecondTapWhileAPushSlidesInOpensNothingButTheAppsOwnPushesGoThrough) {
    launch([] { return std::make_shared<AppDelegate>(); });
    auto stack = std::dynamic_pointer_cast<NavSafeViewController>(AppDelegate::current()->nav());
    ASSERT_TRUE(stack);
    stack->pushViewController(screenOpeningScreens(stack), false);
    host().settle();
    // The launch may leave screens of its own on the stack, so the checks count from here and not
    // from zero.
    const size_t below = stack->viewControllers().size();
    // Two quick taps on the same spot: the second lands on the screen the first opens.
    host().tapAt(RowPoint);
    // Makes sure the slide is still under way, or the second tap would prove nothing.
    ASSERT_TRUE(stack->isPushing());
    host().tapAt(RowPoint);
    advance(1);
    EXPECT_EQ(stack->viewControllers().size(), below + 1) << "one screen for two quick taps";
    host().tapAt(RowPoint);
    advance(1);
    EXPECT_EQ(stack->viewControllers().size(), below + 2) << "a tap once the push has ended opens the next";

    // The app's own pushes in a row (the first-run screens, a notification's two screens) all go.
    auto first = std::make_shared<MMViewController>();
    auto second = std::make_shared<MMViewController>();
    // The second push starts while the first still slides. Only touches are held off then, not
    // calls, so both arrive: two screens from the taps and these two make below + 4.
    stack->pushViewController(first, true);
    stack->pushViewController(second, true);
    advance(1);
    EXPECT_EQ(stack->viewControllers().size(), below + 4);
    EXPECT_EQ(stack->topViewController(), second);
}

TEST_F(MMViewControllerTest, APushedScreenAnswersForTheSwipeBackWhichStillPops) {
    showScreen([] { return std::make_shared<MMViewController>(); });
    auto screen = std::make_shared<MMViewController>();
    nav()->pushViewController(screen, false);
    host().settle();
    auto swipe = nav()->interactivePopGestureRecognizer();
    // The screen is cast to its delegate base so that both sides compare as the same pointer type.
    EXPECT_EQ(swipe->delegate(), std::static_pointer_cast<kit::ui::GestureRecognizerDelegate>(screen));
    // Starts 2 points from the left edge, where the swipe back begins, and crosses most of the
    // width.
    host().drag({2, 300}, {260, 300}, 0.3);
    advance(1);
    EXPECT_EQ(nav()->viewControllers().size(), 1u);
}

} // namespace

} // namespace mm_view_controller_test
