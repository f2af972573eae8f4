#pragma once
// The on-screen keyboard as the app sees it: notifications when it will show or hide (with its
// end frame, for screens that move their fields above it) and the input mode's primary language
// ("emoji" while the emoji keyboard is in use).

#include "kit/base/Value.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/View.h"

#include <memory>
#include <string>

namespace kit::ui {

namespace KeyboardNotification {
inline const std::string WillShow = "KeyboardWillShowNotification";
inline const std::string DidShow = "KeyboardDidShowNotification";
inline const std::string WillHide = "KeyboardWillHideNotification";
inline const std::string DidHide = "KeyboardDidHideNotification";
} // namespace KeyboardNotification

class Keyboard {
public:
    static constexpr double Height = 216;
    // How the keyboard slides in and out; a will-show or will-hide notification carries both.
    static constexpr double AnimationDuration = 0.25;
    static constexpr AnimationCurve AnimationCurveOfKeyboard = AnimationCurve::EaseInOut;
    struct Motion {
        double duration = AnimationDuration;
        AnimationCurve curve = AnimationCurveOfKeyboard;
    };

    // The frame the keyboard ends at (window coordinates) for a field with these input views.
    static Rect endFrame(const View* inputView, const View* accessoryView);
    // Posts will-show/did-show (userInfo: "endFrame" {x, y, width, height}, "beginFrame",
    // "duration" in seconds, "curve" as an AnimationCurve number) on the app's notification centre.
    static void postShow(const View* inputView, const View* accessoryView);
    static void postHide(const View* inputView, const View* accessoryView);
    static bool isVisible();
    // The end frame a will-show or will-hide notification carries in its user info (window
    // coordinates); an empty rectangle when it carries none.
    static Rect endFrameOf(const Value& userInfo);
    // The keyboard's motion a will-show or will-hide notification carries, for views that move with
    // it (View::animate with its duration and curve); the keyboard's own where it carries none.
    static Motion motionOf(const Value& userInfo);
    // A responder's own input views in place of the keyboard: the accessory bar on top of the
    // input view, both at the keyboard's place at the foot of `window` and in front of everything
    // else while the responder has focus. Either may be null.
    static void presentInputViews(View& window, const std::shared_ptr<View>& inputView,
                                  const std::shared_ptr<View>& accessoryView);
    static void dismissInputViews(const std::shared_ptr<View>& inputView, const std::shared_ptr<View>& accessoryView);

    // The current input mode's primary language: "zh-Hans" normally, "emoji" on the emoji keyboard.
    static std::string primaryLanguage();
    static void setPrimaryLanguage(std::string language);
};

} // namespace kit::ui
