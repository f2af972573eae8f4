#pragma once
// The label beside an SMS-code field that counts down the 60 seconds before a new code may be
// asked for ("  重新获取\n  验证码(59s)" on grey) and then turns into a button on the brand colour.
// It ticks every second on the app's loop for as long as it exists, so the countdown stops when
// its screen goes. Used by the phone registration, the password reset and the phone binding.

#include "kit/base/Timer.h"
#include "kit/ui/Label.h"

#include <cstdint>
#include <functional>

class ResendCodeLabel : public kit::ui::Label {
public:
    static constexpr int64_t WaitSeconds = 60;

    // Shows 60 and starts ticking.
    static std::shared_ptr<ResendCodeLabel> make(const kit::ui::Rect& frame, std::function<void()> resend);
    explicit ResendCodeLabel(const kit::ui::Rect& frame);

    // A new code was asked for: the label is inert and grey, and the wait starts over (its text
    // changes at the next tick).
    void restart();
    bool canResend() const { return isUserInteractionEnabled(); }
    int64_t secondsLeft() const { return m_timer; }

    void touchesEnded(const kit::ui::Touches& touches) override;

private:
    void countDown();
    void showWaiting(int64_t seconds);

    int64_t m_timer = WaitSeconds;
    std::function<void()> m_resend;
    kit::Timer m_ticker;
};
