// The headless host's finger: tapping what shows a text says whether the finger reached it.
#include "headless/Host.h"

#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

namespace headless_host_test {

using namespace kit::ui;

namespace {

class OneWindow : public ApplicationDelegate {
public:
    bool didFinishLaunching(Application&, const kit::Value&) override {
        window = std::make_shared<Window>();
        window->makeKeyAndVisible();
        return true;
    }
    std::shared_ptr<Window> window;
};

TEST(HeadlessHost, TapOnATextSaysWhetherTheFingerReachedWhatShowsIt) {
    auto app = std::make_shared<OneWindow>();
    headless::Host host([app] { return app; });
    ASSERT_TRUE(host.launch());

    int pressed = 0;
    auto button = Button::make(ButtonType::Custom, {20, 100, 120, 44});
    button->setTitle("确定", ControlState::Normal);
    button->addTarget(ControlEvent::TouchUpInside, [&](Control&) { ++pressed; });
    app->window->addSubview(button);
    // The title is shown by the button's label, yet the finger lands on the button.
    EXPECT_TRUE(host.tapText("确定"));
    EXPECT_EQ(pressed, 1);

    auto covered = std::make_shared<Label>(Rect{20, 300, 200, 30});
    covered->setText("被挡住的文字");
    app->window->addSubview(covered);
    auto cover = std::make_shared<View>(Rect{0, 280, 320, 80});
    app->window->addSubview(cover);
    EXPECT_FALSE(host.tapText("被挡住的文字"));
}

} // namespace

} // namespace headless_host_test
