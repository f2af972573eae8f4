/*
 * Builds a shop's box, a bordered logo above a count line, from the ShopModel it keeps, and on a
 * tap turns that model into a footprint that opens the shop's goods list.
 */
#include "ShopBox.h"

#include "SiftParts.h"

#include "store/FootprintsModel.h"
#include "store/ShopModel.h"
#include "widgets/UIImageView_WebCache.h"

#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <string>

using namespace kit::ui;

std::shared_ptr<ShopBox> ShopBox::initWithFrame(const Rect& frame, std::shared_ptr<ShopModel> shopModel) {
    auto box = std::make_shared<ShopBox>(frame);
    // A null shop is replaced by an empty model, so build() and the tap can read m_shop without a
    // check.
    box->m_shop = shopModel ? std::move(shopModel) : ShopModel::initShop();
    box->build();
    return box;
}

void ShopBox::build() {
    double w = bounds().width();
    auto frameView = std::make_shared<ImageView>(Rect{0, 0, w, 60});
    frameView->setBorderWidth(0.5);
    frameView->setBorderColor(Color::fromRGB(224, 224, 224));
    addSubview(frameView);

    // The logo keeps 5 points clear above and below inside the 60-point frame; the count line
    // takes the next 25, so the content is 85 high.
    m_logoView = std::make_shared<ImageView>(Rect{0, 5, w, 50});
    m_logoView->setContentMode(ContentMode::ScaleAspectFit);
    frameView->addSubview(m_logoView);
    // The package carries a picture of each well-known shop, named after its id.
    ImagePtr placeholder = Image::named(std::to_string(m_shop->shopID) + ".png");
    m_logoLoad = UIImageView_WebCache::setImageWithURL(m_logoView, m_shop->bigLogo, placeholder);

    m_countLabel = std::make_shared<Label>(Rect{0, 60, w, 25});
    m_countLabel->setBackgroundColor(Color::clear());
    m_countLabel->setTextAlignment(TextAlignment::Center);
    m_countLabel->setTextColor(Color::fromRGB(162, 162, 162));
    m_countLabel->setFont(Font::system(10));
    m_countLabel->setText(std::to_string(m_shop->valid_num) + "个商品抢购中");
    addSubview(m_countLabel);
}

void ShopBox::touchesEnded(const Touches& /*touches*/) {
    // A fresh footprint is filled at each tap, so it carries the follow state and latest goods id
    // the model holds at that moment.
    auto footprint = FootprintsModel::initFootprintsModel();
    footprint->fpID = m_shop->shopID;
    footprint->fpName = m_shop->shopName;
    footprint->fpLatestGoodsId = m_shop->latestGoodsId;
    footprint->fpCat = FootprintsModel::KindShop;
    footprint->fPinup = m_shop->isFollowed;
    footprint->fpLogo = m_shop->bigLogo;
    sift_parts::openGoodsList(footprint);
}
