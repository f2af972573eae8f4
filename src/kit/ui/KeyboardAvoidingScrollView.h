#pragma once
// A scroll view for forms: while the keyboard (or a field's own input view) covers part of it, its
// content gains that much room at the bottom and the field being edited scrolls above the keyboard.
// Both ways the inset and the content move with the keyboard, over its duration and curve.

#include "kit/base/NotificationCenter.h"
#include "kit/ui/ScrollView.h"

#include <functional>

namespace kit::ui {

class KeyboardAvoidingScrollView : public ScrollView {
public:
    explicit KeyboardAvoidingScrollView(const Rect& frame = {});
    std::string className() const override { return "KeyboardAvoidingScrollView"; }

private:
    void keyboardWillShow(const Notification& notification);
    void keyboardWillHide(const Notification& notification);
    // Runs `changes` animated as the keyboard of `notification` moves.
    static void withTheKeyboard(const Notification& notification, const std::function<void()>& changes);

    ObserverToken m_showObserver;
    ObserverToken m_hideObserver;
    double m_addedBottom = 0;
};

} // namespace kit::ui
