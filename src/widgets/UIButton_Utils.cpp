/*
 * Short wrappers that fix the state or event a button's setter applies to, with two pieces of
 * layout besides: an icon above its title, and the back button with its normal and pressed
 * pictures.
 */
#include "UIButton_Utils.h"

#include "BundlePicture.h"

#include "kit/ui/TextLayout.h"

using namespace kit::ui;

void UIButton_Utils::addTarget(Button& button, std::function<void(Control&)> action) {
    button.addTarget(ControlEvent::TouchUpInside, std::move(action));
}

void UIButton_Utils::setNormalBackgroundImage(Button& button, ImagePtr image) {
    button.setBackgroundImage(std::move(image), ControlState::Normal);
}

void UIButton_Utils::setHighlightedBackgroundImage(Button& button, ImagePtr image) {
    button.setBackgroundImage(std::move(image), ControlState::Highlighted);
}

void UIButton_Utils::setNormalImage(Button& button, ImagePtr image) {
    button.setImage(std::move(image), ControlState::Normal);
}

void UIButton_Utils::setHighlightedImage(Button& button, ImagePtr image) {
    button.setImage(std::move(image), ControlState::Highlighted);
}

void UIButton_Utils::setTitle(Button& button, const std::string& title) {
    button.setTitle(title, ControlState::Normal);
}

void UIButton_Utils::setTitleColor(Button& button, const Color& color) {
    button.setTitleColor(color, ControlState::Normal);
}

// The side insets undo the side-by-side placing of picture and title: the picture's area grows
// right by the title's width, the title's area grows left by the picture's. A 24-point icon with a
// title measured at 40 gets -40 and -24. The top insets of -18 and 21 then part the two
// vertically.
void UIButton_Utils::setImage(Button& button, ImagePtr image, const std::string& title) {
    // Measured a point smaller than drawn, as the bars have always laid it out.
    double w = TextLayout::measureLine(title, Font::system(10)).width;
    button.imageView()->setContentMode(ContentMode::Center);
    button.setImageEdgeInsets({-18, 0, 0, -w});
    // Read before the move below, which gives the picture away; a null picture counts as width 0.
    double p = image ? image->size().width : 0;
    button.setImage(std::move(image), ControlState::Normal);
    button.titleLabel()->setBackgroundColor(Color::clear());
    button.titleLabel()->setFont(Font::system(11));
    button.setTitleColor(Color::fromRGB(155, 155, 155), ControlState::Normal);
    button.setTitleEdgeInsets({21, -p, 0, 0});
    button.setTitle(title, ControlState::Normal);
}

std::shared_ptr<Button> UIButton_Utils::navLeftBackButton() {
    return navLeftBackBtnWithFrame({0, 0, 30, 30});
}

std::shared_ptr<Button> UIButton_Utils::navLeftBackBtnWithFrame(const Rect& frame) {
    auto button = Button::make(ButtonType::Custom, frame);
    // In a button 30 points wide these insets leave 30 - 1 - 16 = 13 points for the picture, so
    // the arrow sits at the left while the whole button takes the tap.
    button->setImageEdgeInsets({0, 1, 0, 16});
    button->setImage(bundlePicture("goBack.png"), ControlState::Normal);
    button->setImage(bundlePicture("goBack_h.png"), ControlState::Highlighted);
    return button;
}
