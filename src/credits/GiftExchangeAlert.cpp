/*
 * Builds the two overlays of the gift pages and decides which one a tap on the exchange button
 * brings up. askToExchange runs the checks, finds the topmost controller and calls notEnough or
 * confirmation; each composes its own message and passes a Look to build, which does the shared
 * layout. Button taps and the back action end in the same ButtonAction with a tag. The overlay
 * does not remove itself: the caller keeps the returned pointer and takes it off the screen when
 * the action runs.
 */
#include "GiftExchangeAlert.h"

#include "BundlePicture.h"
#include "CreditColors.h"
#include "UIButton_Utils.h"
#include "UILabel_Utils.h"
#include "Utils.h"
#include "net/state/MMUserInfoManager.h"

#include "kit/ui/AttributedString.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <string>
#include <vector>

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Rect;

// The values in which the two overlays differ. It is filled by position in notEnough and
// confirmation, so the order of the fields matters: a swap of two doubles would still compile.
struct GiftExchangeAlert::Look {
    double boxHeight;
    const char* picture;
    // How far the picture's bottom reaches into the box.
    double pictureOverlap;
    const char* title;
    double titleTop;
    double titleHeight;
    double messageTop;
    double messageHeight;
    kit::ui::AttributedString message;
    std::vector<const char*> buttons; // left to right, tags from 0
};

GiftExchangeAlert::GiftExchangeAlert(const Rect& frame) : View(frame) {}

std::shared_ptr<GiftExchangeAlert> GiftExchangeAlert::notEnough(const Rect& frame, int64_t cost, int64_t credits,
                                                                ButtonAction action) {
    kit::ui::TextAttributes number;
    number.font = Font::named("Futura-Medium", 15);
    number.color = credit_colors::brandRed();
    kit::ui::AttributedString message("兑换此物品需要");
    message.append(Utils::stringFromInteger(cost), number);
    message.append("积分\n你目前的积分为");
    message.append(Utils::stringFromInteger(credits), number);
    message.append("积分");
    auto alert = std::make_shared<GiftExchangeAlert>(frame);
    alert->build({140, "alert_small_knave_4.png", 6.5, "你的积分不够", 20, 20, 40, 46, std::move(message), {"关闭"}},
                 std::move(action));
    return alert;
}

// Expects credits to be at least cost, which askToExchange ensures, because the difference is
// shown as the remainder. With 500 credits and a cost of 120 the text names 500, 120 and 380.
std::shared_ptr<GiftExchangeAlert> GiftExchangeAlert::confirmation(const Rect& frame, int64_t cost, int64_t credits,
                                                                   ButtonAction action) {
    kit::ui::TextAttributes number;
    number.color = credit_colors::brandRed();
    kit::ui::AttributedString message("你目前积分为");
    message.append(Utils::stringFromInteger(credits), number);
    message.append("分,参与兑换你将减少");
    message.append(Utils::stringFromInteger(cost), number);
    message.append("分，剩余");
    message.append(Utils::stringFromInteger(credits - cost), number);
    message.append("分~\n你确认要兑换吗？");
    auto alert = std::make_shared<GiftExchangeAlert>(frame);
    alert->build(
        {150, "alert_small_knave_5.png", 19, "恭喜你!", 15, 24, 39, 56, std::move(message), {"暂时不换", "立即兑换"}},
        std::move(action));
    return alert;
}

