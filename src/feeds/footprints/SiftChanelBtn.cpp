/*
 * Shows a channel's title in a label that fills the control, and answers touches by changing the
 * label's colour and then calling the owner's block.
 */
#include "SiftChanelBtn.h"

#include "store/ChannelModel.h"

using namespace kit::ui;

std::shared_ptr<SiftChanelBtn> SiftChanelBtn::init() {
    auto button = std::make_shared<SiftChanelBtn>();
    button->build();
    return button;
}

SiftChanelBtn::SiftChanelBtn() = default;

void SiftChanelBtn::build() {
    m_titleLabel = std::make_shared<Label>(bounds());
    m_titleLabel->setBackgroundColor(Color::clear());
    m_titleLabel->setTextColor(Color::white());
    m_titleLabel->setFont(Font::system(13));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    addSubview(m_titleLabel);
}

void SiftChanelBtn::layoutSubviews() {
    Control::layoutSubviews();
    // The button is made without a frame, so the label's size from build is provisional; here it
    // follows each new size.
    m_titleLabel->setFrame(bounds());
}

void SiftChanelBtn::setChannel(std::shared_ptr<ChannelModel> channel) {
    m_channel = std::move(channel);
    m_titleLabel->setText(m_channel ? m_channel->title : std::string());
}

void SiftChanelBtn::touchesBegan(const Touches& touches) {
    Control::touchesBegan(touches);
    m_titleLabel->setTextColor(Color::fromRGB(225, 47, 55));
}

void SiftChanelBtn::touchesEnded(const Touches& touches) {
    Control::touchesEnded(touches);
    // The colour goes back before the block runs, so the button is at rest whatever the block
    // does, such as opening another screen.
    m_titleLabel->setTextColor(Color::white());
    if (m_selectBlock) {
        m_selectBlock(*this);
    }
}
