/*
 * Draws one radio choice as a mark picture beside a title. build() makes both subviews and then
 * calls setIsSelected, which is where the mark and the title colour change together.
 */
#include "SubRadioButton.h"

#include "widgets/BundlePicture.h"

using namespace kit::ui;

std::shared_ptr<SubRadioButton> SubRadioButton::initWithFrame(const Rect& frame) {
    auto button = std::make_shared<SubRadioButton>(frame);
    button->build();
    return button;
}

SubRadioButton::SubRadioButton(const Rect& frame) : Control(frame) {}

void SubRadioButton::build() {
    ImagePtr mark = bundlePicture(SelectedMark);
    // A missing mark picture falls back to 14 by 14, so the layout still holds: in a 42-point
    // button the mark sits at y (42 - 14) / 2 = 14 and the title starts at x 14 + 6 = 20.
    Size size = mark ? mark->size() : Size{14, 14};
    double height = bounds().height();
    m_imageView = std::make_shared<ImageView>(Rect{0, (height - size.height) / 2, size.width, size.height});
    m_imageView->setImage(mark);
    addSubview(m_imageView);
    double titleX = size.width + 6;
    m_titleLabel = std::make_shared<Label>(Rect{titleX, 0, bounds().width() - titleX, height});
    m_titleLabel->setFont(Font::system(16));
    addSubview(m_titleLabel);
    // Gives the title its grey and swaps in the plain mark; it uses both subviews, so it has to
    // come after they are made.
    setIsSelected(false);
}

void SubRadioButton::setTitle(const std::string& title) {
    m_title = title;
    m_titleLabel->setText(title);
}

void SubRadioButton::setIsSelected(bool selected) {
    m_isSelected = selected;
    m_titleLabel->setTextColor(selected ? Color::fromRGB(228, 44, 49) : Color::fromRGB(85, 85, 85));
    m_imageView->setImage(bundlePicture(selected ? SelectedMark : PlainMark));
}
