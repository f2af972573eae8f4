#include "kit/ui/KeyboardAvoidingScrollView.h"

#include "kit/base/AppContext.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace kit::ui {

KeyboardAvoidingScrollView::KeyboardAvoidingScrollView(const Rect& frame) : ScrollView(frame) {
    NotificationCenter& center = AppContext::current().notifications();
    // The observers end with the view (the tokens), so the captured `this` never outlives it.
    m_showObserver = center.addObserver(KeyboardNotification::WillShow,
                                        [this](const Notification& notification) { keyboardWillShow(notification); });
    m_hideObserver = center.addObserver(KeyboardNotification::WillHide,
                                        [this](const Notification& notification) { keyboardWillHide(notification); });
}

void KeyboardAvoidingScrollView::withTheKeyboard(const Notification& notification,
                                                 const std::function<void()>& changes) {
    Keyboard::Motion motion = Keyboard::motionOf(notification.userInfo());
    AnimationOptions options;
    options.curve = motion.curve;
    options.beginFromCurrentState = true;
    View::animate(motion.duration, 0, options, changes);
}

void KeyboardAvoidingScrollView::keyboardWillShow(const Notification& notification) {
    Window* host = window();
    if (!host) {
        return;
    }
    const Value& end = notification.userInfo()["endFrame"];
    double keyboardTop = end.is_object() ? end.value("y", 0.0) : host->bounds().height();
    Rect mine = convertRectTo(bounds(), nullptr);
    double covered = std::max(0.0, mine.maxY() - keyboardTop);
    EdgeInsets inset = contentInset();
    inset.bottom += covered - m_addedBottom;
    m_addedBottom = covered;
    auto editing = std::dynamic_pointer_cast<View>(host->firstResponder());
    withTheKeyboard(notification, [&] {
        setContentInset(inset);
        if (editing && editing->isDescendantOf(this)) {
            // Grown by the covered part, so that the field ends above the keyboard, not above our edge.
            Rect field = editing->convertRectTo(editing->bounds(), this);
            scrollRectToVisible({field.origin, {field.width(), field.height() + covered}}, false);
        }
    });
}

void KeyboardAvoidingScrollView::keyboardWillHide(const Notification& notification) {
    EdgeInsets inset = contentInset();
    inset.bottom -= m_addedBottom;
    m_addedBottom = 0;
    // Content the smaller range leaves out springs back into it as the keyboard slides away.
    withTheKeyboard(notification, [&] { setContentInset(inset); });
}

} // namespace kit::ui
