#pragma once
// A scroll view for forms: while the keyboard (or a field's own input view) covers part of it, its
// content gains that much room at the bottom and the field being edited scrolls above the keyboard.

#include "kit/base/NotificationCenter.h"
#include "kit/ui/ScrollView.h"

namespace kit::ui {

class KeyboardAvoidingScrollView : public ScrollView {
public:
    explicit KeyboardAvoidingScrollView(const Rect& frame = {});
    std::string className() const override { return "KeyboardAvoidingScrollView"; }

private:
    void keyboardWillShow(const Notification& notification);
    void keyboardWillHide();

    ObserverToken m_showObserver;
    ObserverToken m_hideObserver;
    double m_addedBottom = 0;
};

} // namespace kit::ui
