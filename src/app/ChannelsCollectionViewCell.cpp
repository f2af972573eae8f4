/*
 * Lays out a category tile once in the constructor and afterwards only swaps its choice mark; the
 * picture and name are reached through the accessors.
 */
#include "ChannelsCollectionViewCell.h"

#include "BundlePicture.h"
#include "WizardStyle.h"

using kit::ui::Color;
using kit::ui::Rect;

ChannelsCollectionViewCell::ChannelsCollectionViewCell() {
    setBackgroundColor(Color::clear());
    m_channelImage = std::make_shared<kit::ui::ImageView>(bundlePicture("01_shuma.png"));
    m_channelImage->setFrame({0, 0, 54.5, 57.5});
    contentView()->addSubview(m_channelImage);
    // The mark and the name are both placed from the picture's frame, so that must be set first:
    // the name starts at 57.5 + 5 = 62.5.
    m_selectImage = wizard::markIn(m_channelImage->frame());
    contentView()->addSubview(m_selectImage);
    m_titleLabel = std::make_shared<kit::ui::Label>(Rect{3, m_channelImage->frame().maxY() + 5, 50, 15});
    m_titleLabel->setFont(kit::ui::Font::system(12));
    m_titleLabel->setTextColor(Color::fromRGB(162, 162, 162));
    m_titleLabel->setTextAlignment(kit::ui::TextAlignment::Center);
    contentView()->addSubview(m_titleLabel);
}

void ChannelsCollectionViewCell::setIsSelected(bool selected) {
    m_isSelected = selected;
    wizard::showMark(*m_selectImage, selected);
}
