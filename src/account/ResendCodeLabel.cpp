/*
 * Switches a label between a grey wait and a tappable state from a repeating one-second timer. The
 * view's interaction flag is the state itself: countDown() sets it, restart() clears it and
 * canResend() reads it. A label must come from make(), since the constructor sets neither text nor
 * timer.
 */
#include "ResendCodeLabel.h"

#include "kit/base/AppContext.h"

using kit::ui::Color;

namespace {

const Color Waiting = Color::fromRGB(178, 178, 178);
const Color Ready = Color::fromRGB(228, 44, 49);

} // namespace

std::shared_ptr<ResendCodeLabel> ResendCodeLabel::make(const kit::ui::Rect& frame, std::function<void()> resend) {
    auto label = std::make_shared<ResendCodeLabel>(frame);
    label->m_resend = std::move(resend);
    label->showWaiting(WaitSeconds);
    std::weak_ptr<ResendCodeLabel> weak = label;
    label->m_ticker.start(kit::AppContext::current().loop(), 1, true, [weak] {
        if (auto alive = weak.lock()) {
            alive->countDown();
        }
    });
    return label;
}

ResendCodeLabel::ResendCodeLabel(const kit::ui::Rect& frame) : Label(frame) {
    setFont(kit::ui::Font::system(13));
    setTextColor(Color::white());
    setNumberOfLines(2);
    setBackgroundColor(Waiting);
    setUserInteractionEnabled(false);
}

void ResendCodeLabel::showWaiting(int64_t seconds) {
    setText("  重新获取\n  验证码(" + std::to_string(seconds) + "s)");
}

void ResendCodeLabel::countDown() {
    int64_t n = m_timer;
    m_timer = n - 1;
    // From 60, the first tick shows 59 and the sixtieth shows 0; the next one finds n at 0 and
    // opens the button. Later ticks repeat the ready state until restart().
    if (n >= 1) {
        showWaiting(n - 1);
        setBackgroundColor(Waiting);
        return;
    }
    setText("  重新获取\n   验证码");
    setBackgroundColor(Ready);
    setUserInteractionEnabled(true);
}

void ResendCodeLabel::restart() {
    setUserInteractionEnabled(false);
    m_timer = WaitSeconds;
    setBackgroundColor(Waiting);
}

void ResendCodeLabel::touchesEnded(const kit::ui::Touches& touches) {
    Label::touchesEnded(touches);
    if (canResend()) {
        // Comes before the callback, so that a further tap already finds canResend() false.
        restart();
        if (m_resend) {
            m_resend();
        }
    }
}
