/*
 * Tracks whether the keyboard is up and which language it types, and announces its movements to
 * the app. Showing or hiding works out the frames from the input views, records the visibility,
 * then posts the will and did notifications back to back with the same user info, which endFrameOf
 * and motionOf read back for listeners. A responder's own input views are placed in the window and
 * taken out by separate calls, which neither post nor change the visibility.
 */
#include "kit/ui/Keyboard.h"

#include "kit/base/AppContext.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/Screen.h"
#include "kit/ui/View.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace kit::ui {

namespace {

struct KeyboardState {
    bool visible = false;
    std::string language = "zh-Hans";
};

// The current app's shared state, or one static state when no app is current, so that language and
// visibility can be used without an app.
KeyboardState& state() {
    if (AppContext* app = AppContext::currentOrNull()) {
        return *app->shared<KeyboardState>();
    }
    static KeyboardState outsideAnApp;
    return outsideAnApp;
}

Value rectValue(const Rect& r) {
    return Value{{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}};
}

// The notification centre belongs to the app, so without one nothing is posted, though the caller
// has already changed the state.
void post(const std::string& name, const Rect& begin, const Rect& end) {
    AppContext* app = AppContext::currentOrNull();
    if (!app) {
        return;
    }
    Value info{{"beginFrame", rectValue(begin)},
               {"endFrame", rectValue(end)},
               {"duration", Keyboard::AnimationDuration},
               {"curve", int(Keyboard::AnimationCurveOfKeyboard)}};
    app->notifications().post(name, {}, info);
}

} // namespace

// Measured up from the foot of the screen. The standard 216 points with a 40-point accessory view
// make 256, so on a screen 568 high the frame starts at y 312. An input view's own height replaces
// the 216.
Rect Keyboard::endFrame(const View* inputView, const View* accessoryView) {
    Rect screen = Screen::current().bounds();
    double height = inputView ? inputView->frame().height() : Height;
    if (accessoryView) {
        height += accessoryView->frame().height();
    }
    return {0, screen.height() - height, screen.width(), height};
}

void Keyboard::postShow(const View* inputView, const View* accessoryView) {
    Rect end = endFrame(inputView, accessoryView);
    // The keyboard starts one full height lower, just below the screen, and slides up.
    Rect begin = end.offsetBy(0, end.height());
    // Set before posting, so an observer that asks isVisible() already gets the new answer.
    state().visible = true;
    post(KeyboardNotification::WillShow, begin, end);
    post(KeyboardNotification::DidShow, begin, end);
}

// Takes the same views as the matching postShow; otherwise the begin frame would differ from where
// the keyboard stood.
void Keyboard::postHide(const View* inputView, const View* accessoryView) {
    Rect begin = endFrame(inputView, accessoryView);
    Rect end = begin.offsetBy(0, begin.height());
    state().visible = false;
    post(KeyboardNotification::WillHide, begin, end);
    post(KeyboardNotification::DidHide, begin, end);
}

void Keyboard::presentInputViews(View& window, const std::shared_ptr<View>& inputView,
                                 const std::shared_ptr<View>& accessoryView) {
    // With only an accessory view the area still includes the standard keyboard's height, so the
    // bar sits above that space and not at the foot of the screen.
    Rect area = endFrame(inputView.get(), accessoryView.get());
    double top = area.origin.y;
    if (accessoryView) {
        double height = accessoryView->frame().height();
        accessoryView->setFrame({area.origin.x, top, area.width(), height});
        window.addSubview(accessoryView);
        top += height;
    }
    if (inputView) {
        inputView->setFrame({area.origin.x, top, area.width(), inputView->frame().height()});
        window.addSubview(inputView);
    }
}

void Keyboard::dismissInputViews(const std::shared_ptr<View>& inputView, const std::shared_ptr<View>& accessoryView) {
    for (const auto& view : {inputView, accessoryView}) {
        if (view) {
            view->removeFromSuperview();
        }
    }
}

Rect Keyboard::endFrameOf(const Value& userInfo) {
    const Value* end = member(userInfo, "endFrame");
    if (!end || !end->is_object()) {
        return {};
    }
    return {readDouble(*end, "x"), readDouble(*end, "y"), readDouble(*end, "width"), readDouble(*end, "height")};
}

// Duration and curve fall back separately, so a notification with only one of them still has that
// one used. A negative duration becomes 0.
Keyboard::Motion Keyboard::motionOf(const Value& userInfo) {
    Motion motion;
    if (const Value* duration = member(userInfo, "duration"); duration && duration->is_number()) {
        motion.duration = std::max(0.0, duration->get<double>());
    }
    if (const Value* curve = member(userInfo, "curve"); curve && curve->is_number_integer()) {
        int number = curve->get<int>();
        // A number outside the enum's range keeps the default curve instead of being cast to a
        // value that does not exist.
        if (number >= int(AnimationCurve::EaseInOut) && number <= int(AnimationCurve::Linear)) {
            motion.curve = AnimationCurve(number);
        }
    }
    return motion;
}

bool Keyboard::isVisible() {
    return state().visible;
}

std::string Keyboard::primaryLanguage() {
    return state().language;
}

void Keyboard::setPrimaryLanguage(std::string language) {
    state().language = std::move(language);
}

} // namespace kit::ui
