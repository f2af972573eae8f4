#pragma once
// A shop tile of the wizard's mall page: the shop's logo, fetched from its address, with a choice
// mark in its bottom-right corner.

#include "kit/net/ImageLoader.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"

#include <memory>
#include <string>

class ShopCollectionViewCell : public kit::ui::CollectionViewCell {
public:
    ShopCollectionViewCell();
    std::string className() const override { return "ShopCollectionViewCell"; }

    void setImageUrl(const std::string& imageUrl);
    const std::string& imageUrl() const { return m_imageUrl; }
    const std::shared_ptr<kit::ui::ImageView>& selectImage() const { return m_selectImage; }
    const std::shared_ptr<kit::ui::ImageView>& shopImage() const { return m_shopImage; }
    bool isSelected() const { return m_isSelected; }
    // Shows the mark "channel_select.png" or "channel_default.png".
    void setIsSelected(bool selected);

    void prepareForReuse() override;

private:
    std::string m_imageUrl;
    std::shared_ptr<kit::ui::ImageView> m_shopImage;
    std::shared_ptr<kit::ui::ImageView> m_selectImage;
    std::shared_ptr<kit::ImageLoad> m_load;
    bool m_isSelected = false;
};
