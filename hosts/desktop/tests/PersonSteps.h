#pragma once
// A person's steps through the app's screens in the window, for the tests that go through them:
// clicking what shows, typing into a field found by its placeholder, and switching the root
// screen's page as its bottom bar would.

#include "desktop/DesktopHost.h"

#include "MainView.h"
#include "MainViewController.h"

#include "kit/ui/NavigationController.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace desktoptest {

// Clicks the frontmost view showing `text` once it shows and stands still (see clickOn).
::testing::AssertionResult clickText(desktop::DesktopHost& host, const std::string& text);

// Clicks the text field whose placeholder is `placeholder` and, once it has the keyboard, types
// `text` (plain ASCII) into it.
::testing::AssertionResult typeIntoField(desktop::DesktopHost& host, const std::string& placeholder,
                                         const std::string& text);

// The root screen's page `index` (MainView's numbering) with every pushed screen gone: the bottom
// bar that would switch pages is not placed, so the page is switched as its bar would.
bool openRootPage(kit::ui::NavigationController& nav, int64_t index);

// The root screen's page that shows, as `Page`, while no screen is pushed over the root screen.
template <class Page> std::shared_ptr<Page> rootPage(const kit::ui::NavigationController& nav) {
    auto root = std::dynamic_pointer_cast<MainViewController>(nav.viewControllers().front());
    return root && nav.viewControllers().size() == 1 ? std::dynamic_pointer_cast<Page>(root->mainView()->curShowView())
                                                     : nullptr;
}

} // namespace desktoptest
