// A walk pictures a screen once it has come to rest, and the picture loader is part of that rest: a
// picture that never arrives within the wait, or one read again each time the clock moves on (a
// view that keeps asking for a sharper copy), fails the walk, and the failure names the picture's
// address.
#include "headless/Host.h"

#include "ScreenTest.h"

#include "kit/base/AppContext.h"
#include "kit/base/Files.h"
#include "kit/base/Timer.h"
#include "kit/net/ImageLoader.h"
#include "kit/services/RemoteImage.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/ViewController.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace screen_rest_test {

namespace {

class ScreenRestTest : public testing_support::ScreenTest {
protected:
    static constexpr double QuietWait = 0.5;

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
    EXPECT_EQ(host().failures(), std::vector<std::string>{"held: the screen did not come to rest (not quiet within "
                                                          "0.5 s): the picture loader is still loading " +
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

} // namespace

} // namespace screen_rest_test
