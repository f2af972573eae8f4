#pragma once
// The 24-hour best-seller strip of the recommend list's header: three best sellers side by side
// with picture, rank, time left, title and price, and a link to the whole best-seller list. A
// tapped picture opens its goods item through the goods router. The strip's countdowns tick on the
// shared timer from the moment it is made, beside those of the list it heads.

#include "goods/GoodsLinkDelegate.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <memory>
#include <string>
#include <vector>

class GoodsModel;

class ArticleHotView : public kit::ui::View, public GoodsLinkDelegate {
public:
    using GoodsList = std::vector<std::shared_ptr<GoodsModel>>;

    static constexpr const char* MoreLinkText = "   更多“24小时畅销”点击进入 >";
    static constexpr const char* PvID = "001";
    static constexpr const char* EndedText = "已结束";
    static constexpr int64_t PictureTagBase = 1110;

    // The strip's height at the application frame's width: a picture's side and 110.
    static double stripHeight();
    // The side of a picture: (W − 40) / 3.
    static double pictureSide();

    static std::shared_ptr<ArticleHotView> initWithFrame(const kit::ui::Rect& frame);
    explicit ArticleHotView(const kit::ui::Rect& frame);

    // Builds the three columns, the separator and the link; set once.
    void setHotArray(GoodsList goods);
    const GoodsList& hotArray() const { return m_hotArray; }
    // "已结束" once the sale has ended, else "仅剩 " and the time left.
    static std::string setCountDown(const GoodsModel& goods);
    // One shared-timer tick: the three countdowns again.
    void refreshCountDownAction();

    void imageTapAction(int64_t tag);
    void moreTapAction();

    // The opened page hands its goods item back; the strip keeps its own.
    void goodsChanged(const std::shared_ptr<GoodsModel>&) override {}

    const std::vector<std::shared_ptr<kit::ui::Label>>& timeLabelArray() const { return m_timeLabelArray; }

private:
    void startTimer();
    void createUI(int column);
    void buildFooter();

    GoodsList m_hotArray;
    std::vector<std::shared_ptr<kit::ui::Label>> m_timeLabelArray;
    std::shared_ptr<kit::ui::ImageView> m_goodsImage;
    std::shared_ptr<kit::ui::ImageView> m_rankBgImg;
    std::shared_ptr<kit::ui::Label> m_rankLabel;
    std::shared_ptr<kit::ui::View> m_timeBgView;
    std::shared_ptr<kit::ui::Label> m_titleLabel;
    std::shared_ptr<kit::ui::Label> m_priceLabel;
    std::shared_ptr<kit::ui::View> m_line;
    std::shared_ptr<kit::ui::Label> m_moreLabel;
};
