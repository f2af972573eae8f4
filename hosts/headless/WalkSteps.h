#pragma once
// A person's steps that several walks share: bring a page of the root screen forward, tap the row or
// button that shows a text, type into the field that shows a placeholder, and go back down the
// stack to where a walk began.

#include "app/AppDelegate.h"

#include "kit/ui/NavigationController.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class MineView;

namespace headless {

class Host;

// The root screen's pages the walks open, by MainView's numbering (the home page is 0, Mine 6).
enum RootPage : int64_t { UnionPage = 1, ActivitiesPage = 2, DiscoverPage = 3, SortPage = 4, CreditMallPage = 5 };

// Pops every pushed screen, then switches the root screen to page `index` (MainView's numbering).
// The page shown, or none when the app has no root screen yet.
std::shared_ptr<kit::ui::View> showRootPage(Host& host, int64_t index);
// showRootPage for the Mine page.
std::shared_ptr<MineView> showMinePage(Host& host);

// Taps what shows `text`: the table row or collection cell around it when it sits in one, else the
// view itself; then lets a push finish. False when the text does not show.
bool tapShown(Host& host, std::string_view text);

// Taps the text field whose placeholder is `placeholder` and types `text` into it.
bool typeInto(Host& host, std::string_view placeholder, std::string_view text);

// The number of screens on the app's stack, and going back to that many without animation.
size_t stackDepth();
void popTo(Host& host, size_t depth);

// Opens `screen` as a push from the current screen would, without animation.
void pushScreen(Host& host, const std::shared_ptr<kit::ui::ViewController>& screen);

// Opens a plain screen titled `title` that shows `view` at the top of its page, as wide as the page
// and as high as the view's own frame (the whole page when the view has no height yet): for the
// views no screen of the app places.
void pushHolding(Host& host, const std::shared_ptr<kit::ui::View>& view, const std::string& title);

// The screen on top of the app's stack when it is a `Screen`.
template <class Screen> std::shared_ptr<Screen> topScreenAs() {
    auto nav = AppDelegate::current() ? AppDelegate::current()->nav() : nullptr;
    return nav ? std::dynamic_pointer_cast<Screen>(nav->topViewController()) : nullptr;
}

} // namespace headless
