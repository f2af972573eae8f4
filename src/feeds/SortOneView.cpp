/*
 * Builds a tile as an icon, a name and a count stacked from top to bottom, each placed from the
 * frame of the one above it. Tiles come from initWithFrame(), because the constructor adds no
 * subviews and setChannel() writes into the views that build() makes. Night mode is read once
 * during build(), so an existing tile keeps its colours when the mode changes.
 */
#include "SortOneView.h"

#include "store/ChannelModel.h"
#include "widgets/BundlePicture.h"
#include "widgets/UIImageView_WebCache.h"
#include "widgets/Utils.h"

#include "kit/ui/Screen.h"

using namespace kit::ui;

std::shared_ptr<SortOneView> SortOneView::initWithFrame(const Rect& frame) {
    auto tile = std::make_shared<SortOneView>(frame);
    tile->build();
    return tile;
}

SortOneView::SortOneView(const Rect& frame) : Control(frame) {}

void SortOneView::build() {
    setBackgroundColor(Color::clear());
    double width = bounds().width();
    // Taller phones leave more room above the icon and between the icon and the name.
    double height = Screen::current().applicationFrame().height();
    bool night = Utils::getNightModeStatus();

    m_logoIcon = std::make_shared<ImageView>(bundlePicture(StartPicture));
    m_logoIcon->setContentMode(ContentMode::ScaleAspectFit);
    m_logoIcon->setBackgroundColor(Color::clear());
    double iconHeight = m_logoIcon->bounds().height();
    // A height of exactly 568 takes the larger 20 point margin here, but the smallest name gap, 2,
    // below; 667 gives a gap of 10.
    m_logoIcon->setCenter({width / 2, iconHeight / 2 + (height < 568 ? 15 : 20)});
    if (night) {
        m_logoIcon->setAlpha(0.8);
    }
    addSubview(m_logoIcon);

    double nameGap = height > 667 ? 16 : height > 568 ? 10 : 2;
    m_channelNameLabel = std::make_shared<Label>(Rect{0, m_logoIcon->frame().maxY() + nameGap, width, 15});
    m_channelNameLabel->setFont(Font::system(12));
    m_channelNameLabel->setTextAlignment(TextAlignment::Center);
    m_channelNameLabel->setBackgroundColor(Color::clear());
    m_channelNameLabel->setTextColor(night ? Color::fromRGB(178, 178, 178) : Color::fromRGB(103, 103, 103));
    addSubview(m_channelNameLabel);

    m_numLabel = std::make_shared<Label>(Rect{0, m_channelNameLabel->frame().maxY() + 2, width, 14});
    m_numLabel->setFont(Font::system(10));
    m_numLabel->setTextAlignment(TextAlignment::Center);
    m_numLabel->setBackgroundColor(Color::clear());
    m_numLabel->setTextColor(night ? Color::fromRGB(96, 96, 96) : Color::fromRGB(162, 162, 162));
    addSubview(m_numLabel);
}

void SortOneView::setChannel(std::shared_ptr<ChannelModel> channel) {
    m_channel = std::move(channel);
    // A null channel is stored, while the icon and labels keep what they showed.
    if (!m_channel) {
        return;
    }
    std::string placeholder = "channel_" + Utils::stringFromInteger(m_channel->channelID) + ".png";
    // Without the cancel, a slow picture of the previous channel could arrive late and replace the
    // new one.
    if (m_iconLoad) {
        m_iconLoad->cancel();
    }
    m_iconLoad =
        UIImageView_WebCache::setImageWithURL(m_logoIcon, m_channel->ios_fengmian_icon_url, bundlePicture(placeholder));
    m_channelNameLabel->setText(m_channel->title);
    m_numLabel->setText(Utils::stringFromInteger(m_channel->valid_num) + "件");
}
