#pragma once
// The shared list's row of a goods item taken out of an article: its picture, the shop's name, the
// title and the price. The picture loads on any network.

#include "AttentionCell.h"

#include "kit/ui/ImageView.h"

#include <memory>
#include <string>

class GoodsModel;

class AttentionGoodCell : public AttentionCell {
public:
    explicit AttentionGoodCell(kit::ui::TableViewCellStyle style = kit::ui::TableViewCellStyle::Subtitle,
                               std::string reuseIdentifier = "attentionGood");

    void setAttention(std::shared_ptr<GoodsModel> goods);
    const std::shared_ptr<GoodsModel>& attention() const { return m_attention; }
    // Would open the in-app detail without a goods item; no control calls it.
    void gotoLocalDetailVC();

    const std::shared_ptr<kit::ui::ImageView>& imgView() const { return m_imgView; }
    const std::shared_ptr<kit::ui::Label>& shopLabel() const { return m_shop_label; }
    const std::shared_ptr<kit::ui::Label>& titleLabel() const { return m_title_label; }
    const std::shared_ptr<kit::ui::Label>& priceLabel() const { return m_price_label; }

private:
    std::shared_ptr<GoodsModel> m_attention;
    std::shared_ptr<kit::ui::ImageView> m_imgView;
    std::shared_ptr<kit::ui::Label> m_shop_label;
    std::shared_ptr<kit::ui::Label> m_title_label;
    std::shared_ptr<kit::ui::Label> m_price_label;
};
