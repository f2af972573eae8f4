/*
 * Shows one shop's logo and its choice mark. The cell keeps the running image load in m_load, so
 * that reuse for another shop can stop it.
 */
#include "ShopCollectionViewCell.h"

#include "WizardStyle.h"

#include "kit/services/RemoteImage.h"

using kit::ui::Rect;

ShopCollectionViewCell::ShopCollectionViewCell() {
    m_shopImage = std::make_shared<kit::ui::ImageView>(Rect{0, 0, 48, 45});
    m_shopImage->setClipsToBounds(true);
    m_shopImage->setCornerRadius(5);
    contentView()->addSubview(m_shopImage);
    // The mark is placed from the logo's frame, so the logo must be made first.
    m_selectImage = wizard::markIn(m_shopImage->frame());
    contentView()->addSubview(m_selectImage);
}

void ShopCollectionViewCell::setImageUrl(const std::string& imageUrl) {
    m_imageUrl = imageUrl;
    m_load = kit::loadImageInto(m_shopImage, imageUrl, nullptr);
}

void ShopCollectionViewCell::setIsSelected(bool selected) {
    m_isSelected = selected;
    wizard::showMark(*m_selectImage, selected);
}

void ShopCollectionViewCell::prepareForReuse() {
    CollectionViewCell::prepareForReuse();
    if (m_load) {
        // Without this, a late reply for the old shop could put its logo into the reused tile.
        m_load->cancel();
        m_load.reset();
    }
}
