// The desktop window as a person uses it: real X pointer events land on the app's button and the
// window shows the changed screen.
#include "DesktopTestSupport.h"

#include "kit/services/FeedbackClient.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/Button.h"
#include "kit/ui/Color.h"
#include "kit/ui/Window.h"

#include <gtk/gtk.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace desktop_host_test {

namespace {

using kit::ui::Color;

// A screen with one button that turns the window red.
class TapDelegate : public kit::ui::ApplicationDelegate {
public:
    bool didFinishLaunching(kit::ui::Application&, const kit::Value&) override {
        window = std::make_shared<kit::ui::Window>();
        window->setBackgroundColor(Color::white());
        button = kit::ui::Button::make(kit::ui::ButtonType::Custom, {60, 200, 200, 60});
        button->setBackgroundColor(Color::fromRGB(20, 60, 200));
        button->setTitle("变红");
        std::weak_ptr<kit::ui::Window> weak = window;
        button->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak](kit::ui::Control&) {
            if (auto strong = weak.lock()) {
                strong->setBackgroundColor(Color::fromRGB(230, 20, 20));
            }
        });
        window->addSubview(button);
        window->makeKeyAndVisible();
        return true;
    }

    std::shared_ptr<kit::ui::Window> window;
    std::shared_ptr<kit::ui::Button> button;
};

TEST(DesktopHost, ClickOnAButtonThroughXChangesTheShownScreen) {
    REQUIRE_DISPLAY();
    auto delegate = std::make_shared<TapDelegate>();
    desktop::DesktopHost host([delegate] { return delegate; });
    ASSERT_TRUE(host.launch());
    ASSERT_TRUE(desktoptest::waitForWindow(host));

    auto before = host.frame();
    ASSERT_TRUE(before);
    EXPECT_EQ(before->pixelWidth(), 640);
    EXPECT_EQ(before->pixelHeight(), 1136);
    EXPECT_EQ(desktoptest::pixel(*before, {20, 20}), 0xffffffu);
    uint64_t shown = host.frameNumber();

    desktoptest::clickAt(host, {160, 230});
    ASSERT_TRUE(desktoptest::spinUntil([&] {
        return desktoptest::pixel(*host.frame(), {20, 20}) == 0xe61414u;
    })) << "the window did not turn red";
    EXPECT_GT(host.frameNumber(), shown);

    // A click beside the button changes nothing, so no new picture is shown.
    shown = host.frameNumber();
    desktoptest::clickAt(host, {20, 500});
    desktoptest::settle();
    EXPECT_EQ(host.frameNumber(), shown);
}

// Records how the feedback post it sent ended.
class FeedbackWaiter : public kit::FeedbackDelegate {
public:
    void postFinished(const std::optional<std::string>& error) override {
        finished = true;
        this->error = error;
    }
    bool finished = false;
    std::optional<std::string> error;
};

TEST(DesktopHost, FeedbackFailsOnTheNextTurnInsteadOfWaitingForAServiceThatIsNotThere) {
    REQUIRE_DISPLAY();
    auto delegate = std::make_shared<TapDelegate>();
    desktop::DesktopHost host([delegate] { return delegate; });
    ASSERT_TRUE(host.launch());
    ASSERT_TRUE(desktoptest::waitForWindow(host));

    auto waiter = std::make_shared<FeedbackWaiter>();
    auto client = kit::FeedbackClient::shared();
    client->setAppKey("key", waiter);
    ASSERT_TRUE(client->post(kit::Value{{"content", "好用"}}));
    EXPECT_FALSE(waiter->finished) << "the post ends on a later turn, not inside post()";
    ASSERT_TRUE(desktoptest::spinUntil([&] { return waiter->finished; }));
    EXPECT_TRUE(waiter->error.has_value());
    EXPECT_FALSE(client->isPosting());
}

} // namespace

}  // namespace desktop_host_test
