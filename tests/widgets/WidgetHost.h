#pragma once
// A running app with a white key window and nothing else on it, driven through the headless host:
// the widgets' tests put a widget on the window and use it as a person would.

#include "headless/Host.h"

#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/Button.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>

namespace widgets_testing {

class WindowDelegate : public kit::ui::ApplicationDelegate {
public:
    bool didFinishLaunching(kit::ui::Application&, const kit::Value&) override {
        window = std::make_shared<kit::ui::Window>();
        window->setBackgroundColor(kit::ui::Color::white());
        window->makeKeyAndVisible();
        return true;
    }
    std::shared_ptr<kit::ui::Window> window;
};

class WidgetHostTest : public ::testing::Test {
protected:
    WidgetHostTest() : host([] { return std::make_shared<WindowDelegate>(); }) { host.launch(); }

    std::shared_ptr<kit::ui::Window> window() const { return host.window(); }
    // A finger taps the button titled `title` (the frontmost one showing). False when none shows
    // or something in front of it takes the tap.
    bool tapButton(const std::string& title) {
        auto found = host.findAll([&title](const kit::ui::View& view) {
            auto button = dynamic_cast<const kit::ui::Button*>(&view);
            return button && button->currentTitle() == title;
        });
        return !found.empty() && host.tap(found.front());
    }
    // Is `view` on the window and showing now?
    bool shows(const std::shared_ptr<kit::ui::View>& view) const { return view && host.isVisible(*view); }

    headless::Host host;
};

} // namespace widgets_testing
