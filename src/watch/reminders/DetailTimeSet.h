#pragma once
// The reminder strip under the goods picture of the reminder detail: the countdown to the sale's
// start and the button that sets or cancels the sale-start reminder. It keeps nothing but the
// goods; the detail replaces it by its own countdown once the sale has started.

#include "ReminderStrip.h"

#include <memory>

class DetailTimeSet : public ReminderStrip {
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

    // Only the countdown of the sale's start; the running sale's time left once it has started.
    void countDown() override;
    void refreshNotifiState() override;
    void tipSetAction() override;

private:
    void build();
};
