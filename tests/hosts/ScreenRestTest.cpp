// A walk pictures a screen once it has come to rest, and the picture loader is part of that rest: a
// picture that never arrives within the wait, or one read again each time the clock moves on (a
// view that keeps asking for a sharper copy), fails the walk, and the failure names the picture's
// address. The pictures the local server sends, plain or as shops' servers send them, come to rest.
#include "headless/Host.h"

#include "ScreenTest.h"

#include "kit/base/AppContext.h"
#include "kit/base/Files.h"
#include "kit/base/Timer.h"
#include "kit/net/HttpClient.h"
#include "kit/net/ImageLoader.h"
#include "kit/services/RemoteImage.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/ViewController.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace screen_rest_test {

namespace {

class ScreenRestTest : public testing_support::ScreenTest {
protected:
    static constexpr double QuietWait = 1;

    // A plain screen with one picture view of 200 x 100 points that fits its picture in.
    std::shared_ptr<kit::ui::ImageView> showPictureView() {
        auto view = std::make_shared<kit::ui::ImageView>();
        headless::HostOptions options;
        options.quietWaitSeconds = QuietWait;
        showScreen(
            [view] {
                auto screen = std::make_shared<kit::ui::ViewController>();
                view->setFrame({0, 0, 200, 100});
                view->setContentMode(kit::ui::ContentMode::ScaleAspectFit);
                screen->view()->addSubview(view);
                return screen;
            },
            options);
        return view;
    }

    std::string picture(const std::string& name) const { return serverBase() + "/static/goods/" + name; }
};

TEST_F(ScreenRestTest, APictureThatNeverArrivesFailsTheRestNamingItsAddress) {
    auto view = showPictureView();
    holdReply("/static/goods/1.png");
    kit::loadImageInto(view, picture("1.png"), nullptr);

    EXPECT_FALSE(host().settleScreen(1, "held"));
    EXPECT_EQ(host().failures(), std::vector<std::string>{"held: the screen did not come to rest (nothing came in "
                                                          "for 1 s): the picture loader is still loading " +
                                                          picture("1.png")});
    releaseReplies();
}

// Each second of the clock asks for the picture at a larger size than memory holds, so it is read
// from its disk copy again: quiet between the reads, never at rest.
TEST_F(ScreenRestTest, APictureReadAgainEachTimeTheClockMovesFailsTheRestNamingItsAddress) {
    showPictureView();
    auto loader = kit::ImageLoader::shared();
    std::vector<std::shared_ptr<kit::ImageLoad>> loads;
    kit::Timer asking;
    asking.start(host().context().loop(), 0.5, true, [&] {
        kit::DecodeBound bound;
        bound.boxWidth = bound.boxHeight = 40 + 20 * int(loads.size());
        loads.push_back(loader->loadImage(picture("turned-3.jpg"), bound, {}));
    });

    EXPECT_FALSE(host().settleScreen(1, "asking"));
    EXPECT_EQ(host().failures(), std::vector<std::string>{"asking: the screen did not come to rest (its pictures are "
                                                          "read again each time the clock moves on): the picture "
                                                          "loader is still loading " +
                                                          picture("turned-3.jpg")});
}

// On a busy machine replies come slowly but they come: a screen that asks one thing after another,
// each answer a moment after its request, comes to rest however long all of them take together.
TEST_F(ScreenRestTest, RepliesThatComeSlowlyOneAfterAnotherStillBringTheScreenToRest) {
    showPictureView();
    sendsOutsideTheTable("/slow/step");
    setReply("/slow/step", devserver::Reply{});
    holdReply("/slow/step");
    constexpr int Steps = 30;
    int answered = 0;
    std::function<void()> ask = [&] {
        kit::HttpRequest request;
        request.url = serverBase() + "/slow/step";
        request.useCache = false;
        kit::HttpCallbacks callbacks;
        callbacks.onFinish = [&](const kit::HttpResponse&, std::string) {
            if (++answered < Steps) {
                ask();
            }
        };
        kit::HttpClient::shared()->send(request, callbacks);
    };
    ask();
    // The server answers each a tenth of a second after it came, so that all of them take three times
    // as long as the screen may stand still.
    std::atomic<bool> resting = false;
    std::thread slowServer([&] {
        while (!resting) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            releaseReplies();
        }
    });
    bool rested = host().settleScreen(1, "slow");
    resting = true;
    slowServer.join();
    EXPECT_TRUE(rested);
    EXPECT_EQ(answered, Steps);
    EXPECT_EQ(host().failures(), std::vector<std::string>{});
}

// Each shows the right way up: the turned ones tall or wide as their subject is.
TEST_F(ScreenRestTest, EveryKindOfPictureTheServerSendsComesToRestInViewsOfEveryShape) {
    enum Shape { Square, Wide, Tall };
    const std::pair<const char*, Shape> kinds[] = {
        {"1.png", Square},          {"turned-3.jpg", Wide},  {"turned-6.jpg", Tall}, {"turned-8.jpg", Tall},
        {"progressive.jpg", Wide},  {"grey.jpg", Square},    {"cmyk.jpg", Square},   {"alpha.png", Square},
        {"interlaced.png", Square}, {"animated.gif", Square}};
    auto view = showPictureView();
    for (kit::ui::Size size : {kit::ui::Size{200, 100}, kit::ui::Size{100, 200}, kit::ui::Size{150, 150}}) {
        for (auto mode : {kit::ui::ContentMode::ScaleAspectFit, kit::ui::ContentMode::ScaleAspectFill,
                          kit::ui::ContentMode::ScaleToFill}) {
            for (const auto& [kind, shape] : kinds) {
                SCOPED_TRACE(std::string(kind) + " in " + std::to_string(int(size.width)) + "x" +
                             std::to_string(int(size.height)) + ", mode " + std::to_string(int(mode)));
                view->setFrame({0, 0, size.width, size.height});
                view->setContentMode(mode);
                bool landed = false;
                kit::loadImageInto(view, picture(kind), nullptr, [&](bool loaded) { landed = loaded; });
                EXPECT_TRUE(host().settleScreen(1, kind));
                EXPECT_TRUE(landed);
                ASSERT_TRUE(view->image());
                int width = view->image()->pixelWidth(), height = view->image()->pixelHeight();
                EXPECT_EQ(width > height ? Wide : width < height ? Tall : Square, shape) << width << "x" << height;
            }
        }
    }
    EXPECT_EQ(host().failures(), std::vector<std::string>{});
}

} // namespace

} // namespace screen_rest_test
