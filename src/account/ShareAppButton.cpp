/*
 * Builds a tappable control with a picture above a one-line grey caption. The factory constructs
 * the object and then adds its subviews, so setImage, which uses them directly, needs a button
 * made that way.
 */
#include "ShareAppButton.h"

#include "BundlePicture.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

using kit::ui::Rect;

namespace {

constexpr double PictureTop = 10;
constexpr double TitleGap = 10;
constexpr double TitleLabelHeight = 12;

} // namespace

std::shared_ptr<ShareAppButton> ShareAppButton::initWithFrame(const Rect& frame) {
    auto button = std::make_shared<ShareAppButton>(frame);
    button->build();
    return button;
}

void ShareAppButton::build() {
    m_imageView = std::make_shared<kit::ui::ImageView>(Rect{});
    // This picture stands in until setImage supplies the channel's own.
    m_imageView->setImage(bundlePicture("share_frind.png"));
    addSubview(m_imageView);
    m_titleLabel = std::make_shared<kit::ui::Label>(Rect{});
    m_titleLabel->setFont(kit::ui::Font::system(11));
    m_titleLabel->setTextAlignment(kit::ui::TextAlignment::Center);
    m_titleLabel->setTextColor(kit::ui::Color::fromRGB(136, 136, 136));
    m_titleLabel->setBackgroundColor(kit::ui::Color::clear());
    addSubview(m_titleLabel);
    layoutPicture();
}

void ShareAppButton::setImage(kit::ui::ImagePtr image, const std::string& title) {
    m_imageView->setImage(std::move(image));
    m_titleLabel->setText(title);
    // The frames depend on the picture's size, so they are worked out again after each change of
    // picture.
    layoutPicture();
}

void ShareAppButton::layoutPicture() {
    // With no picture the size is zero and the caption moves up to 20. With a 50 by 50 picture in
    // an 80-point button, the picture sits at x 15, y 10 and the caption at y 70.
    kit::ui::Size picture = m_imageView->image() ? m_imageView->image()->size() : kit::ui::Size{};
    double width = bounds().size.width;
    m_imageView->setFrame({(width - picture.width) / 2, PictureTop, picture.width, picture.height});
    m_titleLabel->setFrame({0, m_imageView->frame().maxY() + TitleGap, width, TitleLabelHeight});
}
