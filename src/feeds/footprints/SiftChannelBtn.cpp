/*
 * Stacks a channel's picture over its title and loads the picture from the channel's URL.
 * m_pictureLoad keeps the running load, so that setChannel can stop it when the button is given
 * another channel.
 */
#include "SiftChannelBtn.h"

#include "store/ChannelModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/UIImageView_WebCache.h"

using namespace kit::ui;

std::shared_ptr<SiftChannelBtn> SiftChannelBtn::initWithFrame(const Rect& frame) {
    auto button = std::make_shared<SiftChannelBtn>(frame);
    button->build();
    return button;
}

SiftChannelBtn::SiftChannelBtn(const Rect& frame) : Control(frame) {}

void SiftChannelBtn::build() {
    double width = bounds().width();
    // The picture takes y 10 to 70 and the title 70 to 100; a button 106 wide has a picture 86
    // wide.
    m_imageView = std::make_shared<ImageView>(Rect{10, 10, width - 20, 60});
    m_imageView->setContentMode(ContentMode::ScaleAspectFit);
    m_imageView->setBackgroundColor(Color::clear());
    addSubview(m_imageView);
    m_label = std::make_shared<Label>(Rect{0, 70, width, 30});
    m_label->setBackgroundColor(Color::clear());
    m_label->setFont(Font::system(15));
    m_label->setTextAlignment(TextAlignment::Center);
    addSubview(m_label);
}

void SiftChannelBtn::setChannel(std::shared_ptr<ChannelModel> channel) {
    m_channel = std::move(channel);
    // Must come before the new load starts: a slow picture of the previous channel could otherwise
    // arrive late and cover the new one.
    if (m_pictureLoad) {
        m_pictureLoad->cancel();
    }
    m_pictureLoad =
        UIImageView_WebCache::setImageWithURL(m_imageView, m_channel ? m_channel->ios_fengmian_icon_url : std::string(),
                                              bundlePicture("goods_cell_place.png"));
    m_label->setText(m_channel ? m_channel->title : std::string());
}
