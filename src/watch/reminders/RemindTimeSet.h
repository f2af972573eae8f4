#pragma once
// The reminder strip of a coming sale inside the reminder goods cell: the countdown to the sale's
// start (then to its end while it runs) and the button that sets or cancels the sale-start
// reminder five minutes before it. It keeps nothing but the goods: the reminder state is read from
// the reminder table on each refresh, the countdown from the clock on each tick.

#include "RemindTimeSetDelegate.h"
#include "ReminderStrip.h"

#include "kit/base/NotificationCenter.h"

#include <memory>

struct MMReplyEnvelope;

class RemindTimeSet : public ReminderStrip {
public:
    static constexpr const char* ReminderSetBackground = "goods_tip_set.png";
    static constexpr const char* ReminderUnsetBackground = "goods_tip_unset.png";
    static constexpr const char* RunningBackground = "goods_tip_start.png";
    static constexpr const char* CountdownTitle = "开抢倒计时";
    static constexpr const char* RunningTitle = "正在抢购";
    static constexpr const char* EndedTitle = "秒杀已结束";
    static constexpr const char* SpikeButton = "去秒杀";
    static constexpr const char* StartsSoonButton = "即将开始";
    static constexpr const char* CancelButton = "取消提醒";
    static constexpr const char* RemindButton = " 提醒我";
    // A reminder request the server refused for want of credits.
    static constexpr int64_t NoCreditsErrno = 1635;
    static constexpr const char* NoCreditsToast = "积分不足";

    // At the point, in the size of its background picture; follows night mode from now on.
    static std::shared_ptr<RemindTimeSet> initWithPoint(kit::ui::Point point);
    explicit RemindTimeSet(const kit::ui::Rect& frame);

    void setDelegate(std::weak_ptr<RemindTimeSetDelegate> delegate) { m_delegate = std::move(delegate); }
    bool hasDelegate() const { return !m_delegate.expired(); }
    void countDown() override;
    void refreshNotifiState() override;
    void tipSetAction() override;
    void changeNightMode(bool night);
    // The answer to a reminder request sent on the strip's behalf: the server's refusal is said,
    // its consent sets the reminder; a request that failed, or brought no reply, changes nothing.
    void requestDidFinishLoading(const MMReplyEnvelope& reply);

    // Null until night mode first shows.
    const std::shared_ptr<kit::ui::ImageView>& backImage() const { return m_backImage; }

private:
    void build();

    std::weak_ptr<RemindTimeSetDelegate> m_delegate;
    std::shared_ptr<kit::ui::ImageView> m_backImage;
    kit::ObserverToken m_nightModeObserver;
};
