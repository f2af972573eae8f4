#pragma once
// The window's back on a chooser of buttons over the screens (an alert, an action sheet): it closes
// as its cancel button does; one without a cancel button waits for its answer, and the back goes no
// further. Not for app code.

namespace kit::ui::detail {

// True when the chooser, showing, took the back.
template <class Chooser> bool cancelOnBack(Chooser& chooser) {
    if (!chooser.isVisible()) {
        return false;
    }
    int cancel = chooser.cancelButtonIndex();
    if (cancel >= 0 && cancel < chooser.numberOfButtons()) {
        chooser.dismissWithClickedButtonIndex(cancel, true);
    }
    return true;
}

} // namespace kit::ui::detail
