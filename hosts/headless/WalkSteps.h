#pragma once
// A person's steps that several walks share: bring a page of the root screen forward, tap the row or
// button that shows a text, type into the field that shows a placeholder, and go back down the
// stack to where a walk began. A step that cannot be taken is noted on the host as a failure of the
// run, with the walk's file and line, so that no walk stops short without saying where.

#include "app/AppDelegate.h"

#include "kit/ui/NavigationController.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <source_location>
#include <string>
#include <string_view>

class MineView;

namespace kit::ui {
class TextField;
}

namespace headless {

class Host;

// The root screen's pages the walks open, by MainView's numbering (the home page is 0, Mine 6).
enum RootPage : int64_t { UnionPage = 1, ActivitiesPage = 2, DiscoverPage = 3, SortPage = 4, CreditMallPage = 5 };

using Where = std::source_location;

// Notes the failed step `what`, with the walk's file and line, and gives false; true when `done`.
bool stepDone(Host& host, bool done, std::string_view what, Where where = Where::current());

// Pops every pushed screen, then switches the root screen to page `index` (MainView's numbering).
// The page shown, or none (a failed step) when the app has no root screen.
std::shared_ptr<kit::ui::View> showRootPage(Host& host, int64_t index, Where where = Where::current());
// showRootPage for the Mine page.
std::shared_ptr<MineView> showMinePage(Host& host, Where where = Where::current());

// Taps what shows `text` once it shows (a reply on its way is waited for, see Host::waitToShow): the
// table row or collection cell around it when it sits in one, else the view itself; then lets a
// push finish. False (a failed step) when the text does not show.
bool tapShown(Host& host, std::string_view text, Where where = Where::current());

// The text field that shows the placeholder `placeholder`, if one does.
std::shared_ptr<kit::ui::TextField> shownField(Host& host, std::string_view placeholder);
// Taps the text field whose placeholder is `placeholder`, once it shows, and types `text` into it;
// false (a failed step) when no such field shows or it takes no typing.
bool typeInto(Host& host, std::string_view placeholder, std::string_view text, Where where = Where::current());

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

// topScreenAs, where the step before was to open that screen: none is a failed step, named `what`.
template <class Screen>
std::shared_ptr<Screen> expectScreen(Host& host, std::string_view what, Where where = Where::current()) {
    auto screen = topScreenAs<Screen>();
    stepDone(host, screen != nullptr, std::string(what) + " did not open", where);
    return screen;
}

// What a person sees in front: the screen a modal presentation shows, else the stack's top.
std::shared_ptr<kit::ui::ViewController> frontScreen();

} // namespace headless
