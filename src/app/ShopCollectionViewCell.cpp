#include "ShopCollectionViewCell.h"

#include "WizardStyle.h"

#include "kit/services/LoadedImage.h"

using kit::ui::Rect;

ShopCollectionViewCell::ShopCollectionViewCell() {
    m_shopImage = std::make_shared<kit::ui::ImageView>(Rect{0, 0, 48, 45});
    m_shopImage->setClipsToBounds(true);
    m_shopImage->setCornerRadius(5);
    contentView()->addSubview(m_shopImage);
    m_selectImage = wizard::markIn(m_shopImage->frame());
    contentView()->addSubview(m_selectImage);
}

void ShopCollectionViewCell::setImageUrl(const std::string& imageUrl) {
    m_imageUrl = imageUrl;
    if (m_load) {
        m_load->cancel();
    }
    m_shopImage->setImage(nullptr);
    std::weak_ptr<kit::ui::ImageView> weak = m_shopImage;
    m_load = kit::ImageLoader::shared()->loadImage(
        imageUrl, [weak](std::shared_ptr<const kit::DecodedImage> decoded, std::optional<kit::HttpError>, kit::ImageCacheType) {
            auto view = weak.lock();
            if (view && decoded) {
                view->setImage(kit::imageOf(*decoded));
            }
        });
}

void ShopCollectionViewCell::setIsSelected(bool selected) {
    m_isSelected = selected;
    wizard::showMark(*m_selectImage, selected);
}

void ShopCollectionViewCell::prepareForReuse() {
    CollectionViewCell::prepareForReuse();
    if (m_load) {
        m_load->cancel();
        m_load.reset();
    }
}

