#pragma once
// The cell of the home hot list: one goods item of the hot ranking, always in the big layout, with
// a red price tag, the free-shipping mark, a rank badge on the picture ("第1名" to "第10名", the
// badge alone further down) and the editor's comment framed by two full-width pictures. It has no
// overlay button, so its action overlay never opens.

#include "GoodsCell.h"

#include <memory>

class GoodsCellHot : public GoodsCell {
public:
    static constexpr const char* CommentPrefix = "小编评语：";
    // Ranks from here on show the badge without a number.
    static constexpr int64_t NumberedRanks = 10;

    GoodsCellHot();

    // The rank badge for a row (0 is the first rank).
    void setIndex(int64_t row);
    // Fills the cell; the list style is ignored (the big layout always).
    void setGoods(std::shared_ptr<GoodsModel> goods, int64_t cellMode) override;
    void resetWithMode(int64_t cellMode, bool animated) override;
    void initColorWithStatus(bool night) override;
    // The row height in a list as wide as the screen; the style is ignored.
    static double heightForRowWithGoods(const GoodsModel& goods, int64_t cellMode);

    const std::shared_ptr<kit::ui::Label>& priceLabel() const { return m_priceLabel; }
    // Null until the first setIndex().
    const std::shared_ptr<kit::ui::Label>& indexLabel() const { return m_indexLabel; }
    const std::shared_ptr<kit::ui::ImageView>& indexImage() const { return m_indexImage; }
    const std::shared_ptr<kit::ui::ImageView>& btmImage() const { return m_btmImage; }
    const std::shared_ptr<kit::ui::ImageView>& topImage() const { return m_topImage; }
    const std::shared_ptr<kit::ui::Label>& commentLabel() const { return m_commentLabel; }

private:
    void showPrice(double price);
    void showComment(const std::string& comment);

    std::shared_ptr<kit::ui::Label> m_priceLabel;
    std::shared_ptr<kit::ui::Label> m_indexLabel;
    std::shared_ptr<kit::ui::ImageView> m_indexImage;
    std::shared_ptr<kit::ui::ImageView> m_btmImage;
    std::shared_ptr<kit::ui::ImageView> m_topImage;
    std::shared_ptr<kit::ui::Label> m_commentLabel;
};
