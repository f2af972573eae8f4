#pragma once
// What the coming-sale cells (GoodsCell06, GoodsCellNotice03, GoodsCell07) share: the clock button
// with which the user sets or cancels the sale-start reminder five minutes before the sale, and
// the countdown texts. The cells keep no reminder state: every decision asks the reminder table.

#include "kit/ui/Button.h"

#include <functional>
#include <memory>
#include <string>

namespace kit::ui {
class Label;
}
class GoodsCell;
class GoodsModel;
class MMCustomAlertView;

class ComingSaleClock {
public:
    static constexpr double ReminderLead = 300;
    static constexpr int64_t CancelQuestionTag = 1;
    static constexpr double Side = 30;
    static constexpr const char* CancelQuestion = "确定取消提醒？可能会错过抢购哦";
    static constexpr const char* SetToast = "设置成功，将在开抢前5分钟提醒你";
    static constexpr const char* SetFailedToast = "设置提醒失败";
    static constexpr const char* CancelFailedToast = "取消提醒失败";
    static constexpr const char* EndedToast = "商品秒杀已结束";
    static constexpr const char* StartedToast = "商品秒杀已开始";
    static constexpr const char* StartingToast = "商品秒杀即将开始";
    static constexpr const char* ReminderSetPicture = "goods_clock_set.png";
    static constexpr const char* ReminderUnsetPicture = "goods_clock_unset.png";

    // Puts the clock button on the cell, which owns both.
    explicit ComingSaleClock(GoodsCell& cell);

    const std::shared_ptr<kit::ui::Button>& timeBtn() const { return m_timeBtn; }
    // Shown, with the reminder's state, while the sale is more than five minutes away; true then.
    bool refreshNotifiState();
    // The reminder switch: sets, cancels (asking first while the sale is five minutes or more
    // away) or says why it cannot.
    void tipSetAction();
    // The answer to the cancel question cancels the reminder; false for any other alert of the cell.
    bool answer(const MMCustomAlertView& alert);

    // What the reminder switch did for a tap (the rule every reminder switch of a coming sale shares).
    enum class Toggle {
        // A reminder of a sale five minutes or more away: the owner asks before cancelling it.
        AskToCancel,
        // A reminder of a sale less than five minutes away: cancelled at once.
        CancelledNearStart,
        // As above, but the store kept the reminder, which stays set.
        CancelFailed,
        Ended,
        Started,
        StartsSoon,
        Set,
        SetFailed,
    };
    // Applies the rule to the goods and shows its toast; `whileRunning` runs before the toast of a
    // running sale without a reminder.
    static Toggle toggleReminder(const std::shared_ptr<GoodsModel>& goods,
                                 const std::function<void()>& whileRunning = {});
    // The question before a reminder is cancelled (tag CancelQuestionTag); the owner answers it.
    static std::shared_ptr<MMCustomAlertView> cancelQuestion(const std::string& picture);

    static bool hasReminder(const std::shared_ptr<GoodsModel>& goods);
    // Cancels the reminder the user asked to cancel; where the store keeps it, it stays set and a
    // toast says the cancel failed. Whether it went.
    static bool cancelReminder(const std::shared_ptr<GoodsModel>& goods);
    // The quick cancel of a reminder less than five minutes before the sale, with its toast;
    // whether the reminder went.
    static bool cancelNearStart(const std::shared_ptr<GoodsModel>& goods);
    // The sale has started or ended: a reminder of it has nothing left to say, and goes unasked.
    static void removeReminder(const std::shared_ptr<GoodsModel>& goods);
    // "<prefix> <countdown>", the countdown part in Futura.
    static void showCountdown(kit::ui::Label& label, const std::string& prefix, double seconds);

private:
    GoodsCell& m_cell;
    std::shared_ptr<kit::ui::Button> m_timeBtn;
};
