/*
 * Launches a headless app whose delegate puts up an empty white key window, then drives that
 * window for the tests. The constructor has to launch before it asks the host for the window,
 * since the delegate makes it during launch. Taps and drags at points go straight into the window
 * as touches, while tapping a button by title searches the view tree and goes through the host.
 */
#include "WindowTest.h"

#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/Button.h"
#include "kit/ui/Window.h"

namespace testing_support {

namespace {

class WindowDelegate : public kit::ui::ApplicationDelegate {
public:
    bool didFinishLaunching(kit::ui::Application&, const kit::Value&) override {
        window = std::make_shared<kit::ui::Window>(kit::ui::Rect{0, 0, 320, 568});
        window->setBackgroundColor(kit::ui::Color::white());
        window->makeKeyAndVisible();
        return true;
    }
    std::shared_ptr<kit::ui::Window> window;
};

} // namespace

WindowTest::WindowTest() : host([] { return std::make_shared<WindowDelegate>(); }) {
    EXPECT_TRUE(host.launch());
    window = host.window();
}

WindowTest::~WindowTest() = default;

void WindowTest::tap(kit::ui::Point point) {
    window->touchDown(point);
    window->touchUp(point);
}

void WindowTest::drag(kit::ui::Point from, kit::ui::Point to, int steps) {
    window->touchDown(from);
    // Counts from 1 because the finger already stands at `from`: with 5 steps k runs from 0.2 to
    // 1.0, so the last move reaches `to` before the lift.
    for (int i = 1; i <= steps; ++i) {
        double k = double(i) / steps;
        window->touchMove({from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
    }
    window->touchUp(to);
}

bool WindowTest::tapButton(const std::string& title) {
    auto found = host.findAll([&title](const kit::ui::View& view) {
        auto button = dynamic_cast<const kit::ui::Button*>(&view);
        return button && button->currentTitle() == title;
    });
    // front() on an empty vector is undefined, so the emptiness check has to come first.
    return !found.empty() && host.tap(found.front());
}

bool WindowTest::shows(const std::shared_ptr<kit::ui::View>& view) const {
    return view && host.isVisible(*view);
}

} // namespace testing_support
