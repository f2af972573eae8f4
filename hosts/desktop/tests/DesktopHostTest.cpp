// The desktop window as a person uses it: real X pointer events land on the app's button and the
// window shows the changed screen.
#include "DesktopTestSupport.h"
#include "TempFolder.h"

#include "DevServer.h"

#include "kit/services/FeedbackClient.h"
#include "kit/services/ImagePickerController.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/Button.h"
#include "kit/ui/Color.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <X11/keysym.h>
#include <gtk/gtk.h>
#include <nlohmann/json.hpp>

#include <filesystem>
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

// A long list filling the window.
class ListDelegate : public kit::ui::ApplicationDelegate {
public:
    bool didFinishLaunching(kit::ui::Application&, const kit::Value&) override {
        window = std::make_shared<kit::ui::Window>();
        list = std::make_shared<kit::ui::ScrollView>(kit::ui::Rect{0, 0, 320, 568});
        list->setContentSize({320, 300 * 100});
        window->addSubview(list);
        window->makeKeyAndVisible();
        return true;
    }

    std::shared_ptr<kit::ui::Window> window;
    std::shared_ptr<kit::ui::ScrollView> list;
};

TEST(DesktopHost, OneWheelNotchMovesAListOneStep) {
    REQUIRE_DISPLAY();
    auto delegate = std::make_shared<ListDelegate>();
    desktop::DesktopHost host([delegate] { return delegate; });
    ASSERT_TRUE(host.launch());
    ASSERT_TRUE(desktoptest::waitForWindow(host));
    auto& list = *delegate->list;
    constexpr double Step = kit::ui::Window::WheelStepPoints;

    desktoptest::turnWheelAt(host, {160, 300}, 1);
    ASSERT_TRUE(desktoptest::spinUntil([&] { return list.contentOffset().y != 0; }));
    desktoptest::settle();
    EXPECT_EQ(list.contentOffset().y, Step);
    EXPECT_FALSE(list.isDecelerating());

    desktoptest::turnWheelAt(host, {160, 300}, 3);
    ASSERT_TRUE(desktoptest::spinUntil([&] { return list.contentOffset().y == 4 * Step; }));
    // A notch up goes back one step, not to the top.
    desktoptest::turnWheelAt(host, {160, 300}, -1);
    ASSERT_TRUE(desktoptest::spinUntil([&] { return list.contentOffset().y == 3 * Step; }));
    desktoptest::settle();
    EXPECT_EQ(list.contentOffset().y, 3 * Step);
}

TEST(DesktopHost, TheHomeFolderIsPrivateToItsUser) {
    REQUIRE_DISPLAY();
    testing_support::TempFolder temp;
    // A home an earlier run (or the user) made readable by others, and one the host makes.
    std::filesystem::path made = temp.path() / "made" / "home";
    std::filesystem::path earlier = temp.path() / "earlier";
    std::filesystem::create_directories(earlier);
    std::filesystem::permissions(earlier, std::filesystem::perms(0755));
    for (const auto& home : {made, earlier}) {
        SCOPED_TRACE(home.string());
        auto delegate = std::make_shared<TapDelegate>();
        desktop::DesktopOptions options;
        options.home = home;
        desktop::DesktopHost host([delegate] { return delegate; }, options);
        ASSERT_TRUE(host.launch());
        EXPECT_EQ(std::filesystem::status(home).permissions(), std::filesystem::perms::owner_all);
        host.terminate();
    }
}

// A screen that presents the album picker and closes it when the picker is cancelled, as the app's
// screens do.
class PickerDelegate : public kit::ui::ApplicationDelegate, public kit::ui::ImagePickerDelegate {
public:
    bool didFinishLaunching(kit::ui::Application&, const kit::Value&) override {
        window = std::make_shared<kit::ui::Window>();
        root = std::make_shared<kit::ui::ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        return true;
    }
    void didFinishPicking(kit::ui::ImagePickerController&, const kit::ui::PickedMedia&) override {}
    void didCancel(kit::ui::ImagePickerController&) override {
        ++cancels;
        root->dismissViewController(false);
    }

    std::shared_ptr<kit::ui::Window> window;
    std::shared_ptr<kit::ui::ViewController> root;
    int cancels = 0;
};

TEST(DesktopHost, EscapeClosesAPresentedAlbumPickerAsItsCancelDoes) {
    REQUIRE_DISPLAY();
    auto delegate = std::make_shared<PickerDelegate>();
    desktop::DesktopHost host([delegate] { return delegate; });
    ASSERT_TRUE(host.launch());
    ASSERT_TRUE(desktoptest::waitForWindow(host));
    auto picker = std::make_shared<kit::ui::ImagePickerController>();
    picker->setDelegate(delegate);
    delegate->root->presentViewController(picker, false);
    ASSERT_TRUE(desktoptest::spinUntil([&] { return desktoptest::findText("取消") != nullptr; }));

    // Keys go to the window under the pointer: a click on the empty album brings it there.
    desktoptest::clickAt(host, {160, 400});
    desktoptest::settle();
    ASSERT_EQ(delegate->cancels, 0);
    desktoptest::pressKey(host, XK_Escape);
    ASSERT_TRUE(desktoptest::spinUntil([&] { return delegate->cancels > 0; })) << desktoptest::shownTexts();
    EXPECT_EQ(delegate->cancels, 1);
    EXPECT_EQ(delegate->root->presentedViewController(), nullptr);
    EXPECT_EQ(desktoptest::findText("取消"), nullptr);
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

// The window's feedback reaches the configured feedback service (the local server under `make run`),
// which keeps it; a service that cannot be reached ends the post with an error on a later turn, so
// the screen that sent it says so instead of waiting for ever.
TEST(DesktopHost, FeedbackReachesTheConfiguredServiceAndFailsWhenItCannotBeReached) {
    REQUIRE_DISPLAY();
    devserver::DevServer server{devserver::Options{}};
    ASSERT_TRUE(server.start());
    auto delegate = std::make_shared<TapDelegate>();
    desktop::DesktopOptions options;
    options.configuration["feedback_base"] = server.baseUrl();
    desktop::DesktopHost host([delegate] { return delegate; }, options);
    ASSERT_TRUE(host.launch());
    ASSERT_TRUE(desktoptest::waitForWindow(host));

    auto waiter = std::make_shared<FeedbackWaiter>();
    auto client = kit::FeedbackClient::shared();
    client->setAppKey(devserver::Options().feedbackAppKey, waiter);
    ASSERT_TRUE(client->post(kit::Value{{"content", "好用。QQ:10086"}, {"contact", {{"uid", "-1"}}}}));
    EXPECT_FALSE(waiter->finished) << "the post ends on a later turn, not inside post()";
    ASSERT_TRUE(desktoptest::spinUntil([&] { return waiter->finished; }));
    EXPECT_EQ(waiter->error, std::nullopt);
    ASSERT_EQ(server.told().size(), 1u);
    EXPECT_EQ(server.told().back().rfind("feedback from 未登录的用户, QQ 10086: 好用 ", 0), 0u) << server.told().back();

    server.stop();
    waiter->finished = false;
    ASSERT_TRUE(client->post(kit::Value{{"content", "好用。QQ:10086"}}));
    EXPECT_FALSE(waiter->finished);
    ASSERT_TRUE(desktoptest::spinUntil([&] { return waiter->finished; }));
    EXPECT_TRUE(waiter->error.has_value());
    EXPECT_FALSE(client->isPosting());
}

} // namespace

} // namespace desktop_host_test
