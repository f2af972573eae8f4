#pragma once
// A row of the reminder list: the goods picture, shop logo, title, prices, the countdown to the
// sale and the clock button that cancels the reminder. When the sale starts the row dims and its
// reminder goes; the list reloads after a reminder was cancelled through the row's question.

#include "widgets/MMCustomAlertView.h"
#include "widgets/MMStrikeThroughLabel.h"

#include "kit/net/ImageLoader.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <string>

class GoodsModel;

class AlertTableViewCell : public kit::ui::TableViewCell, public MMCustomAlertViewDelegate {
public:
    using DeleteBlock = std::function<void(const std::shared_ptr<GoodsModel>&)>;

    static constexpr const char* CountdownPrefix = "开抢倒计时";
    static constexpr const char* CancelQuestionPicture = "exc_not.png";
    static constexpr double PictureSide = 110;
    static constexpr double TextLeft = 130;

    // The row's height: 125 for a title of up to two lines, 140 for a longer one.
    static double heightForTitle(const std::string& title);

    static std::shared_ptr<AlertTableViewCell> initWithReuseIdentifier(const std::string& identifier);
    AlertTableViewCell(kit::ui::TableViewCellStyle style, std::string reuseIdentifier);
    ~AlertTableViewCell() override;

    // Runs after a reminder was cancelled through the row's question, with its goods.
    void setDeleteBlock(DeleteBlock block) { m_deleteBlock = std::move(block); }
    void setGoods(std::shared_ptr<GoodsModel> goods);
    const std::shared_ptr<GoodsModel>& goods() const { return m_goods; }
    // The countdown for now; once the sale has started the row dims and the reminder goes.
    void setCountDown();
    // The clock button: cancels at once under five minutes before the sale, else asks first.
    void tipSetAction();
    void mmAlertView(MMCustomAlertView& alert, int64_t buttonIndex) override;

    const std::shared_ptr<kit::ui::ImageView>& gImageView() const { return m_gImageView; }
    const std::shared_ptr<kit::ui::Label>& gNameLabel() const { return m_gNameLabel; }
    const std::shared_ptr<kit::ui::Label>& priceLabel() const { return m_priceLabel; }
    const std::shared_ptr<MMStrikeThroughLabel>& marketLabel() const { return m_marketLabel; }
    const std::shared_ptr<kit::ui::Label>& gTimeLabel() const { return m_gTimeLabel; }
    const std::shared_ptr<kit::ui::Button>& timeBtn() const { return m_timeBtn; }
    bool actEnd() const { return m_actEnd; }

private:
    void initUI();
    // The title's height in the row's font within its column, at most three lines.
    static double titleHeight(const std::string& title);
    void layoutPrices();
    double secondsToStart() const;

    std::shared_ptr<GoodsModel> m_goods;
    DeleteBlock m_deleteBlock;
    std::shared_ptr<kit::ui::ImageView> m_gImageView;
    std::shared_ptr<kit::ui::ImageView> m_shopImgView;
    std::shared_ptr<kit::ui::Label> m_gNameLabel;
    std::shared_ptr<kit::ui::Label> m_priceLabel;
    std::shared_ptr<MMStrikeThroughLabel> m_marketLabel;
    std::shared_ptr<kit::ui::Label> m_gTimeLabel;
    std::shared_ptr<kit::ui::Button> m_timeBtn;
    std::shared_ptr<kit::ImageLoad> m_pictureLoad;
    std::shared_ptr<kit::ImageLoad> m_logoLoad;
    bool m_actEnd = false;
};
