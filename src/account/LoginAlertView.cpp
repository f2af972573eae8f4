/*
 * Builds a dimmed popup with a card in its middle and reports taps to a weakly held delegate. The
 * card is filled downwards: the heading and message builders return the bottom edge they reached,
 * from which the next part starts. The buttons settle the card's final height, so the picture,
 * placed from the card's top, has to come after them. A tap is only reported; the popup does not
 * take itself down here.
 */
#include "LoginAlertView.h"

#include "BundlePicture.h"
#include "Utils.h"

#include <algorithm>

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Rect;

namespace {

constexpr double CardInset = 60;
constexpr double MessageMinHeight = 46;
constexpr double MessageMaxHeight = 100;
constexpr double AlertButtonHeight = 40;

Color ruleColor() {
    return Color::fromRGB(162, 162, 162);
}

} // namespace

// Building calls shared_from_this(), which throws while no shared_ptr owns the object yet. That is
// why it runs here, after make_shared, and not in the constructor.
std::shared_ptr<LoginAlertView> LoginAlertView::initWithFrameMessageDing(const Rect& frame, const std::string& message,
                                                                         bool ding) {
    auto popup = std::make_shared<LoginAlertView>(frame);
    popup->build(message, ding);
    return popup;
}

void LoginAlertView::build(const std::string& message, bool ding) {
    setBackgroundColor(Color::black().withAlpha(0.6));
    double width = bounds().size.width;
    double height = bounds().size.height;
    m_card = std::make_shared<kit::ui::View>(Rect{0, 0, width - CardInset, CardStartHeight});
    m_card->setCenter({width / 2, height / 2});
    m_card->setBackgroundColor(Color::white().withAlpha(0.9));
    m_card->setCornerRadius(6);
    m_card->setClipsToBounds(true);
    addSubview(m_card);

    double messageBottom = buildMessage(message, buildHeadings(ding) + 5);
    buildButtons(messageBottom + 15);
    buildPicture(ding);
}

// Returns the bottom of the last heading: 65 with ding, 40 without. The message starts five points
// below it.
double LoginAlertView::buildHeadings(bool ding) {
    double inner = m_card->frame().size.width - 20;
    if (ding) {
        auto heading = addLabel({10, 20, inner, 25}, "【盯着抢】", Font::boldSystem(20));
        heading->setTextColor(Color::fromRGB(228, 44, 49));
        return addLabel({10, 45, inner, 20}, "露米购物助手—最新上线功能", Font::boldSystem(16))->frame().maxY();
    }
    return addLabel({10, 20, inner, 20}, "啊哦，需要登录撒>_<", Font::boldSystem(16))->frame().maxY();
}

double LoginAlertView::buildMessage(const std::string& message, double top) {
    double inner = m_card->frame().size.width - 20;
    Font font = Font::system(14);
    double needed = Utils::sizeWithString(message, {inner, MessageMaxHeight}, font).height;
    // A text that needs 17 points still gets 46, one that needs 80 gets 80, and the label stops
    // growing at 100.
    double height = std::clamp(needed, MessageMinHeight, MessageMaxHeight);
    m_messageLabel = addLabel({10, top, inner, height}, message, font);
    // Zero means no line limit, so the message can wrap within the height chosen above.
    m_messageLabel->setNumberOfLines(0);
    return m_messageLabel->frame().maxY();
}

void LoginAlertView::buildButtons(double top) {
    double cardWidth = m_card->frame().size.width;
    addRule({0, top, cardWidth, 0.5});
    double buttonsTop = top + 0.5;
    addButton({0, buttonsTop, cardWidth / 2, AlertButtonHeight}, "关闭", CloseTag);
    // "关闭" is the popup's cancel: the window's back reports it too.
    std::weak_ptr<LoginAlertView> weak = std::static_pointer_cast<LoginAlertView>(shared_from_this());
    setBackAction([weak] {
        // The popup stores this action itself, so a strong pointer in it would keep the popup
        // alive for good.
        auto popup = weak.lock();
        if (auto delegate = popup ? popup->m_delegate.lock() : nullptr) {
            delegate->clickedButtonAtIndex(CloseTag);
        }
    });
    addRule({cardWidth / 2, buttonsTop, 0.5, AlertButtonHeight});
    addButton({cardWidth / 2, buttonsTop, cardWidth / 2, AlertButtonHeight}, "去登录", LoginTag);

    // The card only grows, never shrinks. With ding and a message of full height the bottom is 70
    // + 100 + 15 + 0.5 + 40 = 225.5. If that exceeds the start height, a popup 568 high gets the
    // card's top at 284 - 112.75 = 171.25, which keeps it centred.
    double bottom = buttonsTop + AlertButtonHeight;
    if (bottom > CardStartHeight) {
        Rect card = m_card->frame();
        m_card->setFrame({card.origin.x, bounds().size.height / 2 - bottom / 2, card.size.width, bottom});
    }
}

void LoginAlertView::buildPicture(bool ding) {
    double width = bounds().size.width;
    double cardTop = m_card->frame().minY();
    m_picture =
        std::make_shared<kit::ui::ImageView>(bundlePicture(ding ? "alert_small_knave_1.png" : "alert_login.png"));
    m_picture->setCenter(ding ? kit::ui::Point{width / 2 - 10, cardTop - 33} : kit::ui::Point{width / 2, cardTop - 30});
    // The picture goes on the popup and not on the card: its centre lies above the card's top
    // edge, where the card's clipping would cut it off.
    addSubview(m_picture);
}

std::shared_ptr<kit::ui::Label> LoginAlertView::addLabel(const Rect& frame, const std::string& text, const Font& font) {
    auto label = std::make_shared<kit::ui::Label>(frame);
    label->setText(text);
    label->setFont(font);
    label->setTextAlignment(kit::ui::TextAlignment::Center);
    m_card->addSubview(label);
    return label;
}

void LoginAlertView::addRule(const Rect& frame) {
    auto rule = std::make_shared<kit::ui::View>(frame);
    rule->setBackgroundColor(ruleColor());
    m_card->addSubview(rule);
}

void LoginAlertView::addButton(const Rect& frame, const std::string& title, int64_t tag) {
    auto button = kit::ui::Button::make(kit::ui::ButtonType::Custom, frame);
    button->setTitle(title);
    button->setTitleColor(Color::fromRGB(0, 122, 255));
    button->setTag(tag);
    std::weak_ptr<LoginAlertView> weak = std::static_pointer_cast<LoginAlertView>(shared_from_this());
    button->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak](kit::ui::Control& sender) {
        if (auto popup = weak.lock()) {
            popup->btnAction(sender);
        }
    });
    m_card->addSubview(button);
}

void LoginAlertView::btnAction(kit::ui::Control& button) {
    if (auto delegate = m_delegate.lock()) {
        // The tag is handed over as the index, so the delegate has to compare it with CloseTag and
        // LoginTag and not with button positions.
        delegate->clickedButtonAtIndex(button.tag());
    }
}
