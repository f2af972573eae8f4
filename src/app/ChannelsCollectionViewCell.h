#pragma once
// A category tile of the wizard's goods-kind page: the category's picture with a choice mark in
// its bottom-right corner, and its name under it.

#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <memory>

class ChannelsCollectionViewCell : public kit::ui::CollectionViewCell {
public:
    ChannelsCollectionViewCell();
    std::string className() const override { return "ChannelsCollectionViewCell"; }

    const std::shared_ptr<kit::ui::ImageView>& channelImage() const { return m_channelImage; }
    const std::shared_ptr<kit::ui::ImageView>& selectImage() const { return m_selectImage; }
    const std::shared_ptr<kit::ui::Label>& titleLabel() const { return m_titleLabel; }
    bool isSelected() const { return m_isSelected; }
    // Shows the mark "channel_select.png" or "channel_default.png".
    void setIsSelected(bool selected);

private:
    std::shared_ptr<kit::ui::ImageView> m_channelImage;
    std::shared_ptr<kit::ui::ImageView> m_selectImage;
    std::shared_ptr<kit::ui::Label> m_titleLabel;
    bool m_isSelected = false;
};
