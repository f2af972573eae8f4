/*
 * Gives tests a window that is already visible and turns taps and drags into the touch events it
 * receives, while the app's clock moves only when a test advances it.
 */
#pragma once
// A running test app with a 320 × 568 key window, and a finger to touch it with.

#include "TestApp.h"

#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>

class UiTest : public ::testing::Test {
protected:
    UiTest() : window(std::make_shared<kit::ui::Window>(kit::ui::Rect{0, 0, 320, 568})) {
        window->setBackgroundColor(kit::ui::Color::white());
        window->makeKeyAndVisible();
    }

    void tap(kit::ui::Point p) {
        window->touchDown(p);
        window->touchUp(p);
    }
    void drag(kit::ui::Point from, kit::ui::Point to, int steps = 5) {
        window->touchDown(from);
        // The last step lands exactly on the end point, so the finger lifts without a further
        // jump.
        for (int i = 1; i <= steps; ++i) {
            double k = double(i) / steps;
            window->touchMove({from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
        }
        window->touchUp(to);
    }
    void advance(double seconds) { app.advance(seconds); }

    // Declared before the window so that the app is constructed first and destroyed last.
    testing_support::TestApp app;
    std::shared_ptr<kit::ui::Window> window;
};
