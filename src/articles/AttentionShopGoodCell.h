#pragma once
// The shared list's row of a goods item of the two supported shops: picture, shop and activity
// line, title, the collected goods' price block, the remaining sale time (or how long ago the sale
// ended), the collector count and a remove button, which hands the goods to the list's
// `deleteBlock`. The list calls setCountDown on every tick of the shared timer.

#include "AttentionCell.h"

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"

#include <cstdint>
#include <functional>
#include <memory>

class CollectGoodsPriceView;
class GoodsModel;

class AttentionShopGoodCell : public AttentionCell {
public:
    static constexpr const char* RemovePicture = "collection_yes.png";

    explicit AttentionShopGoodCell(kit::ui::TableViewCellStyle style = kit::ui::TableViewCellStyle::Subtitle,
                                   std::string reuseIdentifier = "attentionList");

    // The row's height for a goods item in a list style (1 small, 2 two columns, 3 big); 0 for none.
    static double heightForRowWithGoods(const GoodsModel* goods, int64_t cellStyle);

    // Fills the row and starts its time text over (running or ended).
    void setGoods(std::shared_ptr<GoodsModel> goods);
    const std::shared_ptr<GoodsModel>& goods() const { return m_goods; }
    // The remaining time, or once the sale is over the grey published-time text, which then stays.
    void setCountDown();
    void setDeleteBlock(std::function<void(const std::shared_ptr<GoodsModel>&)> block) {
        m_deleteBlock = std::move(block);
    }
    // The remove button: hands the goods to `deleteBlock`.
    void rightAction();
    void layoutSubviews() override;

    bool actEnd() const { return m_actEnd; }
    const std::shared_ptr<kit::ui::ImageView>& goodsImageView() const { return m_gImageView; }
    const std::shared_ptr<kit::ui::Label>& shopNameLabel() const { return m_shopNameLabel; }
    const std::shared_ptr<kit::ui::Label>& nameLabel() const { return m_gNameLabel; }
    const std::shared_ptr<CollectGoodsPriceView>& priceView() const { return m_gPriceView; }
    const std::shared_ptr<kit::ui::Label>& timeLabel() const { return m_gTimeLabel; }
    const std::shared_ptr<kit::ui::Label>& countLabel() const { return m_gCountLabel; }
    const std::shared_ptr<kit::ui::Button>& rightButton() const { return m_gRightBtn; }

private:
    void initUI();
    void showPicture();
    void showCollectCount();

    std::shared_ptr<GoodsModel> m_goods;
    std::function<void(const std::shared_ptr<GoodsModel>&)> m_deleteBlock;
    std::shared_ptr<kit::ui::ImageView> m_gImageView;
    std::shared_ptr<kit::ui::Label> m_shopNameLabel;
    std::shared_ptr<kit::ui::Label> m_gNameLabel;
    std::shared_ptr<CollectGoodsPriceView> m_gPriceView;
    std::shared_ptr<kit::ui::Label> m_gTimeLabel;
    std::shared_ptr<kit::ui::Label> m_gCountLabel;
    std::shared_ptr<kit::ui::Button> m_gRightBtn;
    bool m_actEnd = false;
};
