/*
 * Carries out single steps on the app's screens and waits in between for what the next step needs.
 * Clicking hands clickOn a function that looks the view up, not a view found beforehand, so a view
 * that shows up late is still found. A failed step comes back as an AssertionResult naming the
 * field, or as false.
 */
#include "PersonSteps.h"

#include "DesktopTestSupport.h"

#include "kit/ui/TextField.h"

namespace desktoptest {

::testing::AssertionResult clickText(desktop::DesktopHost& host, const std::string& text) {
    return clickOn(host, [&] { return findText(text); });
}

::testing::AssertionResult typeIntoField(desktop::DesktopHost& host, const std::string& placeholder,
                                         const std::string& text) {
    std::shared_ptr<kit::ui::TextField> field;
    auto clicked = clickOn(host, [&]() -> std::shared_ptr<kit::ui::View> {
        auto found = findShown([&](const kit::ui::View& view) {
            auto shown = dynamic_cast<const kit::ui::TextField*>(&view);
            return shown && shown->placeholder() == placeholder;
        });
        // The first match wins. It is kept because the wait for the keyboard below needs the field
        // that was clicked.
        field = found.empty() ? nullptr : std::static_pointer_cast<kit::ui::TextField>(found.front());
        return field;
    });
    if (!clicked) {
        return clicked << " (the field \"" << placeholder << "\")";
    }
    // Keys typed before the field is first responder would not go to it.
    if (auto focused = spinUntil([&] { return field->isFirstResponder(); }); !focused) {
        return focused << " (the field \"" << placeholder << "\" did not take the keyboard)";
    }
    typeKeys(host, text);
    return ::testing::AssertionSuccess();
}

bool openRootPage(kit::ui::NavigationController& nav, int64_t index) {
    nav.popToRootViewController(false);
    auto root = std::dynamic_pointer_cast<MainViewController>(nav.viewControllers().front());
    if (!root) {
        return false;
    }
    // Popping comes first, so the bar is hidden for the root screen.
    nav.setNavigationBarHidden(true, false);
    root->mainView()->didselectControlIndex(index);
    return true;
}

} // namespace desktoptest
