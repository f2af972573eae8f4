#pragma once
// The reminder strip of a coming sale inside the reminder goods cell: the countdown to the sale's
// start (then to its end while it runs) and the button that sets or cancels the sale-start
// reminder five minutes before it. It keeps nothing but the goods: the reminder state is read from
// the reminder table on each refresh, the countdown from the clock on each tick.

#include "RemindTimeSetDelegate.h"

#include "widgets/MMCustomAlertView.h"

#include "kit/base/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <memory>

class GoodsModel;

class RemindTimeSet : public kit::ui::View, public MMCustomAlertViewDelegate {
public:
    static constexpr const char* ReminderSetBackground = "goods_tip_set@2x.png";
    static constexpr const char* ReminderUnsetBackground = "goods_tip_unset@2x.png";
    static constexpr const char* RunningBackground = "goods_tip_start@2x.png";
    static constexpr const char* CountdownTitle = "开抢倒计时";
    static constexpr const char* RunningTitle = "正在抢购";
    static constexpr const char* EndedTitle = "秒杀已结束";
    static constexpr const char* SpikeButton = "去秒杀";
    static constexpr const char* StartsSoonButton = "即将开始";
    static constexpr const char* CancelButton = "取消提醒";
    static constexpr const char* RemindButton = " 提醒我";

    // At the point, in the size of its background picture; follows night mode from now on.
    static std::shared_ptr<RemindTimeSet> initWithPoint(kit::ui::Point point);
    explicit RemindTimeSet(const kit::ui::Rect& frame);

    void setDelegate(std::weak_ptr<RemindTimeSetDelegate> delegate) { m_delegate = std::move(delegate); }
    bool hasDelegate() const { return !m_delegate.expired(); }
    // Shows the goods' countdown and reminder state.
    void setGoods(std::shared_ptr<GoodsModel> goods);
    const std::shared_ptr<GoodsModel>& goods() const { return m_goods; }
    // The texts for now; the owner calls it on each tick of its countdown.
    void countDown();
    // Background, button and colours for the goods' reminder state.
    void refreshNotifiState();
    // The button: sets or cancels the reminder, or says why it cannot.
    void tipSetAction();
    void mmAlertView(MMCustomAlertView& alert, int64_t buttonIndex) override;
    void changeNightMode(bool night);

    const std::shared_ptr<kit::ui::ImageView>& imgBg() const { return m_imgBg; }
    const std::shared_ptr<kit::ui::Label>& lbTitle() const { return m_lbTitle; }
    const std::shared_ptr<kit::ui::Label>& lbTime() const { return m_lbTime; }
    const std::shared_ptr<kit::ui::Button>& btnSet() const { return m_btnSet; }
    // Null until night mode first shows.
    const std::shared_ptr<kit::ui::ImageView>& backImage() const { return m_backImage; }

private:
    void build();
    double secondsUntil(int64_t time) const;

    std::shared_ptr<GoodsModel> m_goods;
    std::weak_ptr<RemindTimeSetDelegate> m_delegate;
    std::shared_ptr<kit::ui::ImageView> m_imgBg;
    std::shared_ptr<kit::ui::Label> m_lbTitle;
    std::shared_ptr<kit::ui::Label> m_lbTime;
    std::shared_ptr<kit::ui::Button> m_btnSet;
    std::shared_ptr<kit::ui::ImageView> m_backImage;
    kit::ObserverToken m_nightModeObserver;
};