void GiftExchangeAlert::build(const Look& look, ButtonAction action) {
    setBackgroundColor(Color::fromRGB(0, 0, 0, 0.8));
    // The box leaves 30 on each side once it is centred: a frame 320 wide gives a box of 260.
    double boxWidth = bounds().width() - 60;
    auto box = std::make_shared<View>(Rect{0, 0, boxWidth, look.boxHeight});
    box->setCenter({bounds().width() / 2, bounds().height() / 2});
    box->setBackgroundColor(Color::fromRGB(255, 255, 255, 0.9));
    box->setCornerRadius(6);
    box->setClipsToBounds(true);
    addSubview(box);
    if (kit::ui::ImagePtr picture = bundlePicture(look.picture)) {
        auto mascot = std::make_shared<kit::ui::ImageView>(picture);
        kit::ui::Size size = mascot->bounds().size;
        // Places the picture so that its bottom lies pictureOverlap below the box's top edge. With
        // the box at y 200, an overlap of 19 and a picture 80 high, y is 139 and the bottom is at
        // 219. The picture is added to the overlay and not to the box, because the box clips its
        // children and would cut off the part that sticks out.
        mascot->setFrame({box->center().x - size.width / 2, box->frame().y() + look.pictureOverlap - size.height,
                          size.width, size.height});
        addSubview(mascot);
    }
    auto title =
        UILabel_Utils::defLabelWithFrame({10, look.titleTop, boxWidth - 20, look.titleHeight}, Font::boldSystem(17));
    title->setTextAlignment(kit::ui::TextAlignment::Center);
    title->setText(look.title);
    auto message =
        UILabel_Utils::defLabelWithFrame({10, look.messageTop, boxWidth - 20, look.messageHeight}, Font::system(14));
    message->setTextAlignment(kit::ui::TextAlignment::Center);
    message->setAttributedText(look.message);
    double lineY = message->frame().maxY() + 15;
    auto line = std::make_shared<View>(Rect{0, lineY, boxWidth, 0.5});
    line->setBackgroundColor(credit_colors::mutedGrey());
    for (const auto& part : {std::static_pointer_cast<View>(title), std::static_pointer_cast<View>(message), line}) {
        box->addSubview(part);
    }
    // The buttons share the box's width evenly: a box of 260 gives one button of 260 or two of
    // 130.
    double buttonWidth = boxWidth / static_cast<double>(look.buttons.size());
    // One action serves the buttons and the back handler, so each closure holds a shared pointer
    // to it instead of its own copy.
    auto shared = std::make_shared<ButtonAction>(std::move(action));
    // "关闭" and "暂时不换" are its cancel.
    setBackAction([shared] { (*shared)(CloseTag); });
    for (size_t index = 0; index < look.buttons.size(); ++index) {
        auto button = kit::ui::Button::make(kit::ui::ButtonType::Custom, {buttonWidth * static_cast<double>(index),
                                                                          line->frame().maxY(), buttonWidth, 40});
        button->setTitle(look.buttons[index]);
        button->setTitleColor(kit::ui::Button::systemTint());
        // The index becomes the tag, so the order of look.buttons has to match CloseTag and
        // ExchangeTag: the closing button first, the exchanging one second.
        button->setTag(static_cast<int64_t>(index));
        UIButton_Utils::addTarget(*button, [shared](kit::ui::Control& tapped) { (*shared)(tapped.tag()); });
        box->addSubview(button);
        if (index > 0) {
            auto divider = std::make_shared<View>(Rect{button->frame().x(), button->frame().y(), 0.5, 40});
            divider->setBackgroundColor(credit_colors::mutedGrey());
            box->addSubview(divider);
        }
    }
}

std::shared_ptr<kit::ui::ViewController> GiftExchangeAlert::appRootViewController() {
    auto window = kit::ui::Window::keyWindow();
    std::shared_ptr<kit::ui::ViewController> top = window ? window->rootViewController() : nullptr;
    // A presented controller covers the one that presents it, so the last in the chain is the one
    // on top. Without a key window the result is null.
    while (top && top->presentedViewController()) {
        top = top->presentedViewController();
    }
    return top;
}

std::shared_ptr<GiftExchangeAlert> GiftExchangeAlert::askToExchange(const GiftModel& gift, ButtonAction action) {
    if (gift.inteNum == 0) {
        return nullptr;
    }
    auto users = MMUserInfoManager::sharedPaser();
    // The || keeps the prompts apart: the bind-phone check runs only when the login check has not
    // already stopped the exchange.
    if (users->showLoginAlertWithCreDict(false, "") || users->showBindingWithTel(false)) {
        return nullptr;
    }
    auto top = appRootViewController();
    if (!top) {
        return nullptr;
    }
    int64_t credits = users->userScore();
    Rect frame = top->view()->bounds();
    // Credits equal to the cost are enough: 300 against 300 leads to the confirmation with 0 left.
    // Only the chosen branch is evaluated, so the action is moved once.
    auto alert = credits < gift.inteScore ? notEnough(frame, gift.inteScore, credits, std::move(action))
                                          : confirmation(frame, gift.inteScore, credits, std::move(action));
    top->view()->addSubview(alert);
    return alert;
}
