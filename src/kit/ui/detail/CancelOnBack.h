#pragma once
// The window's back on a chooser of buttons over the screens (an alert, an action sheet): it closes
// as its back button does (the cancel button unless its maker named another); one without one
// waits for its answer, and the back goes no further. Not for app code.

namespace kit::ui::detail {

// True when the chooser, showing, took the back.
template <class Chooser> bool cancelOnBack(Chooser& chooser) {
    if (!chooser.isVisible()) {
        return false;
    }
    int answer = chooser.backButtonIndex();
    if (answer >= 0 && answer < chooser.numberOfButtons()) {
        chooser.dismissWithClickedButtonIndex(answer, true);
    }
    return true;
}

} // namespace kit::ui::detail
