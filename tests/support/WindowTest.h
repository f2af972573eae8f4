#pragma once
// The fixture of view and widget tests: an app in the headless driver (fresh home folder, manual
// clock) with a white 320 × 568 key window and nothing on it. A test puts a view on `window` and
// uses it as a person would: host's hands find, tap, drag and type through the window's
// hit-testing; tap(point) and drag(from, to) touch window points directly, with no time passing
// between the finger's moves, for tests of touch handling itself.

#include "headless/Host.h"

#include "kit/ui/Geometry.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace testing_support {

class WindowTest : public ::testing::Test {
protected:
    WindowTest();
    ~WindowTest() override;

    // A finger goes down and up at a window point.
    void tap(kit::ui::Point point);
    // A finger goes down at `from`, moves to `to` in `steps` even moves and lifts, all at once.
    void drag(kit::ui::Point from, kit::ui::Point to, int steps = 5);
    // A finger taps the frontmost button titled `title`. False when none shows or something in
    // front of it takes the tap.
    bool tapButton(const std::string& title);
    // Is `view` on the window and showing now?
    bool shows(const std::shared_ptr<kit::ui::View>& view) const;
    // Time passes on the manual clock; timers and animations run on the way.
    void advance(double seconds) { host.advance(seconds); }

    headless::Host host;
    std::shared_ptr<kit::ui::Window> window;
};

} // namespace testing_support
