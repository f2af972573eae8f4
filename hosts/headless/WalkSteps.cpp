/*
 * Carries out a user's steps on the running app: reaching a page, tapping a text, typing into a
 * field, moving along the screen stack. Steps that look for something wait until it shows, act
 * through the host, and let the screen settle where a transition may follow. A step that fails
 * goes through one function that notes it with the caller's place in the source, and the helper
 * returns false or null, so a walk can go on or stop as it chooses.
 */
#include "WalkSteps.h"

#include "Host.h"
#include "WalkTimes.h"

#include "account/MineView.h"
#include "app/AppDelegate.h"
#include "app/MMViewController.h"
#include "app/MainView.h"
#include "app/MainViewController.h"

#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TextField.h"

#include <filesystem>
#include <string>

namespace headless {

namespace {

// Null until the app has a delegate; the callers below test for that.
std::shared_ptr<kit::ui::NavigationController> appNav() {
    auto app = AppDelegate::current();
    return app ? app->nav() : nullptr;
}

} // namespace

// The default for `where` is evaluated at the call, so it names the walk's own line. Helpers that
// call other helpers pass theirs on, or the note would point into this file.
bool stepDone(Host& host, bool done, std::string_view what, Where where) {
    if (!done) {
        auto file = std::filesystem::path(where.file_name()).filename().string();
        host.noteFailure(file + ":" + std::to_string(where.line()) + ": " + std::string(what));
    }
    return done;
}

std::shared_ptr<kit::ui::View> showRootPage(Host& host, int64_t index, Where where) {
    auto nav = appNav();
    if (!stepDone(host, nav && !nav->viewControllers().empty(), "the app has no screen stack", where)) {
        return nullptr;
    }
    // With the pushed screens gone, the page chosen below is what shows, and the front of the
    // stack is the root screen.
    nav->popToRootViewController(false);
    auto root = std::dynamic_pointer_cast<MainViewController>(nav->viewControllers().front());
    if (!stepDone(host, root != nullptr, "the root screen is not at the bottom of the stack", where)) {
        return nullptr;
    }
    // The root screen shows its pages without the bar its pushed screens bring.
    nav->setNavigationBarHidden(true, false);
    root->mainView()->didselectControlIndex(index);
    host.settleScreen(TransitionSeconds);
    return root->mainView()->curShowView();
}

std::shared_ptr<MineView> showMinePage(Host& host, Where where) {
    auto mine = std::dynamic_pointer_cast<MineView>(showRootPage(host, MainView::MinePage, where));
    stepDone(host, mine != nullptr, "the Mine page did not show", where);
    return mine;
}

bool tapShown(Host& host, std::string_view text, Where where) {
    auto target = host.waitToShow([&] { return host.findText(text); });
    if (!stepDone(host, target != nullptr, "no \"" + std::string(text) + "\" shows to tap", where)) {
        return false;
    }
    // Starts at the found view itself and stops at the innermost cell around it. Without a cell,
    // the target stays the view that shows the text.
    for (auto up = target; up; up = up->superview()) {
        if (std::dynamic_pointer_cast<kit::ui::TableViewCell>(up) ||
            std::dynamic_pointer_cast<kit::ui::CollectionViewCell>(up)) {
            target = up;
            break;
        }
    }
    bool tapped = host.tap(target);
    host.settleScreen(TransitionSeconds);
    return stepDone(host, tapped, "\"" + std::string(text) + "\" did not take the tap", where);
}

std::shared_ptr<kit::ui::TextField> shownField(Host& host, std::string_view placeholder) {
    // Of several fields with the same placeholder, the first the host lists is taken.
    auto fields = host.findAll([&](const kit::ui::View& view) {
        auto field = dynamic_cast<const kit::ui::TextField*>(&view);
        return field && field->placeholder() == placeholder;
    });
    return fields.empty() ? nullptr : std::dynamic_pointer_cast<kit::ui::TextField>(fields.front());
}

bool typeInto(Host& host, std::string_view placeholder, std::string_view text, Where where) {
    auto field = std::dynamic_pointer_cast<kit::ui::TextField>(
        host.waitToShow([&]() -> Host::ViewPtr { return shownField(host, placeholder); }));
    if (!stepDone(host, field != nullptr, "no field \"" + std::string(placeholder) + "\" shows", where)) {
        return false;
    }
    // The tap comes first, to put the field in focus; when it fails, nothing is typed.
    return stepDone(host, host.tap(field) && host.type(text),
                    "the field \"" + std::string(placeholder) + "\" took no typing", where);
}

std::shared_ptr<kit::ui::ViewController> frontScreen() {
    auto nav = appNav();
    if (!nav) {
        return nullptr;
    }
    std::shared_ptr<kit::ui::ViewController> front = nav->topViewController();
    // Follows the chain of presentations to its end. If the stack presents screen A, and A
    // presents a navigation controller whose top is B, the result is B; a navigation controller
    // without screens stands for itself.
    for (auto shown = nav->presentedViewController(); shown; shown = shown->presentedViewController()) {
        auto presentedNav = std::dynamic_pointer_cast<kit::ui::NavigationController>(shown);
        front = presentedNav && presentedNav->topViewController() ? presentedNav->topViewController() : shown;
    }
    return front;
}

size_t stackDepth() {
    auto nav = appNav();
    return nav ? nav->viewControllers().size() : 0;
}

void popTo(Host& host, size_t depth) {
    auto nav = appNav();
    // Compares the count before each pop: from 4 screens to a depth of 2 it pops twice, and a
    // depth at or above the present one pops nothing.
    while (nav && nav->viewControllers().size() > depth) {
        nav->popViewController(false);
    }
    host.settleScreen(TransitionSeconds);
}

void pushScreen(Host& host, const std::shared_ptr<kit::ui::ViewController>& screen) {
    if (auto nav = appNav()) {
        nav->pushViewController(screen, false);
        host.settleScreen(TransitionSeconds);
    }
}

void pushHolding(Host& host, const std::shared_ptr<kit::ui::View>& view, const std::string& title) {
    auto holder = std::make_shared<MMViewController>();
    holder->setTitle(title);
    pushScreen(host, holder);
    // Measured after the push has settled, when the holder's view has its place on screen.
    auto page = holder->view()->bounds();
    auto frame = view->frame();
    // A view 120 high keeps its 120, one of height 0 takes the page's height; its own origin and
    // width are dropped either way.
    view->setFrame({0, 0, page.width(), frame.height() > 0 ? frame.height() : page.height()});
    holder->view()->addSubview(view);
    host.settleScreen(TransitionSeconds);
}

} // namespace headless
