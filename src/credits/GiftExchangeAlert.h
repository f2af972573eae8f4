#pragma once
// The overlays both gift pages show when the exchange button is tapped: "你的积分不够" with the cost
// and the user's credits, or the confirmation "恭喜你!" with the credits left after the exchange.
// Each darkens the whole topmost screen (navigation bar included) until one of its buttons is
// tapped; the page hears the button's tag and removes the overlay. The window's back is its
// "关闭" or "暂时不换".

#include "GiftModel.h"

#include "kit/ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace kit::ui {
class ViewController;
}

class GiftExchangeAlert : public kit::ui::View {
public:
    // "关闭" and "暂时不换" are 0, "立即兑换" is 1.
    static constexpr int64_t CloseTag = 0;
    static constexpr int64_t ExchangeTag = 1;
    using ButtonAction = std::function<void(int64_t tag)>;

    static std::shared_ptr<GiftExchangeAlert> notEnough(const kit::ui::Rect& frame, int64_t cost, int64_t credits,
                                                        ButtonAction action);
    static std::shared_ptr<GiftExchangeAlert> confirmation(const kit::ui::Rect& frame, int64_t cost, int64_t credits,
                                                           ButtonAction action);

    // What the exchange button of a gift page checks, in order: a gift with none left does
    // nothing; a logged-out user gets the login prompt and a user without a mobile number the
    // bind-phone prompt; otherwise the user's credits pick the overlay, which goes on top of the
    // topmost screen. Answers the overlay, or null when none was shown.
    static std::shared_ptr<GiftExchangeAlert> askToExchange(const GiftModel& gift, ButtonAction action);
    // The key window's root controller, followed through what each presents.
    static std::shared_ptr<kit::ui::ViewController> appRootViewController();

    explicit GiftExchangeAlert(const kit::ui::Rect& frame);

private:
    struct Look;
    void build(const Look& look, ButtonAction action);
};
