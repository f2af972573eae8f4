/*
 * Builds the widgets the wizard's pages have in common: grey labels, picture buttons with white
 * captions, the tick mark of a tile and the alert for an empty choice. Both buttons come from one
 * helper, and a mark starts unticked and is switched later by the same function that gave it its
 * first picture. No state is kept here; each builder returns a new view for the caller to place.
 */
#include "WizardStyle.h"

#include "BundlePicture.h"
#include "UIButton_Utils.h"
#include "UILabel_Utils.h"

#include "kit/ui/AlertView.h"

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Rect;

namespace wizard {

namespace {

std::shared_ptr<kit::ui::Button> stepButton(const kit::ui::Rect& frame, const std::string& text, const char* picture) {
    auto button = kit::ui::Button::make(kit::ui::ButtonType::Custom, frame);
    UIButton_Utils::setTitle(*button, text);
    UIButton_Utils::setTitleColor(*button, Color::white());
    UIButton_Utils::setNormalBackgroundImage(*button, bundlePicture(picture));
    return button;
}

} // namespace

std::shared_ptr<kit::ui::Label> title(const kit::ui::Rect& frame, const std::string& text, bool centred) {
    auto label = UILabel_Utils::defLabelWithFrame(frame, Font::system(18));
    label->setNumberOfLines(2);
    label->setTextColor(Color::fromRGB(126, 126, 126));
    label->setText(text);
    // Otherwise the label keeps the alignment that defLabelWithFrame gave it.
    if (centred) {
        label->setTextAlignment(kit::ui::TextAlignment::Center);
    }
    return label;
}

std::shared_ptr<kit::ui::Label> pageLabel(const kit::ui::Rect& frame, const std::string& text) {
    auto label = UILabel_Utils::defLabelWithFrame(frame, Font::system(15));
    label->setTextAlignment(kit::ui::TextAlignment::Center);
    label->setTextColor(Color::fromRGB(123, 123, 123));
    label->setText(text);
    return label;
}

// The click handler takes `action` over, so an action that strongly holds the button's owner would
// keep both alive. It must not be empty: calling an empty std::function throws at the tap.
std::shared_ptr<kit::ui::Button> nextButton(const kit::ui::Rect& frame, std::function<void()> action) {
    auto button = stepButton(frame, "下一步", "nextStep01.png");
    UIButton_Utils::addTarget(*button, [action = std::move(action)](kit::ui::Control&) { action(); });
    return button;
}

std::shared_ptr<kit::ui::Button> backButton(const kit::ui::Rect& frame) {
    auto button = stepButton(frame, "上一步", "backStep.png");
    button->setAdjustsImageWhenHighlighted(false);
    return button;
}

void showMark(kit::ui::ImageView& mark, bool selected) {
    mark.setImage(bundlePicture(selected ? "channel_select.png" : "channel_default.png"));
}

// For a picture at (0, 0) sized 100 by 80 the mark starts at (83.5, 63.5).
std::shared_ptr<kit::ui::ImageView> markIn(const Rect& picture) {
    auto mark = std::make_shared<kit::ui::ImageView>(
        Rect{picture.maxX() - MarkSide, picture.maxY() - MarkSide, MarkSide, MarkSide});
    showMark(*mark, false);
    return mark;
}

void showChooseFirstAlert() {
    auto alert =
        std::make_shared<kit::ui::AlertView>("请先选择一个咩", "", std::weak_ptr<kit::ui::AlertViewDelegate>(), "好吧");
    alert->show();
}

} // namespace wizard
