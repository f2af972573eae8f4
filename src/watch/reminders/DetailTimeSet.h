#pragma once
// The reminder strip under the goods picture of the reminder detail: the countdown to the sale's
// start and the button that sets or cancels the sale-start reminder. It keeps nothing but the
// goods; the detail replaces it by its own countdown once the sale has started.

#include "widgets/MMCustomAlertView.h"

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <memory>

class GoodsModel;

class DetailTimeSet : public kit::ui::View, public MMCustomAlertViewDelegate {
public:
    static constexpr double Height = 35;
    static constexpr const char* CountdownTitle = "距离开始倒计时";
    static constexpr const char* RunningTitle = "正在抢购";
    static constexpr const char* StartsSoonButton = "即将开始...";
    static constexpr const char* CancelButton = " 取消提醒";
    static constexpr const char* RemindButton = " 提醒我";
    static constexpr const char* ReminderSetBackground = "goods_dtclock_set.png";
    static constexpr const char* ReminderUnsetBackground = "goods_dtunclock_set.png";

    // The detail gives it its width and a height of 35.
    static std::shared_ptr<DetailTimeSet> initWithFrame(const kit::ui::Rect& frame);
    explicit DetailTimeSet(const kit::ui::Rect& frame);

    // Shows the goods' countdown and reminder state.
    void setGoods(std::shared_ptr<GoodsModel> goods);
    const std::shared_ptr<GoodsModel>& goods() const { return m_goods; }
    // The texts for now; the detail calls it on each tick while the sale has not started.
    void countDown();
    // Background, button and colours for the goods' reminder state.
    void refreshNotifiState();
    // The button: sets or cancels the reminder, or says why it cannot.
    void tipSetAction();
    void mmAlertView(MMCustomAlertView& alert, int64_t buttonIndex) override;

    const std::shared_ptr<kit::ui::ImageView>& imgBg() const { return m_imgBg; }
    const std::shared_ptr<kit::ui::Label>& lbTitle() const { return m_lbTitle; }
    const std::shared_ptr<kit::ui::Label>& lbTime() const { return m_lbTime; }
    const std::shared_ptr<kit::ui::Button>& btnSet() const { return m_btnSet; }

private:
    void build();

    std::shared_ptr<GoodsModel> m_goods;
    std::shared_ptr<kit::ui::ImageView> m_imgBg;
    std::shared_ptr<kit::ui::Label> m_lbTitle;
    std::shared_ptr<kit::ui::Label> m_lbTime;
    std::shared_ptr<kit::ui::Button> m_btnSet;
};
