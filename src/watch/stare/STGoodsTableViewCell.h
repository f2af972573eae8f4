#pragma once
// The goods row of the watched-goods screen: picture, shop logo and name, the price and the price
// when the item was watched, the free-shipping badge, the price class as a coloured badge with its
// text, and the fold strip that shows or hides the price curve row below.

#include "STGoodsTableViewCellDelegate.h"

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <memory>
#include <string>

class StareGoodsModel;

namespace kit {
class ImageLoad;
}

class STGoodsTableViewCell : public kit::ui::TableViewCell {
public:
    static constexpr const char* Identifier = "STGoodsTableViewCellIdentifier";
    static constexpr double Height = 160;
    static constexpr const char* FoldImage = "curve_fold.png";
    static constexpr const char* UnfoldImage = "curve_unfold.png";

    static std::shared_ptr<STGoodsTableViewCell> initWithStyle(kit::ui::TableViewCellStyle style,
                                                               const std::string& reuseIdentifier);
    STGoodsTableViewCell(kit::ui::TableViewCellStyle style, std::string reuseIdentifier);
    ~STGoodsTableViewCell() override;

    void setStareGoods(std::shared_ptr<StareGoodsModel> goods);
    const std::shared_ptr<StareGoodsModel>& stareGoods() const { return m_stareGoods; }
    void setDelegate(std::weak_ptr<STGoodsTableViewCellDelegate> delegate) { m_delegate = std::move(delegate); }

    // The fold strip: the curve row shows or hides.
    void foldBtnAction();
    // Unwatch at once while a data network is up (no control of the row sends it).
    void stareAction();
    void setFoldBtnState();

    const std::shared_ptr<kit::ui::ImageView>& goodsImageView() const { return m_imageView; }
    const std::shared_ptr<kit::ui::Label>& gNameLabel() const { return m_gNameLabel; }
    const std::shared_ptr<kit::ui::Label>& priceLabel() const { return m_priceLabel; }
    const std::shared_ptr<kit::ui::Label>& starePriceLabel() const { return m_starePriceLabel; }
    const std::shared_ptr<kit::ui::ImageView>& shipImage() const { return m_shipImage; }
    const std::shared_ptr<kit::ui::Label>& flagLabel() const { return m_flagLabel; }
    const std::shared_ptr<kit::ui::Label>& flagWord() const { return m_flagWord; }
    const std::shared_ptr<kit::ui::ImageView>& foldImg() const { return m_foldImg; }
    const std::shared_ptr<kit::ui::Button>& foldButton() const { return m_foldButton; }

private:
    void build();
    void applyColours(bool night);
    void fillName();
    void fillPrices();
    void fillClass();

    std::shared_ptr<StareGoodsModel> m_stareGoods;
    std::weak_ptr<STGoodsTableViewCellDelegate> m_delegate;
    std::shared_ptr<kit::ui::ImageView> m_imageView;
    std::shared_ptr<kit::ui::ImageView> m_shopImgView;
    std::shared_ptr<kit::ui::Label> m_gNameLabel;
    std::shared_ptr<kit::ui::Label> m_priceLabel;
    std::shared_ptr<kit::ui::Label> m_starePriceLabel;
    std::shared_ptr<kit::ui::ImageView> m_shipImage;
    std::shared_ptr<kit::ui::Label> m_flagLabel;
    std::shared_ptr<kit::ui::Label> m_flagWord;
    std::shared_ptr<kit::ui::ImageView> m_foldImg;
    std::shared_ptr<kit::ui::Button> m_foldButton;
    std::shared_ptr<kit::ui::ImageView> m_separator;
    std::shared_ptr<kit::ImageLoad> m_pictureLoad;
    std::shared_ptr<kit::ImageLoad> m_logoLoad;
};
